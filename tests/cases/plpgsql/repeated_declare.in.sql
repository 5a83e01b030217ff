-- A declaration section may repeat DECLARE; the section is written under
-- one, in every block, with its label.
DO $$
declare a text;
declare b text := 'x';
begin
    a := b;
end
$$;
CREATE FUNCTION f() RETURNS int LANGUAGE plpgsql AS $$
<<outer>>
DECLARE
DECLARE total int := 0;
DECLARE
    step int := 1;
BEGIN
    <<inner>>
    DECLARE n int; DECLARE m int := 2;
    BEGIN
        n := m * step;
        total := total + n;
    END inner;
    RETURN total;
END outer;
$$;
