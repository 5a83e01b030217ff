do $$
begin
	null;
end
$$;

do $do$
begin
	raise notice $$dollar$$;
end
$do$;

do $do_2$
begin
	raise notice $$a$$;
	raise notice $do$b$do$;
end
$do_2$;

do $$
begin
	raise notice 'a\b	c';
end
$$;

do $body$
begin
	raise notice 'kept tag';
end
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

do $$
begin
	null;
end
$$;
