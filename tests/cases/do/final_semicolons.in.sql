-- Every final semicolon of a body goes, with the blanks before it.
DO 'BEGIN NULL; END ; ;';
DO LANGUAGE sql 'select 1 ;;';
