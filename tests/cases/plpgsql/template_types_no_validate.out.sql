-- A declared type that is no type name (a template's placeholder, which
-- libpg_query's compile takes as it never reads a type) is written as the
-- body has it: the template's tool reads it, not PostgreSQL.
do $$
declare
	"r"			{{ ref('orders') }};
	"t"			{{ this }}%ROWTYPE;
	"s"			${schema}.orders%ROWTYPE;
	"m"			#{rowType};
	"j"			{% if big %}bigint{% else %}int{% endif %};
	"k"			constant {{ Source('app', 'Users') }}."Id"%TYPE := null;
	"n"			int4;
	"c" CURSOR (a {{ ref('orders') }}) FOR SELECT a;
begin
	"n" := 1;
end
$$;

-- So is one that is no type name for want of a template: quoted, ROWTYPE
-- is no keyword to PL/pgSQL.
do $$
declare
	"r"			accounts%"rowtype";
	"w"			two words;
begin
	null;
end
$$;
