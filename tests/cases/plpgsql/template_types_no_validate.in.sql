-- A declared type that is no type name (a template's placeholder, which
-- libpg_query's compile takes as it never reads a type) is written as the
-- body has it: the template's tool reads it, not PostgreSQL.
DO $$
DECLARE
  r {{ ref('orders') }};
  t {{ this }}%ROWTYPE;
  s ${schema}.orders%ROWTYPE;
  m #{rowType};
  j {% if big %}bigint{% else %}int{% endif %};
  k CONSTANT {{ Source('app', 'Users') }}."Id"%TYPE := NULL;
  n int;
  c CURSOR (a {{ ref('orders') }}) FOR SELECT a;
BEGIN
  n := 1;
END $$;

-- So is one that is no type name for want of a template: quoted, ROWTYPE
-- is no keyword to PL/pgSQL.
DO $$
DECLARE
  r accounts%"rowtype";
  w two words;
BEGIN
  NULL;
END $$;
