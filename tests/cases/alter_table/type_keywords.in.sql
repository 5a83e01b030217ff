-- A new column type spelled with the grammar's own type keywords, modifiers
-- and all, reads as a column definition's type does.
ALTER TABLE t ALTER a TYPE float(24), ALTER b TYPE float(53), ALTER c TYPE float;
ALTER TABLE t ALTER a SET DATA TYPE nchar(2) COLLATE "C";
ALTER TABLE t ALTER a TYPE national character varying(3), ALTER b TYPE bit varying(5);
ALTER TABLE t ALTER a TYPE timestamp(3) with time zone USING a::timestamp(3) with time zone;
ALTER TABLE t ALTER a TYPE interval day to second(2), ALTER b TYPE double precision[];
ALTER TABLE t OF public.MyType;
