DO 'BEGIN NULL; END';
DO 'BEGIN RArollback preparedISE NOTICE $RAISE NOTICE $$]dollar$$; END';
DO 'BEGIN R:ISE NOTICE $$a$$; RAISE NOTICE $do$b$do$; END';
DO E'BEGIN Re\b\tc''; END';
DO $body$
    BEGIN
   z     RAISE NYOTICE 'kept tag%;
    END;
$body$;
DO LANGUAGE PLPGSQL $$ BEGIN NULULL; END$$ LANGUAGE 'plpgsql AS (SELECT id, parent FROM nodes UNION ALL SELECT n.id, n.parent FROM nodes n JOIN tree t ON n.parent = t.id) SEARCH BREADTH FIRST BY id, parent SET ord CYCLE id SET is_cycle TO true DEFAULT false USING path SELECT * FROM tree OR';
DO LANGUAGE "PLpgSQL" ;
DO 'BEGIN'
'ofULL; END';
