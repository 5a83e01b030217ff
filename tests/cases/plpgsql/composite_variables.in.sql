-- Without a catalog the compile cannot know a table's row type or a
-- composite type, so a variable of one is read as a record where a field of
-- it is taken: such bodies compile and are laid out.
CREATE FUNCTION credit(acct_id int, amt numeric) RETURNS numeric LANGUAGE plpgsql AS $$
DECLARE
    r accounts%ROWTYPE;
    s public.accounts % rowtype;
BEGIN
    SELECT * INTO r FROM accounts WHERE id = acct_id FOR UPDATE;
    r.balance := r.balance + amt;
    s.id := r.id;
    UPDATE accounts SET balance = r.balance WHERE id = r.id;
    RETURN r.balance;
END
$$;

CREATE FUNCTION shifted(p geo_point, OUT res geo_point) LANGUAGE plpgsql AS $$
DECLARE
    loc geo_point;
    copy loc%TYPE;
BEGIN
    loc.x := p.x + 1;
    copy.y := p.y;
    res.x := loc.x;
    res.y := copy.y;
END
$$;

-- Through an alias and a block label, and in a DO block.
DO $$
<<blk>>
DECLARE
    item inventory_item;
    it ALIAS FOR item;
BEGIN
    it.name := 'fuzzy dice';
    blk.item.price := 1.99;
    RAISE NOTICE '% costs %', item.name, blk.item.price;
END
$$;

-- A variable that no field is taken of stays a scalar: it may be one of
-- several INTO targets.
CREATE FUNCTION statuses(OUT a order_status, OUT n int) LANGUAGE plpgsql AS $$
BEGIN
    SELECT status, count(*) INTO a, n FROM orders GROUP BY status LIMIT 1;
END
$$;

-- A type that is never composite has no fields: such a body does not
-- compile, and is kept as written.
CREATE FUNCTION no_fields() RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    n int;
BEGIN
    n.f := 1;
END
$$;
CREATE FUNCTION no_fields_either(v numeric(10, 2), w geo_point[]) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    v.f := w.f;
END
$$;
