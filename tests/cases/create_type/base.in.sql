-- options in their canonical order, a bare option by its name
CREATE TYPE citext (
    INPUT = citextin, OUTPUT = citextout, RECEIVE = citextrecv, SEND = citextsend,
    INTERNALLENGTH = VARIABLE, STORAGE = extended, CATEGORY = 'S', PREFERRED = false,
    COLLATABLE = true, PASSEDBYVALUE
);

CREATE TYPE ean13 (INPUT = ean13_in, OUTPUT = ean13_out, LIKE = pg_catalog.int8);

CREATE TYPE vec (INPUT = vec_in, OUTPUT = vec_out, ELEMENT = float4, DELIMITER = ',', INTERNALLENGTH = -1, ALIGNMENT = double);

CREATE TYPE one_option (INPUT = one_in);
