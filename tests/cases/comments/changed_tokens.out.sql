lock table		"t"; -- which one

create index		"i"
	on		"t"
		using	"btree" ("a")
	where		"a" > 1; -- partial

select			1; -- before the semicolon

select			2; -- own line before the semicolon

select			3; -- last statement, without a semicolon
