set standard_conforming_strings = false;
create function f() returns text language sql as 'select ''x\\y''::text';
create function h() returns text language sql as 'select ''no backslash''::text';
create function k() returns text language plpgsql as $$begin return 'p\q'; end$$;
