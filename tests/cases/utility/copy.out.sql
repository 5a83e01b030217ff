copy			"public"."accounts" (
				"id",
				"Owner",
				"balance"
			)
	from		stdin
	with		(
				format csv,
				delimiter ';',
				null '',
				header true,
				quote '"',
				force_not_null ("balance")
			);
1;"Smith; John";10.5
2;"O'Brien";-3
\.

copy			"t"
	from		stdin;
1	it's; -- no comment	C:\temp\new	"quoted"
2	/* not a comment	\N	$$x$$	\\	E'a'
		tab	 lead
\.

copy			"t"
	to		stdout
	with		(header);

copy			"t"
	from		'/data/in.csv'
	with
	csv
	header
	delimiter	';'
	null		''
	force not null	"a",
			"b";

copy (
	select			1
)
	to		program 'gzip > /tmp/o.gz'
	with		(format binary);

copy			"t" ("a")
	from		'/data/a.txt';

copy			"Mixed Case"
	to		stdout
	with
	csv
	force quote	*;

copy			"t"
	from		stdin
	with		(format text);
last	line	without	terminator
\.
