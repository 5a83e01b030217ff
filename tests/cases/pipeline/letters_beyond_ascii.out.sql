-- PostgreSQL folds a letter beyond ASCII to lower case only in a server
-- with a single-byte encoding; in a UTF-8 database an unquoted name keeps
-- it as written (its ASCII letters folded), and so does its quoted form.
select			"Ärger",
			"straße"."Öl",
			"Ärger"
	from		"Ärger"."straße"
	where		"Öl" = 'ÄRGER';

select			'"Ärger"."Öl"'::regclass,
			'"ärger"'::regclass,
			'"ÄRGER"'::regclass;

create table		"größe" (
				"maß"			int4		null,
				constraint		"Über"
								check ("maß" > 0)
			);
