-- A string constant continued on the next line is one constant to
-- PostgreSQL ('warni' and 'ng' read 'warning'); on one line the two pieces
-- would be two constants and no valid SQL. Every statement keeps its
-- pieces on their lines, over white space and line comments alike.
set			"client_min_messages" to 'warni'
'ng';

set			"search_path" to 'pub'
'lic', 'x';

set time zone		'Europe/'
'Paris';

alter system
	set		"work_mem"
		to	'64'
'MB';

alter role		"r" in database "d"
	set		"work_mem"
		to	'64' -- megabytes
'MB';

alter table		"t"
	set		("fillfactor" = '7'
'0');

create index		"i"
	on		"t" ("a")
	with		("fillfactor" = '7'
'0');

create server		"s"
	foreign data wrapper
			"w"
	options		(host 'local'
'host');

create publication	"p"
	with		(publish = 'ins'
'ert');

create collation	"c" (
				locale = 'und-'
'u-ks-level2',
				provider = icu
			);

select			interval '1 '
'2:03' hour to second(2);

insert into		"t"
			(
				select			interval '2'
				'0' day
			);

select			date '2020-' -- the year
'01-01',
			e'a\n'
'b\'c';

comment on table	"t"
	is		'a '
'comment';

create table		"t2" (
				"a"			text		null	default 'ab'
'c',
				check			("a" <> 'x'
'y')
			);

alter type		"ty"
	add value	'c'
'd';

copy			"t"
	from		'/tmp/'
'x'
	with		(
				format csv,
				delimiter ';'
''
			);

security label for selinux on table
			"t"
	is		'system_u:object_r:'
'sepgsql_table_t:s0';

notify			"ch", 'pay'
'load';

create function		"f" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			1
$function$;

do $$
begin
	null;
end
$$;

do $$
begin
	raise notice		'hello %'
				'world',
				1;
end
$$;

prepare			"p"
	as
			select			'a' -- first piece
			'bc';
