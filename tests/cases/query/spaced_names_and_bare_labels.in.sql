-- Blanks around a dot: still one dotted name, and its bracket is redundant.
select a from t where (a. b) = (1, 2);
select #(a .   b.c) = 1, (x.y. z), (t).f from t;
select td.  isnull, t . from from t where td. isnull and t.e < 5;

-- An operator word at the end of a select item is its bare label.
select 1 in, x'ff' and, (a) or, 'x' between from t;
insert into t values (1) returning a is, b like;
