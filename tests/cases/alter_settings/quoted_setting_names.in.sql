-- A quoted setting name keeps its case: the settings of a routine, a role
-- and a database store a custom parameter's name as written, and RESET
-- finds it there as written. A plain name is folded to lower case.
SET "MyApp.Flag" = 'on';
set local "MyApp"."Flag" to 'on';
set session MyApp."Flag" = 'on';
reset "MyApp".Flag;
alter system set "MyApp.Flag" = 1;
alter system reset "MyApp.Flag";
alter role r set "MyApp.Flag" to 'x';
alter role r in database d reset "MyApp"."Flag";
alter database d set "MyApp.Flag" from current;
alter user u reset MyApp.Flag;
alter function f(int) set "MyApp.Flag" = 'on' stable;
alter procedure p() reset "MyApp.Flag";
create function g() returns int language sql set "MyApp.Flag" = 'on' set MyApp.Other from current as 'select 1';
create procedure q() language sql set "MyApp"."Flag" to 'on' begin atomic select 1; end;
