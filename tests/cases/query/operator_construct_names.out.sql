-- The names in OPERATOR(schema.op) are read as the server reads them: a
-- quoted name whole, a dot in it the name's own; a U&"..." name, whose
-- text is what its escapes stand for, as written, with its UESCAPE clause.
select			5 operator("a.b".+) 2;

select			5 operator("x.y"."a.b".+) 2;

select			5 operator("a""b".+) 2,
			5 operator("A.""B".+) 2;

select			5 operator(U&"ab".+) 2,
			5 operator(U&"a\0062".+) 2;

select			5 operator(U&"a!0062" uescape '!'.+) 2;

select			5 operator(u&"a!0062" uescape '!'.+) 2; /* c */

select			5 operator("my_schema".+) 2,
			5 operator("a"."b".+) 2;

select			*
	from		"t"
	where		"a" operator("a.b".=) any (array[
				1,
				2
			])
	order by	"a" using operator("a.b".<);
