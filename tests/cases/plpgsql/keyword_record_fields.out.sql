-- A record named by a word PL/pgSQL reserves (if, loop, while, ...) is
-- declared quoted; a field of it written bare stays bare, as PL/pgSQL
-- reads no dotted name there and leaves the field to the SQL text.
do $$
declare
	"if"			record;
	"loop"			record;
	"by"			"accounts"%rowtype;
	"x"			int4;
begin
	perform			if."f";
	"x" := loop."total" + by."balance";
	if by."open" then
		raise notice		'%',
					if."f";
	end if;
	select			if."a" + loop."b"
		into		"x"
		from		"accounts";
end
$$;

-- A record named by a word SQL reserves that PL/pgSQL does not (and,
-- table, user, ...) names its field in SQL only quoted: written bare, the
-- body does not compile, and is kept as written.
do $$
DECLARE
  "and" record;
BEGIN
  PERFORM and.f;
END $$;
