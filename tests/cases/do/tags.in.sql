DO 'BEGIN NULL; END';
DO 'BEGIN RAISE NOTICE $$dollar$$; END';
DO 'BEGIN RAISE NOTICE $$a$$; RAISE NOTICE $do$b$do$; END';
DO E'BEGIN RAISE NOTICE ''a\\b\tc''; END';
DO $body$
    BEGIN
        RAISE NOTICE 'kept tag';
    END;
$body$;
DO LANGUAGE PLPGSQL $$ BEGIN NULL; END $$;
DO $$BEGIN NULL; END$$ LANGUAGE 'plpgsql';
DO LANGUAGE "PLpgSQL" $$BEGIN NULL; END;$$;
DO $perl$ print "hi\n"; $perl$ LANGUAGE plperl;
DO 'BEGIN'
' NULL; END';
