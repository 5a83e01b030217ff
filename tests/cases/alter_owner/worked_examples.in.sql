ALTER TABLE IF EXISTS public.t OWNER TO bob;

alter function f(int) owner to current_user;

alter foreign data wrapper w owner to admin;

alter large object 1234 owner to bob;
