--
-- PostgreSQL database dump
--
-- Dumped from database version 17.12
-- Dumped by pg_dump version 17.12 (Debian 17.12-0+deb13u1)
set			"statement_timeout" to 0;

set			"lock_timeout" to 0;

set			"idle_in_transaction_session_timeout" to 0;

set			"transaction_timeout" to 0;

set			"client_encoding" to 'UTF8';

set			"standard_conforming_strings" to on;

select			"pg_catalog"."set_config" (
				'search_path',
				'',
				false
			);

set			"check_function_bodies" to false;

set			"xmloption" to "content";

set			"client_min_messages" to warning;

set			"row_security" to off;

--
-- Name: xdoc; Type: DOMAIN; Schema: public; Owner: postgres
--
create domain		"public"."xdoc"
	as		xml
	constraint	"xdoc_check"
	check		(
				xmlexists ((text '/r') passing (value))
			);

alter domain		"public"."xdoc"
	owner to	"postgres";

set			"default_tablespace" to '';

set			"default_table_access_method" to "heap";

--
-- Name: defaults; Type: TABLE; Schema: public; Owner: postgres
--
create table		"public"."defaults" (
				"x"			xml		null	default xmlparse (content text '<a/>' strip whitespace),
				"s"			text		null	default xmlserialize (content xml '<b/>' as text no indent),
				"p"			xml		null	default xmlparse (content (text 'x' || text 'y') strip whitespace),
				"r"			xml		null	default xmlroot (xml '<c/>', version (text '1.' || text '0'), standalone yes)
			);

alter table		"public"."defaults"
	owner to	"postgres";

--
-- Name: docs; Type: TABLE; Schema: public; Owner: postgres
--
create table		"public"."docs" (
				"id"			int4		not null,
				"x"			xml		null,
				"j"			jsonb		null,
				"t"			text		null,
				constraint		"has_a"
								check (
									xmlexists ((text '//a') passing ("x"))
								),
				constraint		"small"
								check (
									xmlexists ((text '//a[@n < 3]') passing (xmlparse (document "t" strip whitespace)))
								)
			);

alter table		"public"."docs"
	owner to	"postgres";

--
-- Name: v_elem; Type: VIEW; Schema: public; Owner: postgres
--
create view		"public"."v_elem"
	as		(
				select			xmlelement (
								name "foo",
								xmlattributes (
									"id" as "bar",
									"t" as "t"
								),
								'z'
							) "e",
							xmlforest (
								"id" as "id",
								"t" as "tt"
							) "f",
							xmlpi (
								name "php",
								"t"
							) "p",
							"xmlagg" (
								"x"
								order by	"id"
							) "a"
					from		"public"."docs"
					group by	"id",
							"t"
			);

alter view		"public"."v_elem"
	owner to	"postgres";

--
-- Name: v_exists; Type: VIEW; Schema: public; Owner: postgres
--
create view		"public"."v_exists"
	as		(
				select			"id"
					from		"public"."docs"
					where		xmlexists ((text '//a') passing ("x"))
			);

alter view		"public"."v_exists"
	owner to	"postgres";

--
-- Name: v_jagg; Type: VIEW; Schema: public; Owner: postgres
--
create view		"public"."v_jagg"
	as		(
				select			json_objectagg ("t" : "id" returning json) "oa",
							json_arrayagg ("id" order by "id" returning json) "aa"
					from		"public"."docs"
			);

alter view		"public"."v_jagg"
	owner to	"postgres";

--
-- Name: v_json; Type: VIEW; Schema: public; Owner: postgres
--
create view		"public"."v_json"
	as		(
				select			json_query ("j", '$."a"' returning jsonb with unconditional wrapper keep quotes) "q",
							json_value ("j", '$."b"' returning int4 default 0 on empty) "v",
							json_exists ("j", '$."c"' passing "id" as "n") "e",
							json_object (
								(text 'k' || "t") : "id",
								(text 'v' || "t") : "id" returning json
							) "o",
							json_array (
								"id",
								"t" returning json
							) "ar",
							json ("t") "js",
							json_scalar (("id" + 1)) "sc",
							json_serialize ("j"::json returning text) "se",
							"t" is json object with unique keys "isj"
					from		"public"."docs"
			);

alter view		"public"."v_json"
	owner to	"postgres";

--
-- Name: v_jtable; Type: VIEW; Schema: public; Owner: postgres
--
create view		"public"."v_jtable"
	as		(
				select			"jt"."n",
							"jt"."a",
							"jt"."b",
							"jt"."x",
							"jt"."c"
					from		"public"."docs" "d",
							lateral json_table ("d"."j", '$."items"[*]' as "json_table_path_0" passing "d"."id" as "k" columns ("n" for ordinality, "a" int4 path '$."a"', "b" text path '$."b"' default text 'q' on empty, "x" bool exists path '$."x"', nested path '$."c"[*]' as "json_table_path_1" columns ("c" int4 path '$'))) "jt"
			);

alter view		"public"."v_jtable"
	owner to	"postgres";

--
-- Name: v_parse; Type: VIEW; Schema: public; Owner: postgres
--
create view		"public"."v_parse"
	as		(
				select			xmlparse (content text '<a/>' strip whitespace) "p",
							xmlparse (document ("t" || text '') preserve whitespace) "q"
					from		"public"."docs"
			);

alter view		"public"."v_parse"
	owner to	"postgres";

--
-- Name: v_root; Type: VIEW; Schema: public; Owner: postgres
--
create view		"public"."v_root"
	as		(
				select			xmlroot ("x", version text '1.0') "r",
							xmlroot ("x", version no value, standalone no) "r2"
					from		"public"."docs"
			);

alter view		"public"."v_root"
	owner to	"postgres";

--
-- Name: v_ser; Type: VIEW; Schema: public; Owner: postgres
--
create view		"public"."v_ser"
	as		(
				select			xmlserialize (content "x" as text no indent) "s",
							xmlserialize (document "x" as text indent) "i",
							(
								xmlserialize (content xmlconcat ("x", "x") as varchar(100) no indent)
							)::varchar(100) "c"
					from		"public"."docs"
			);

alter view		"public"."v_ser"
	owner to	"postgres";

--
-- Name: v_table; Type: VIEW; Schema: public; Owner: postgres
--
create view		"public"."v_table"
	as		(
				select			"d"."id",
							"xt"."a",
							"xt"."b",
							"xt"."c",
							"xt"."n",
							"xt"."e"
					from		"public"."docs" "d",
							lateral xmltable ((text '/r') passing ("d"."x") columns "a" int4 path (text 'a'), "b" text default (text 'z') path (text 'b'), "c" text default (text 'q' || "d"."t") path (text 'c' || text ''), "n" for ordinality, "e" text path (text 'e') not null) "xt"
			);

alter view		"public"."v_table"
	owner to	"postgres";

--
-- Name: v_table_ns; Type: VIEW; Schema: public; Owner: postgres
--
create view		"public"."v_table_ns"
	as		(
				select			"xt"."a"
					from		"public"."docs" "d",
							lateral xmltable (xmlnamespaces (text 'http://x' as "n"), (text '/n:r') passing ("d"."x") columns "a" text path (text 'n:a')) "xt"
			);

alter view		"public"."v_table_ns"
	owner to	"postgres";

--
-- Data for Name: defaults; Type: TABLE DATA; Schema: public; Owner: postgres
--
copy			"public"."defaults" (
				"x",
				"s",
				"p",
				"r"
			)
	from		stdin;
\.

--
-- Data for Name: docs; Type: TABLE DATA; Schema: public; Owner: postgres
--
copy			"public"."docs" (
				"id",
				"x",
				"j",
				"t"
			)
	from		stdin;
\.

--
-- Name: docs docs_pkey; Type: CONSTRAINT; Schema: public; Owner: postgres
--
alter table		only "public"."docs"
	add constraint	"docs_pkey"
				primary key ("id");

--
-- Name: docs r_new; Type: RULE; Schema: public; Owner: postgres
--
create rule		"r_new"
	as on		insert
	to		"public"."docs"
	where		xmlexists ((text '//b') passing ("new"."x"))
	do
			insert into		"public"."defaults"
				default values;

--
-- PostgreSQL database dump complete
--
