select 1 /*/*/*/*/* five deep */*/*/*/*/ + 2 as a, 3 /* /* /* with blanks */ */ */ as b;
select 1 +/*/*/**/*/*/ 2 as c, 3 *+-+ 4 as d, 5 @-+ 6 as e, 7 <>-+- 8 as f;
create function f() returns int language plpgsql as $$
begin
  return 1 /*/*/*/**/*/*/*/ + 2 *+-+-+ 3;
end
$$;
