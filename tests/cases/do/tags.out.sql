do $$
begin
	null;
end
$$;

do $do$
BEGIN RAISE NOTICE $$dollar$$; END
$do$;

do $do_2$
BEGIN RAISE NOTICE $$a$$; RAISE NOTICE $do$b$do$; END
$do_2$;

do $$
BEGIN RAISE NOTICE 'a\b	c'; END
$$;

do $body$
BEGIN
        RAISE NOTICE 'kept tag';
    END
$body$;

do language plpgsql $$
begin
	null;
end
$$;

do language plpgsql $$
begin
	null;
end
$$;

do language "PLpgSQL" $$BEGIN NULL; END;$$;

do language plperl $perl$ print "hi\n"; $perl$;

DO 'BEGIN'
' NULL; END';
