--
-- PostgreSQL database dump
--

\restrict 2KInoG7XfCnEVWceEM3hpaXfwJdNEFeyTlUwLxh0SiHVf0cAiGai3zmX7m0FNGP

-- Dumped from database version 17.12
-- Dumped by pg_dump version 17.12 (Debian 17.12-0+deb13u1)

SET statement_timeout = 0;
SET lock_timeout = 0;
SET idle_in_transaction_session_timeout = 0;
SET transaction_timeout = 0;
SET client_encoding = 'UTF8';
SET standard_conforming_strings = on;
SELECT pg_catalog.set_config('search_path', '', false);
SET check_function_bodies = false;
SET xmloption = content;
SET client_min_messages = warning;
SET row_security = off;

--
-- Name: shop; Type: SCHEMA; Schema: -; Owner: postgres
--

CREATE SCHEMA shop;


ALTER SCHEMA shop OWNER TO postgres;

--
-- Name: SCHEMA shop; Type: COMMENT; Schema: -; Owner: postgres
--

COMMENT ON SCHEMA shop IS 'The shop''s own objects';


--
-- Name: address; Type: TYPE; Schema: shop; Owner: postgres
--

CREATE TYPE shop.address AS (
	street text,
	city text,
	zip character varying(10)
);


ALTER TYPE shop.address OWNER TO postgres;

--
-- Name: price; Type: DOMAIN; Schema: shop; Owner: postgres
--

CREATE DOMAIN shop.price AS numeric(10,2)
	CONSTRAINT price_check CHECK ((VALUE >= (0)::numeric));


ALTER DOMAIN shop.price OWNER TO postgres;

--
-- Name: status; Type: TYPE; Schema: shop; Owner: postgres
--

CREATE TYPE shop.status AS ENUM (
    'new',
    'paid',
    'shipped'
);


ALTER TYPE shop.status OWNER TO postgres;

--
-- Name: count_rows(regclass); Type: FUNCTION; Schema: shop; Owner: postgres
--

CREATE FUNCTION shop.count_rows(tab regclass) RETURNS bigint
    LANGUAGE plpgsql STABLE
    AS $$
declare n bigint;
begin
  execute format('select count(*) from %s', tab) into n;
  return n;
end $$;


ALTER FUNCTION shop.count_rows(tab regclass) OWNER TO postgres;

--
-- Name: mark_paid(bigint); Type: PROCEDURE; Schema: shop; Owner: postgres
--

CREATE PROCEDURE shop.mark_paid(IN o bigint)
    LANGUAGE sql
    AS $$ update shop.orders set status = 'paid' where id = o $$;


ALTER PROCEDURE shop.mark_paid(IN o bigint) OWNER TO postgres;

--
-- Name: price_with_tax(shop.price, numeric); Type: FUNCTION; Schema: shop; Owner: postgres
--

CREATE FUNCTION shop.price_with_tax(p shop.price, rate numeric DEFAULT 0.2) RETURNS numeric
    LANGUAGE sql IMMUTABLE
    BEGIN ATOMIC
 SELECT ((p)::numeric * ((1)::numeric + rate));
END;


ALTER FUNCTION shop.price_with_tax(p shop.price, rate numeric) OWNER TO postgres;

--
-- Name: touch(); Type: FUNCTION; Schema: shop; Owner: postgres
--

CREATE FUNCTION shop.touch() RETURNS trigger
    LANGUAGE plpgsql
    AS $$
begin
  new.created := now();
  return new;
end $$;


ALTER FUNCTION shop.touch() OWNER TO postgres;

SET default_tablespace = '';

SET default_table_access_method = heap;

--
-- Name: customer; Type: TABLE; Schema: shop; Owner: postgres
--

CREATE TABLE shop.customer (
    id bigint NOT NULL,
    name text NOT NULL,
    email text,
    home shop.address,
    notes xml,
    created timestamp with time zone DEFAULT now() NOT NULL,
    CONSTRAINT customer_email_check CHECK ((email ~~ '%@%'::text))
);


ALTER TABLE shop.customer OWNER TO postgres;

--
-- Name: customer_cities; Type: VIEW; Schema: shop; Owner: postgres
--

CREATE VIEW shop.customer_cities AS
 SELECT id,
    (home).city AS city,
    XMLEXISTS(('//vip'::text) PASSING (notes)) AS vip
   FROM shop.customer c;


ALTER VIEW shop.customer_cities OWNER TO postgres;

--
-- Name: customer_id_seq; Type: SEQUENCE; Schema: shop; Owner: postgres
--

ALTER TABLE shop.customer ALTER COLUMN id ADD GENERATED ALWAYS AS IDENTITY (
    SEQUENCE NAME shop.customer_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1
);


--
-- Name: invoice_no; Type: SEQUENCE; Schema: shop; Owner: postgres
--

CREATE SEQUENCE shop.invoice_no
    START WITH 1000
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1;


ALTER SEQUENCE shop.invoice_no OWNER TO postgres;

--
-- Name: order_line; Type: TABLE; Schema: shop; Owner: postgres
--

CREATE TABLE shop.order_line (
    order_id bigint NOT NULL,
    placed date,
    product_id integer NOT NULL,
    qty integer,
    CONSTRAINT order_line_qty_check CHECK ((qty > 0))
);


ALTER TABLE shop.order_line OWNER TO postgres;

--
-- Name: orders; Type: TABLE; Schema: shop; Owner: postgres
--

CREATE TABLE shop.orders (
    id bigint NOT NULL,
    customer_id bigint NOT NULL,
    status shop.status DEFAULT 'new'::shop.status NOT NULL,
    invoice integer DEFAULT nextval('shop.invoice_no'::regclass),
    placed date DEFAULT CURRENT_DATE NOT NULL,
    CONSTRAINT placed_past CHECK ((placed <= (CURRENT_DATE + 1)))
)
PARTITION BY RANGE (placed);


ALTER TABLE shop.orders OWNER TO postgres;

--
-- Name: orders_id_seq; Type: SEQUENCE; Schema: shop; Owner: postgres
--

CREATE SEQUENCE shop.orders_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1;


ALTER SEQUENCE shop.orders_id_seq OWNER TO postgres;

--
-- Name: orders_id_seq; Type: SEQUENCE OWNED BY; Schema: shop; Owner: postgres
--

ALTER SEQUENCE shop.orders_id_seq OWNED BY shop.orders.id;


--
-- Name: orders_2026; Type: TABLE; Schema: shop; Owner: postgres
--

CREATE TABLE shop.orders_2026 (
    id bigint DEFAULT nextval('shop.orders_id_seq'::regclass) NOT NULL,
    customer_id bigint NOT NULL,
    status shop.status DEFAULT 'new'::shop.status NOT NULL,
    invoice integer DEFAULT nextval('shop.invoice_no'::regclass),
    placed date DEFAULT CURRENT_DATE NOT NULL,
    CONSTRAINT placed_past CHECK ((placed <= (CURRENT_DATE + 1)))
);


ALTER TABLE shop.orders_2026 OWNER TO postgres;

--
-- Name: product; Type: TABLE; Schema: shop; Owner: postgres
--

CREATE TABLE shop.product (
    id integer NOT NULL,
    title text NOT NULL,
    price shop.price DEFAULT 0 NOT NULL,
    tags text[] DEFAULT '{}'::text[],
    attrs jsonb
);


ALTER TABLE shop.product OWNER TO postgres;

--
-- Name: TABLE product; Type: COMMENT; Schema: shop; Owner: postgres
--

COMMENT ON TABLE shop.product IS 'Things we sell: "quoted" and \backslashed';


--
-- Name: COLUMN product.price; Type: COMMENT; Schema: shop; Owner: postgres
--

COMMENT ON COLUMN shop.product.price IS 'Price, in EUR';


--
-- Name: product_id_seq; Type: SEQUENCE; Schema: shop; Owner: postgres
--

CREATE SEQUENCE shop.product_id_seq
    AS integer
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1;


ALTER SEQUENCE shop.product_id_seq OWNER TO postgres;

--
-- Name: product_id_seq; Type: SEQUENCE OWNED BY; Schema: shop; Owner: postgres
--

ALTER SEQUENCE shop.product_id_seq OWNED BY shop.product.id;


--
-- Name: product_tags; Type: VIEW; Schema: shop; Owner: postgres
--

CREATE VIEW shop.product_tags AS
 SELECT p.id,
    t.tag
   FROM shop.product p,
    XMLTABLE(('/tags/tag'::text) PASSING (XMLPARSE(DOCUMENT '<tags><tag>a</tag></tags>'::text STRIP WHITESPACE)) COLUMNS tag text PATH ('.'::text)) t;


ALTER VIEW shop.product_tags OWNER TO postgres;

--
-- Name: totals; Type: MATERIALIZED VIEW; Schema: shop; Owner: postgres
--

CREATE MATERIALIZED VIEW shop.totals AS
 SELECT status,
    count(*) AS n
   FROM shop.orders
  GROUP BY status
  WITH NO DATA;


ALTER MATERIALIZED VIEW shop.totals OWNER TO postgres;

--
-- Name: orders_2026; Type: TABLE ATTACH; Schema: shop; Owner: postgres
--

ALTER TABLE ONLY shop.orders ATTACH PARTITION shop.orders_2026 FOR VALUES FROM ('2026-01-01') TO ('2027-01-01');


--
-- Name: orders id; Type: DEFAULT; Schema: shop; Owner: postgres
--

ALTER TABLE ONLY shop.orders ALTER COLUMN id SET DEFAULT nextval('shop.orders_id_seq'::regclass);


--
-- Name: product id; Type: DEFAULT; Schema: shop; Owner: postgres
--

ALTER TABLE ONLY shop.product ALTER COLUMN id SET DEFAULT nextval('shop.product_id_seq'::regclass);


--
-- Data for Name: customer; Type: TABLE DATA; Schema: shop; Owner: postgres
--

COPY shop.customer (id, name, email, home, notes, created) FROM stdin;
1	Ann	ann@example.org	("1 Main St",Oslo,0150)	<vip/>	2026-12-18 08:50:36.201395+00
2	Bob O'Neil	bob@example.org	\N	\N	2026-12-18 08:50:36.201395+00
\.


--
-- Data for Name: order_line; Type: TABLE DATA; Schema: shop; Owner: postgres
--

COPY shop.order_line (order_id, placed, product_id, qty) FROM stdin;
1	2026-03-01	1	2
2	2026-05-02	3	1
\.


--
-- Data for Name: orders_2026; Type: TABLE DATA; Schema: shop; Owner: postgres
--

COPY shop.orders_2026 (id, customer_id, status, invoice, placed) FROM stdin;
1	1	paid	1000	2026-03-01
2	2	new	1001	2026-05-02
\.


--
-- Data for Name: product; Type: TABLE DATA; Schema: shop; Owner: postgres
--

COPY shop.product (id, title, price, tags, attrs) FROM stdin;
1	Tab\tseparated	9.50	{a,b}	{"k": "v\\\\n"}
2	Back\\slash	0.00	{}	\N
3	line\nbreak	1.00	\N	[1, 2]
\.


--
-- Name: customer_id_seq; Type: SEQUENCE SET; Schema: shop; Owner: postgres
--

SELECT pg_catalog.setval('shop.customer_id_seq', 2, true);


--
-- Name: invoice_no; Type: SEQUENCE SET; Schema: shop; Owner: postgres
--

SELECT pg_catalog.setval('shop.invoice_no', 1001, true);


--
-- Name: orders_id_seq; Type: SEQUENCE SET; Schema: shop; Owner: postgres
--

SELECT pg_catalog.setval('shop.orders_id_seq', 2, true);


--
-- Name: product_id_seq; Type: SEQUENCE SET; Schema: shop; Owner: postgres
--

SELECT pg_catalog.setval('shop.product_id_seq', 3, true);


--
-- Name: customer customer_email_key; Type: CONSTRAINT; Schema: shop; Owner: postgres
--

ALTER TABLE ONLY shop.customer
    ADD CONSTRAINT customer_email_key UNIQUE (email);


--
-- Name: customer customer_pkey; Type: CONSTRAINT; Schema: shop; Owner: postgres
--

ALTER TABLE ONLY shop.customer
    ADD CONSTRAINT customer_pkey PRIMARY KEY (id);


--
-- Name: order_line order_line_pkey; Type: CONSTRAINT; Schema: shop; Owner: postgres
--

ALTER TABLE ONLY shop.order_line
    ADD CONSTRAINT order_line_pkey PRIMARY KEY (order_id, product_id);


--
-- Name: orders orders_pkey; Type: CONSTRAINT; Schema: shop; Owner: postgres
--

ALTER TABLE ONLY shop.orders
    ADD CONSTRAINT orders_pkey PRIMARY KEY (id, placed);


--
-- Name: orders_2026 orders_2026_pkey; Type: CONSTRAINT; Schema: shop; Owner: postgres
--

ALTER TABLE ONLY shop.orders_2026
    ADD CONSTRAINT orders_2026_pkey PRIMARY KEY (id, placed);


--
-- Name: product product_pkey; Type: CONSTRAINT; Schema: shop; Owner: postgres
--

ALTER TABLE ONLY shop.product
    ADD CONSTRAINT product_pkey PRIMARY KEY (id);


--
-- Name: product_tags_idx; Type: INDEX; Schema: shop; Owner: postgres
--

CREATE INDEX product_tags_idx ON shop.product USING gin (tags);


--
-- Name: product_title_lower; Type: INDEX; Schema: shop; Owner: postgres
--

CREATE INDEX product_title_lower ON shop.product USING btree (lower(title)) WHERE ((price)::numeric > (0)::numeric);


--
-- Name: orders_2026_pkey; Type: INDEX ATTACH; Schema: shop; Owner: postgres
--

ALTER INDEX shop.orders_pkey ATTACH PARTITION shop.orders_2026_pkey;


--
-- Name: customer customer_touch; Type: TRIGGER; Schema: shop; Owner: postgres
--

CREATE TRIGGER customer_touch BEFORE UPDATE ON shop.customer FOR EACH ROW EXECUTE FUNCTION shop.touch();


--
-- Name: order_line order_line_order_id_placed_fkey; Type: FK CONSTRAINT; Schema: shop; Owner: postgres
--

ALTER TABLE ONLY shop.order_line
    ADD CONSTRAINT order_line_order_id_placed_fkey FOREIGN KEY (order_id, placed) REFERENCES shop.orders(id, placed);


--
-- Name: order_line order_line_product_id_fkey; Type: FK CONSTRAINT; Schema: shop; Owner: postgres
--

ALTER TABLE ONLY shop.order_line
    ADD CONSTRAINT order_line_product_id_fkey FOREIGN KEY (product_id) REFERENCES shop.product(id);


--
-- Name: orders orders_customer_id_fkey; Type: FK CONSTRAINT; Schema: shop; Owner: postgres
--

ALTER TABLE shop.orders
    ADD CONSTRAINT orders_customer_id_fkey FOREIGN KEY (customer_id) REFERENCES shop.customer(id) ON DELETE CASCADE;


--
-- Name: customer; Type: ROW SECURITY; Schema: shop; Owner: postgres
--

ALTER TABLE shop.customer ENABLE ROW LEVEL SECURITY;

--
-- Name: customer own_rows; Type: POLICY; Schema: shop; Owner: postgres
--

CREATE POLICY own_rows ON shop.customer USING ((name = CURRENT_USER));


--
-- Name: SCHEMA shop; Type: ACL; Schema: -; Owner: postgres
--

GRANT USAGE ON SCHEMA shop TO shop_reader;


--
-- Name: TABLE customer; Type: ACL; Schema: shop; Owner: postgres
--

GRANT SELECT ON TABLE shop.customer TO shop_reader;


--
-- Name: TABLE customer_cities; Type: ACL; Schema: shop; Owner: postgres
--

GRANT SELECT ON TABLE shop.customer_cities TO shop_reader;


--
-- Name: TABLE order_line; Type: ACL; Schema: shop; Owner: postgres
--

GRANT SELECT ON TABLE shop.order_line TO shop_reader;


--
-- Name: TABLE orders; Type: ACL; Schema: shop; Owner: postgres
--

GRANT SELECT ON TABLE shop.orders TO shop_reader;


--
-- Name: TABLE orders_2026; Type: ACL; Schema: shop; Owner: postgres
--

GRANT SELECT ON TABLE shop.orders_2026 TO shop_reader;


--
-- Name: TABLE product; Type: ACL; Schema: shop; Owner: postgres
--

GRANT SELECT ON TABLE shop.product TO shop_reader;


--
-- Name: TABLE product_tags; Type: ACL; Schema: shop; Owner: postgres
--

GRANT SELECT ON TABLE shop.product_tags TO shop_reader;


--
-- Name: TABLE totals; Type: ACL; Schema: shop; Owner: postgres
--

GRANT SELECT ON TABLE shop.totals TO shop_reader;


--
-- PostgreSQL database dump complete
--

\unrestrict 2KInoG7XfCnEVWceEM3hpaXfwJdNEFeyTlUwLxh0SiHVf0cAiGai3zmX7m0FNGP

