CREATE CAST (bigint AS integer) WITH FUNCTION int4(int8) AS ASSIGNMENT;

create cast (text as my_type) with inout as implicit

;

-- Without a context; the argument types of the function in their short
-- names.
CREATE CAST (double precision AS character varying(10))
    WITH FUNCTION public.to_label(double precision, integer, boolean);

CREATE CAST (isbn AS ean13) WITHOUT FUNCTION AS ASSIGNMENT;

-- A function named without its argument types, and array types.
CREATE CAST (text[] AS public.tags) WITH FUNCTION make_tags;
