-- The one final semicolon a block may have goes, with the blanks before it.
DO 'BEGIN NULL; END ;';
-- A block followed by two does not compile, and stays so.
DO 'BEGIN NULL; END ; ;';
-- Every final semicolon of a SQL body goes.
DO LANGUAGE sql 'select 1 ;;';
