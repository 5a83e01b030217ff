-- VARIADIC in an expression of a body is the same keyword.
do $$
begin
	perform			"format" (
					$f$%s$f$,
					variadic "a"
				);
	raise notice		'%',
				"format" (
					'%s-%s',
					variadic array[
						'x',
						'y'
					]
				);
end
$$;
