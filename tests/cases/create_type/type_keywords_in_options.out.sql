-- A base type's routines by type keywords: pg_catalog's routines of those
-- names, as written; a default is the string pg_catalog.int4, as written;
-- LIKE and ELEMENT name types, canonical.
create type		"t" (
				input = dec,
				output = "o",
				receive = double precision,
				like = int4,
				default = int,
				element = float4
			);

-- A range type's multirange is a type it creates: int would create
-- public.int4 if written int4, so it stays int. The subtype alone is
-- canonical.
create type		"r1"
	as		range (
				subtype = text,
				multirange_type_name = int
			);

create type		"r2"
	as		range (
				subtype = float8,
				multirange_type_name = double precision
			);

create type		"r3"
	as		range (
				subtype = int4,
				subtype_opclass = numeric,
				collation = character varying,
				canonical = bigint,
				subtype_diff = timestamp(3) with time zone
			);
