-- Where the reading of plain strings is unknown, a statement begun in a
-- branch of \if that does not run, whose string ends elsewhere under the
-- two readings, keeps what follows it to where the two meet (here, the end)
-- once: the statements after it come out once.
do $$
begin
	execute "current_setting" (
		$x$x.y$x$,
		true
	);
end
$$;

\if false

select 2, 'a\'
\endif
select 1 as one;
select 3 as three;
