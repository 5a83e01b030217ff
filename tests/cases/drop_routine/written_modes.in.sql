-- A procedure or a routine named with a mode on an argument is found by
-- its arguments without the OUT ones; named without any mode, by its whole
-- argument list as well. So a written IN stays wherever one is named.
DROP PROCEDURE p(IN int, IN int);
drop routine r(in a int, b text);
alter procedure p(in int) security definer;
alter procedure p(IN int) rename to q;
alter routine r(in int) owner to u;
alter procedure p(in int) set schema s;
alter procedure p(in int) depends on extension e;
comment on procedure p(in int) is 'x';
comment on routine r(in int) is 'x';
grant execute on procedure p(in int), q(int) to public;
revoke execute on routine r(in int) from u;
alter extension e add procedure p(in int);
alter extension e drop routine r(in int);
security label for l on procedure p(in int) is 'x';

-- A function or an aggregate is found by its arguments without the OUT
-- ones whatever modes are written: IN goes.
drop function f(in a int, out b text);
drop aggregate a(in int);
alter function f(in int) stable;
alter aggregate a(in int) rename to b;
comment on function f(in int) is 'x';
grant execute on function f(in int) to public;
alter extension e add function f(in int);
security label on function f(in int) is 'x';
create cast (int as text) with function f(in int);
