-- The equalities of ON name the joined table first at every bracket depth,
-- as the brackets that add nothing go: pg_dump writes conditions this way.
select 1 from m join z on (m.a = z.a) and (m.b = z.b);
select 1 from m join z on ((m.a = z.a) and ((m.b = z.b) or (m.c = z.c)));
select 1 from m left join z on ((m.a = z.a));
select 1 from m join z on (m.a = z.a or m.b is null) and (m.c = z.c);
-- A column in brackets that add nothing is a column: turned or not as it
-- will stand once they go.
select 1 from m left join z on (m.a = (z.a));
select 1 from m join z on ((m.a)) = z.a and (z.b) = m.b;
