-- A psql variable that touches a slice's bound stays touching it as
-- written: a type's last word (int:2, whose :2 psql reads as a variable),
-- a word that begins special syntax where psql leaves the variable unset
-- (:cast, :treat, :collation, :interval, :int), and a string constant
-- after one (:e'2' is E'2' then). What follows is laid out as the
-- construct the word begins.
select (array[1,2,3])[1::int:2], a[1::double precision:2], a[extract(year from d)::int:2] from t;
select (array[1,2,3])[1:cast(2 as int)], a[1:treat(2 as int)], a[1:cast(2 as double precision)::int] from t;
select (array[1,2,3])[1:collation for ('a')::text::int], a[1 :collation for ('a')::text::int] from t;
select a[1:interval '1' day::text::int], a[1:int '2'], a[1:double precision '2'::int] from t;
select a[1:timestamp '2020-01-01'::date - date '2020-01-01'] from t;
select a[1:e'2'], a[1:b'1'::int], a[1:N'2'], a[1:U&'2'], a[1:int'2'] from t;
select a[1:xmlexists('/a' passing '<a/>')::int], a[1:xmlserialize(content '<a/>' as text)::int] from t;
select a[1:extract(year from d)::int], a[1:substring('12' from 1 for 1)::int], a[1:position('b' in 'abc')],
    a[1:overlay('abc' placing '1' from 1)::int], a[1:trim(both 'x' from 'x1x')::int] from t;
select a[1:-2], a[-1:-2], a[1:$1], a[$1:2], a[1:x::int[]] from t;
-- In a body written as a string psql reads no variable: each ":" is the
-- slice's, and each bound is laid out as the expression it is.
create function f(a int[], d date) returns int[] language plpgsql as $$
begin
    return a[1::int:2] || a[1:cast(2 as int)] || a[1:treat(2 as int)] || a[1:collation for ('a')::text::int]
        || a[1:e'2'] || a[1:interval '1' day::text::int] || a[1:extract(year from d)::int]
        || a[1:substring('12' from 1 for 1)::int] || a[1:position('b' in 'abc')] || a[1:int '2']
        || a[-1:-2] || a[1:$2 - $2];
end
$$;
do $$
declare
    a int[];
    d date;
begin
    a := a[1::int:2] || a[1:cast(2 as int)] || a[1:collation for ('a')::text::int] || a[1:e'2'];
    a := a[1:overlay('abc' placing '1' from 1)::int] || a[1:trim(both 'x' from 'x1x')::int] || a[1:x::int[]];
end
$$;
