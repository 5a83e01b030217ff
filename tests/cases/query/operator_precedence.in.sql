-- The list or subquery of IN ends its right side: what follows applies to
-- the whole test, and the layout keeps it there.
select 'b' in ('a', 'b') || 'x' as r;
select x not in (1, 2) * y, x in (select a from t) + 1, x in (1) % 2 from t;
select lower(a) in (lower(b), lower(c)) || upper(d) from t;
select * from t where id not in (select id from u where u.k = t.k) = flag;

-- ANY, SOME or ALL with its bracket ends the right side of an operator.
select coalesce(a, b) = any (array_agg(c)) || coalesce(d, e) from t;
select name like all (patterns(a, b)) = expected from t;

-- The right side of IS is the words of its test.
select coalesce(a, b) is null || coalesce(c, d) from t;
select nullif(a, b) is not true + 1, c is not json object * 2 from t;
select x * not coalesce(a, b) isnull, x notnull from t;

-- The low bound of BETWEEN may hold a comparison; IS binds less tightly
-- than the comparisons, which bind less tightly than LIKE.
select x between coalesce(a, b) = coalesce(c, d) and y from t;
select a is distinct from coalesce(b, c) = coalesce(d, e) from t;
select a = coalesce(b, c) like coalesce(d, e) from t;

-- SIMILAR TO and ESCAPE are read with their operands.
select * from t where a and (b = c) similar to d;
select * from t where a similar to (coalesce(b, c) || '%') escape '!' or d like e escape (f || g);
select case when code similar to '[A-Z]+' then 1 end from t;
select name like case when exact then p else p || '%' end escape esc from t;
