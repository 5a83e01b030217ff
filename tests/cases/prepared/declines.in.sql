-- kept as written: a piece is missing, one too many, or cannot be written
EXECUTE q(1) extra;
EXECUTE a.b;
COMMIT PREPARED tx;
ROLLBACK PREPARED 'tx' 'more';
PREPARE TRANSACTION;
PREPARE q AS;
PREPARE q (int;
PREPARE q (int, 'x') AS SELECT 1;
PREPARE a.b AS SELECT 1;
DEALLOCATE a.b;
DEALLOCATE q r;
DEALLOCATE PREPARE;
