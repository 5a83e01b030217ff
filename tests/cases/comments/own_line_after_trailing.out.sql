-- A comment on its own line that lands right below a trailing comment
-- joins it, as it would on the next run.
select			(
				("a" * -"d") -- c1
				-- c3
			-	"e"
			);

select			(
				("a" * -"d") /* c1 */ -- c3
			-	"e"
			);
