CREATE OPERATOR === (LEFTARG = box, RIGHTARG = box, PROCEDURE = area_equal_procedure, HASHES);

-- Options in any order come out in one order; an option PostgreSQL does
-- not know ("Foo", in quotes, keeps its case) goes after the known ones.
create operator public.<-> (
    negator = !==,
    Join = eqjoinsel,
    commutator = OPERATOR(Public.<->),
    merges,
    leftarg = integer,
    restrict = eqsel,
    rightarg = double precision,
    function = my_schema.distance,
    "Foo" = 1 -- not an operator attribute
);

-- One option stays on the head line.
CREATE OPERATOR @@ (FUNCTION = ts_match);

-- A prefix operator: no left argument.
CREATE OPERATOR - (RIGHTARG = character varying(10), FUNCTION = negate)
;

-- SORT1, SORT2, LTCMP and GTCMP make the operator mergeable as MERGES
-- does, and the last of the five wins: they stand where MERGES stands, in
-- their written order.
create operator ### (sort1 = <, leftarg = int, merges = false, function = f, ltcmp = <, rightarg = int);
create operator #=# (merges = false, sort2 = >, hashes, gtcmp = >, leftarg = int, rightarg = int, function = f);
