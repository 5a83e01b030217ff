-- The five forms
CREATE TYPE box;

CREATE TYPE box (INTERNALLENGTH = 16, INPUT = my_box_in, OUTPUT = my_box_out);

CREATE TYPE inventory_item AS (name text, supplier_id integer, price numeric);

CREATE TYPE mood AS ENUM ('sad', 'ok', 'happy');

CREATE TYPE floatrange AS RANGE (subtype_diff = float8mi, subtype = float8);

-- a qualified name is quoted part by part, folded where it was not quoted
create type Sales."Order_State" as enum ('new', /* between */ 'paid');
