-- Statement names always in double quotes, types in their short forms.
PREPARE q (int, text) AS SELECT 1;
PREPARE ByName (boolean, double precision, character varying(10), int[]) AS
    SELECT a, b FROM t WHERE a = $1 AND b > $2;
prepare ins AS insert into t (a, b) values ($1, $2) returning *;
PREPARE upd AS UPDATE t SET a = 1 WHERE b = $1;

-- The inner statement is laid out already: it is taken as it stands.
prepare			"s"
	as
			select			"a"
				from		"t";

EXECUTE q;
EXECUTE ByName(true, 1.5, 'x', ARRAY[1, 2]);

DEALLOCATE PREPARE q;
DEALLOCATE q;
DEALLOCATE ALL;
DEALLOCATE PREPARE ALL;
-- quoted, all is a statement's name
DEALLOCATE "all";

COMMIT PREPARED 'tx-17';
ROLLBACK PREPARED 'tx-17';
PREPARE TRANSACTION 'tx-17'
