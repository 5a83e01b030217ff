create function f() returns int language plpgsql return 1;

create function g() returns int language sql as $$select 1$$;

do $$
begin perform 1; end
$$;
