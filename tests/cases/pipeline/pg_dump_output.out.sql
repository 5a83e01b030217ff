--
-- PostgreSQL database dump
--
\restrict 2KInoG7XfCnEVWceEM3hpaXfwJdNEFeyTlUwLxh0SiHVf0cAiGai3zmX7m0FNGP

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
-- Name: shop; Type: SCHEMA; Schema: -; Owner: postgres
--
create schema		"shop";

alter schema		"shop"
	owner to	"postgres";

--
-- Name: SCHEMA shop; Type: COMMENT; Schema: -; Owner: postgres
--
comment on schema	"shop"
	is		'The shop''s own objects';

--
-- Name: address; Type: TYPE; Schema: shop; Owner: postgres
--
create type		"shop"."address"
	as		(
				"street"		text,
				"city"			text,
				"zip"			varchar(10)
			);

alter type		"shop"."address"
	owner to	"postgres";

--
-- Name: price; Type: DOMAIN; Schema: shop; Owner: postgres
--
create domain		"shop"."price"
	as		numeric(10,2)
	constraint	"price_check"
	check		(value >= 0::numeric);

alter domain		"shop"."price"
	owner to	"postgres";

--
-- Name: status; Type: TYPE; Schema: shop; Owner: postgres
--
create type		"shop"."status"
	as		enum (
				'new',
				'paid',
				'shipped'
			);

alter type		"shop"."status"
	owner to	"postgres";

--
-- Name: count_rows(regclass); Type: FUNCTION; Schema: shop; Owner: postgres
--
create function		"shop"."count_rows" (
				"tab"			regclass
			)
	returns		int8
	language	plpgsql
	stable
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"n"			int8;
begin
	execute "format" (
		'select count(*) from %s',
		"tab"
	) into "n";
	return "n";
end
$function$;

alter function		"shop"."count_rows" (regclass)
	owner to	"postgres";

--
-- Name: mark_paid(bigint); Type: PROCEDURE; Schema: shop; Owner: postgres
--
create procedure	"shop"."mark_paid" (
				"o"			int8
			)
	language	sql
	security	invoker
as $procedure$
update			"shop"."orders"
	set		"status" = 'paid'
	where		"id" = "o"
$procedure$;

alter procedure		"shop"."mark_paid" (in int8)
	owner to	"postgres";

--
-- Name: price_with_tax(shop.price, numeric); Type: FUNCTION; Schema: shop; Owner: postgres
--
create function		"shop"."price_with_tax" (
				"p"			"shop"."price",
				"rate"			numeric		default 0.2
			)
	returns		numeric
	language	sql
	immutable
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
begin atomic
	select			(
					"p"::numeric
				*	(1::numeric + "rate")
				);
end;

alter function		"shop"."price_with_tax" ("shop"."price", numeric)
	owner to	"postgres";

--
-- Name: touch(); Type: FUNCTION; Schema: shop; Owner: postgres
--
create function		"shop"."touch" ()
	returns		trigger
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	"new"."created" := "now" ();
	return "new";
end
$function$;

alter function		"shop"."touch" ()
	owner to	"postgres";

set			"default_tablespace" to '';

set			"default_table_access_method" to "heap";

--
-- Name: customer; Type: TABLE; Schema: shop; Owner: postgres
--
create table		"shop"."customer" (
				"id"			int8			not null,
				"name"			text			not null,
				"email"			text			null,
				"home"			"shop"."address"	null,
				"notes"			xml			null,
				"created"		timestamptz		not null	default "now" (),
				constraint		"customer_email_check"
								check ("email" ~~ text '%@%')
			);

alter table		"shop"."customer"
	owner to	"postgres";

--
-- Name: customer_cities; Type: VIEW; Schema: shop; Owner: postgres
--
create view		"shop"."customer_cities"
	as		(
				select			"id",
							("home")."city" "city",
							xmlexists ((text '//vip') passing ("notes")) "vip"
					from		"shop"."customer" "c"
			);

alter view		"shop"."customer_cities"
	owner to	"postgres";

--
-- Name: customer_id_seq; Type: SEQUENCE; Schema: shop; Owner: postgres
--
alter table		"shop"."customer"
	alter column	"id"
		add	generated always as identity (sequence name "shop"."customer_id_seq" increment by 1 no minvalue no maxvalue start with 1 cache 1);

--
-- Name: invoice_no; Type: SEQUENCE; Schema: shop; Owner: postgres
--
create sequence		"shop"."invoice_no"
	increment by	1
	no minvalue
	no maxvalue
	start with	1000
	cache		1;

alter sequence		"shop"."invoice_no"
	owner to	"postgres";

--
-- Name: order_line; Type: TABLE; Schema: shop; Owner: postgres
--
create table		"shop"."order_line" (
				"order_id"		int8		not null,
				"placed"		date		null,
				"product_id"		int4		not null,
				"qty"			int4		null,
				constraint		"order_line_qty_check"
								check ("qty" > 0)
			);

alter table		"shop"."order_line"
	owner to	"postgres";

--
-- Name: orders; Type: TABLE; Schema: shop; Owner: postgres
--
create table		"shop"."orders" (
				"id"			int8			not null,
				"customer_id"		int8			not null,
				"status"		"shop"."status"		not null	default 'new'::"shop"."status",
				"invoice"		int4			null		default "nextval" ('"shop"."invoice_no"'::regclass),
				"placed"		date			not null	default current_date,
				constraint		"placed_past"
								check (
									"placed" <= (current_date + 1)
								)
			)
	partition by	range ("placed");

alter table		"shop"."orders"
	owner to	"postgres";

--
-- Name: orders_id_seq; Type: SEQUENCE; Schema: shop; Owner: postgres
--
create sequence		"shop"."orders_id_seq"
	increment by	1
	no minvalue
	no maxvalue
	start with	1
	cache		1;

alter sequence		"shop"."orders_id_seq"
	owner to	"postgres";

--
-- Name: orders_id_seq; Type: SEQUENCE OWNED BY; Schema: shop; Owner: postgres
--
alter sequence		"shop"."orders_id_seq"
	owned by	"shop"."orders"."id";

--
-- Name: orders_2026; Type: TABLE; Schema: shop; Owner: postgres
--
create table		"shop"."orders_2026" (
				"id"			int8			not null	default "nextval" ('"shop"."orders_id_seq"'::regclass),
				"customer_id"		int8			not null,
				"status"		"shop"."status"		not null	default 'new'::"shop"."status",
				"invoice"		int4			null		default "nextval" ('"shop"."invoice_no"'::regclass),
				"placed"		date			not null	default current_date,
				constraint		"placed_past"
								check (
									"placed" <= (current_date + 1)
								)
			);

alter table		"shop"."orders_2026"
	owner to	"postgres";

--
-- Name: product; Type: TABLE; Schema: shop; Owner: postgres
--
create table		"shop"."product" (
				"id"			int4		not null,
				"title"			text		not null,
				"price"			"shop"."price"	not null	default 0,
				"tags"			text[]		null		default '{}',
				"attrs"			jsonb		null
			);

alter table		"shop"."product"
	owner to	"postgres";

--
-- Name: TABLE product; Type: COMMENT; Schema: shop; Owner: postgres
--
comment on table	"shop"."product"
	is		'Things we sell: "quoted" and \backslashed';

--
-- Name: COLUMN product.price; Type: COMMENT; Schema: shop; Owner: postgres
--
comment on column	"shop"."product"."price"
	is		'Price, in EUR';

--
-- Name: product_id_seq; Type: SEQUENCE; Schema: shop; Owner: postgres
--
create sequence		"shop"."product_id_seq"
	as		int4
	increment by	1
	no minvalue
	no maxvalue
	start with	1
	cache		1;

alter sequence		"shop"."product_id_seq"
	owner to	"postgres";

--
-- Name: product_id_seq; Type: SEQUENCE OWNED BY; Schema: shop; Owner: postgres
--
alter sequence		"shop"."product_id_seq"
	owned by	"shop"."product"."id";

--
-- Name: product_tags; Type: VIEW; Schema: shop; Owner: postgres
--
create view		"shop"."product_tags"
	as		(
				select			"p"."id",
							"t"."tag"
					from		"shop"."product" "p",
							xmltable ((text '/tags/tag') passing (xmlparse (document text '<tags><tag>a</tag></tags>' strip whitespace)) columns "tag" text path (text '.')) "t"
			);

alter view		"shop"."product_tags"
	owner to	"postgres";

--
-- Name: totals; Type: MATERIALIZED VIEW; Schema: shop; Owner: postgres
--
create materialized view
			"shop"."totals"
	as		(
				select			"status",
							"count" (*) "n"
					from		"shop"."orders"
					group by	"status"
			)
	with		no data;

alter materialized view	"shop"."totals"
	owner to	"postgres";

--
-- Name: orders_2026; Type: TABLE ATTACH; Schema: shop; Owner: postgres
--
alter table		only "shop"."orders"
	attach partition
			"shop"."orders_2026"
	for values	from ('2026-01-01') to ('2027-01-01');

--
-- Name: orders id; Type: DEFAULT; Schema: shop; Owner: postgres
--
alter table		only "shop"."orders"
	alter column	"id"
		set	default "nextval" ('"shop"."orders_id_seq"'::regclass);

--
-- Name: product id; Type: DEFAULT; Schema: shop; Owner: postgres
--
alter table		only "shop"."product"
	alter column	"id"
		set	default "nextval" ('"shop"."product_id_seq"'::regclass);

--
-- Data for Name: customer; Type: TABLE DATA; Schema: shop; Owner: postgres
--
copy			"shop"."customer" (
				"id",
				"name",
				"email",
				"home",
				"notes",
				"created"
			)
	from		stdin;
1	Ann	ann@example.org	("1 Main St",Oslo,0150)	<vip/>	2026-12-18 08:50:36.201395+00
2	Bob O'Neil	bob@example.org	\N	\N	2026-12-18 08:50:36.201395+00
\.

--
-- Data for Name: order_line; Type: TABLE DATA; Schema: shop; Owner: postgres
--
copy			"shop"."order_line" (
				"order_id",
				"placed",
				"product_id",
				"qty"
			)
	from		stdin;
1	2026-03-01	1	2
2	2026-05-02	3	1
\.

--
-- Data for Name: orders_2026; Type: TABLE DATA; Schema: shop; Owner: postgres
--
copy			"shop"."orders_2026" (
				"id",
				"customer_id",
				"status",
				"invoice",
				"placed"
			)
	from		stdin;
1	1	paid	1000	2026-03-01
2	2	new	1001	2026-05-02
\.

--
-- Data for Name: product; Type: TABLE DATA; Schema: shop; Owner: postgres
--
copy			"shop"."product" (
				"id",
				"title",
				"price",
				"tags",
				"attrs"
			)
	from		stdin;
1	Tab\tseparated	9.50	{a,b}	{"k": "v\\\\n"}
2	Back\\slash	0.00	{}	\N
3	line\nbreak	1.00	\N	[1, 2]
\.

--
-- Name: customer_id_seq; Type: SEQUENCE SET; Schema: shop; Owner: postgres
--
select			"pg_catalog"."setval" (
				'shop.customer_id_seq',
				2,
				true
			);

--
-- Name: invoice_no; Type: SEQUENCE SET; Schema: shop; Owner: postgres
--
select			"pg_catalog"."setval" (
				'shop.invoice_no',
				1001,
				true
			);

--
-- Name: orders_id_seq; Type: SEQUENCE SET; Schema: shop; Owner: postgres
--
select			"pg_catalog"."setval" (
				'shop.orders_id_seq',
				2,
				true
			);

--
-- Name: product_id_seq; Type: SEQUENCE SET; Schema: shop; Owner: postgres
--
select			"pg_catalog"."setval" (
				'shop.product_id_seq',
				3,
				true
			);

--
-- Name: customer customer_email_key; Type: CONSTRAINT; Schema: shop; Owner: postgres
--
alter table		only "shop"."customer"
	add constraint	"customer_email_key"
				unique ("email");

--
-- Name: customer customer_pkey; Type: CONSTRAINT; Schema: shop; Owner: postgres
--
alter table		only "shop"."customer"
	add constraint	"customer_pkey"
				primary key ("id");

--
-- Name: order_line order_line_pkey; Type: CONSTRAINT; Schema: shop; Owner: postgres
--
alter table		only "shop"."order_line"
	add constraint	"order_line_pkey"
				primary key (
					"order_id",
					"product_id"
				);

--
-- Name: orders orders_pkey; Type: CONSTRAINT; Schema: shop; Owner: postgres
--
alter table		only "shop"."orders"
	add constraint	"orders_pkey"
				primary key (
					"id",
					"placed"
				);

--
-- Name: orders_2026 orders_2026_pkey; Type: CONSTRAINT; Schema: shop; Owner: postgres
--
alter table		only "shop"."orders_2026"
	add constraint	"orders_2026_pkey"
				primary key (
					"id",
					"placed"
				);

--
-- Name: product product_pkey; Type: CONSTRAINT; Schema: shop; Owner: postgres
--
alter table		only "shop"."product"
	add constraint	"product_pkey"
				primary key ("id");

--
-- Name: product_tags_idx; Type: INDEX; Schema: shop; Owner: postgres
--
create index		"product_tags_idx"
	on		"shop"."product"
		using	"gin" ("tags");

--
-- Name: product_title_lower; Type: INDEX; Schema: shop; Owner: postgres
--
create index		"product_title_lower"
	on		"shop"."product"
		using	"btree" (
				"lower" ("title")
			)
	where		"price"::numeric > 0::numeric;

--
-- Name: orders_2026_pkey; Type: INDEX ATTACH; Schema: shop; Owner: postgres
--
alter index		"shop"."orders_pkey"
	attach partition
			"shop"."orders_2026_pkey";

--
-- Name: customer customer_touch; Type: TRIGGER; Schema: shop; Owner: postgres
--
create trigger		"customer_touch"
	before		update
	on		"shop"."customer"
	for each	row
		execute	function "shop"."touch" ();

--
-- Name: order_line order_line_order_id_placed_fkey; Type: FK CONSTRAINT; Schema: shop; Owner: postgres
--
alter table		only "shop"."order_line"
	add constraint	"order_line_order_id_placed_fkey"
				foreign key		(
								"order_id",
								"placed"
							)
					references	"shop"."orders" (
								"id",
								"placed"
							);

--
-- Name: order_line order_line_product_id_fkey; Type: FK CONSTRAINT; Schema: shop; Owner: postgres
--
alter table		only "shop"."order_line"
	add constraint	"order_line_product_id_fkey"
				foreign key		("product_id")
					references	"shop"."product" ("id");

--
-- Name: orders orders_customer_id_fkey; Type: FK CONSTRAINT; Schema: shop; Owner: postgres
--
alter table		"shop"."orders"
	add constraint	"orders_customer_id_fkey"
				foreign key		("customer_id")
					references	"shop"."customer" ("id")
					on delete	cascade;

--
-- Name: customer; Type: ROW SECURITY; Schema: shop; Owner: postgres
--
alter table		"shop"."customer"
	enable row level security;

--
-- Name: customer own_rows; Type: POLICY; Schema: shop; Owner: postgres
--
create policy		"own_rows"
	on		"shop"."customer"
	using		("name" = current_user);

--
-- Name: SCHEMA shop; Type: ACL; Schema: -; Owner: postgres
--
grant			usage
	on schema	"shop"
	to		"shop_reader";

--
-- Name: TABLE customer; Type: ACL; Schema: shop; Owner: postgres
--
grant			select
	on table	"shop"."customer"
	to		"shop_reader";

--
-- Name: TABLE customer_cities; Type: ACL; Schema: shop; Owner: postgres
--
grant			select
	on table	"shop"."customer_cities"
	to		"shop_reader";

--
-- Name: TABLE order_line; Type: ACL; Schema: shop; Owner: postgres
--
grant			select
	on table	"shop"."order_line"
	to		"shop_reader";

--
-- Name: TABLE orders; Type: ACL; Schema: shop; Owner: postgres
--
grant			select
	on table	"shop"."orders"
	to		"shop_reader";

--
-- Name: TABLE orders_2026; Type: ACL; Schema: shop; Owner: postgres
--
grant			select
	on table	"shop"."orders_2026"
	to		"shop_reader";

--
-- Name: TABLE product; Type: ACL; Schema: shop; Owner: postgres
--
grant			select
	on table	"shop"."product"
	to		"shop_reader";

--
-- Name: TABLE product_tags; Type: ACL; Schema: shop; Owner: postgres
--
grant			select
	on table	"shop"."product_tags"
	to		"shop_reader";

--
-- Name: TABLE totals; Type: ACL; Schema: shop; Owner: postgres
--
grant			select
	on table	"shop"."totals"
	to		"shop_reader";

--
-- PostgreSQL database dump complete
--
\unrestrict 2KInoG7XfCnEVWceEM3hpaXfwJdNEFeyTlUwLxh0SiHVf0cAiGai3zmX7m0FNGP
