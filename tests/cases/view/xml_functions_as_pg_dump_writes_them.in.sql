--
-- PostgreSQL database dump
--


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
-- Name: xdoc; Type: DOMAIN; Schema: public; Owner: postgres
--

CREATE DOMAIN public.xdoc AS xml
	CONSTRAINT xdoc_check CHECK (XMLEXISTS(('/r'::text) PASSING (VALUE)));


ALTER DOMAIN public.xdoc OWNER TO postgres;

SET default_tablespace = '';

SET default_table_access_method = heap;

--
-- Name: defaults; Type: TABLE; Schema: public; Owner: postgres
--

CREATE TABLE public.defaults (
    x xml DEFAULT XMLPARSE(CONTENT '<a/>'::text STRIP WHITESPACE),
    s text DEFAULT XMLSERIALIZE(CONTENT '<b/>'::xml AS text NO INDENT),
    p xml DEFAULT XMLPARSE(CONTENT ('x'::text || 'y'::text) STRIP WHITESPACE),
    r xml DEFAULT XMLROOT('<c/>'::xml, VERSION ('1.'::text || '0'::text), STANDALONE YES)
);


ALTER TABLE public.defaults OWNER TO postgres;

--
-- Name: docs; Type: TABLE; Schema: public; Owner: postgres
--

CREATE TABLE public.docs (
    id integer NOT NULL,
    x xml,
    j jsonb,
    t text,
    CONSTRAINT has_a CHECK (XMLEXISTS(('//a'::text) PASSING (x))),
    CONSTRAINT small CHECK (XMLEXISTS(('//a[@n < 3]'::text) PASSING (XMLPARSE(DOCUMENT t STRIP WHITESPACE))))
);


ALTER TABLE public.docs OWNER TO postgres;

--
-- Name: v_elem; Type: VIEW; Schema: public; Owner: postgres
--

CREATE VIEW public.v_elem AS
 SELECT XMLELEMENT(NAME foo, XMLATTRIBUTES(id AS bar, t AS t), 'z') AS e,
    XMLFOREST(id AS id, t AS tt) AS f,
    XMLPI(NAME php, t) AS p,
    xmlagg(x ORDER BY id) AS a
   FROM public.docs
  GROUP BY id, t;


ALTER VIEW public.v_elem OWNER TO postgres;

--
-- Name: v_exists; Type: VIEW; Schema: public; Owner: postgres
--

CREATE VIEW public.v_exists AS
 SELECT id
   FROM public.docs
  WHERE XMLEXISTS(('//a'::text) PASSING (x));


ALTER VIEW public.v_exists OWNER TO postgres;

--
-- Name: v_jagg; Type: VIEW; Schema: public; Owner: postgres
--

CREATE VIEW public.v_jagg AS
 SELECT JSON_OBJECTAGG(t : id RETURNING json) AS oa,
    JSON_ARRAYAGG(id ORDER BY id RETURNING json) AS aa
   FROM public.docs;


ALTER VIEW public.v_jagg OWNER TO postgres;

--
-- Name: v_json; Type: VIEW; Schema: public; Owner: postgres
--

CREATE VIEW public.v_json AS
 SELECT JSON_QUERY(j, '$."a"' RETURNING jsonb WITH UNCONDITIONAL WRAPPER KEEP QUOTES) AS q,
    JSON_VALUE(j, '$."b"' RETURNING integer DEFAULT 0 ON EMPTY) AS v,
    JSON_EXISTS(j, '$."c"' PASSING id AS n) AS e,
    JSON_OBJECT(('k'::text || t) : id, ('v'::text || t) : id RETURNING json) AS o,
    JSON_ARRAY(id, t RETURNING json) AS ar,
    JSON(t) AS js,
    JSON_SCALAR((id + 1)) AS sc,
    JSON_SERIALIZE((j)::json RETURNING text) AS se,
    (t IS JSON OBJECT WITH UNIQUE KEYS) AS isj
   FROM public.docs;


ALTER VIEW public.v_json OWNER TO postgres;

--
-- Name: v_jtable; Type: VIEW; Schema: public; Owner: postgres
--

CREATE VIEW public.v_jtable AS
 SELECT jt.n,
    jt.a,
    jt.b,
    jt.x,
    jt.c
   FROM public.docs d,
    LATERAL JSON_TABLE(
            d.j, '$."items"[*]' AS json_table_path_0
            PASSING
                d.id AS k
            COLUMNS (
                n FOR ORDINALITY,
                a integer PATH '$."a"',
                b text PATH '$."b"' DEFAULT 'q'::text ON EMPTY,
                x boolean EXISTS PATH '$."x"',
                NESTED PATH '$."c"[*]' AS json_table_path_1
                COLUMNS (
                    c integer PATH '$'
                )
            )
        ) jt;


ALTER VIEW public.v_jtable OWNER TO postgres;

--
-- Name: v_parse; Type: VIEW; Schema: public; Owner: postgres
--

CREATE VIEW public.v_parse AS
 SELECT XMLPARSE(CONTENT '<a/>'::text STRIP WHITESPACE) AS p,
    XMLPARSE(DOCUMENT (t || ''::text) PRESERVE WHITESPACE) AS q
   FROM public.docs;


ALTER VIEW public.v_parse OWNER TO postgres;

--
-- Name: v_root; Type: VIEW; Schema: public; Owner: postgres
--

CREATE VIEW public.v_root AS
 SELECT XMLROOT(x, VERSION '1.0'::text) AS r,
    XMLROOT(x, VERSION NO VALUE, STANDALONE NO) AS r2
   FROM public.docs;


ALTER VIEW public.v_root OWNER TO postgres;

--
-- Name: v_ser; Type: VIEW; Schema: public; Owner: postgres
--

CREATE VIEW public.v_ser AS
 SELECT XMLSERIALIZE(CONTENT x AS text NO INDENT) AS s,
    XMLSERIALIZE(DOCUMENT x AS text INDENT) AS i,
    (XMLSERIALIZE(CONTENT XMLCONCAT(x, x) AS character varying(100) NO INDENT))::character varying(100) AS c
   FROM public.docs;


ALTER VIEW public.v_ser OWNER TO postgres;

--
-- Name: v_table; Type: VIEW; Schema: public; Owner: postgres
--

CREATE VIEW public.v_table AS
 SELECT d.id,
    xt.a,
    xt.b,
    xt.c,
    xt.n,
    xt.e
   FROM public.docs d,
    LATERAL XMLTABLE(('/r'::text) PASSING (d.x) COLUMNS a integer PATH ('a'::text), b text DEFAULT ('z'::text) PATH ('b'::text), c text DEFAULT (('q'::text || d.t)) PATH (('c'::text || ''::text)), n FOR ORDINALITY, e text PATH ('e'::text) NOT NULL) xt;


ALTER VIEW public.v_table OWNER TO postgres;

--
-- Name: v_table_ns; Type: VIEW; Schema: public; Owner: postgres
--

CREATE VIEW public.v_table_ns AS
 SELECT xt.a
   FROM public.docs d,
    LATERAL XMLTABLE(XMLNAMESPACES ('http://x'::text AS n), ('/n:r'::text) PASSING (d.x) COLUMNS a text PATH ('n:a'::text)) xt;


ALTER VIEW public.v_table_ns OWNER TO postgres;

--
-- Data for Name: defaults; Type: TABLE DATA; Schema: public; Owner: postgres
--

COPY public.defaults (x, s, p, r) FROM stdin;
\.


--
-- Data for Name: docs; Type: TABLE DATA; Schema: public; Owner: postgres
--

COPY public.docs (id, x, j, t) FROM stdin;
\.


--
-- Name: docs docs_pkey; Type: CONSTRAINT; Schema: public; Owner: postgres
--

ALTER TABLE ONLY public.docs
    ADD CONSTRAINT docs_pkey PRIMARY KEY (id);


--
-- Name: docs r_new; Type: RULE; Schema: public; Owner: postgres
--

CREATE RULE r_new AS
    ON INSERT TO public.docs
   WHERE XMLEXISTS(('//b'::text) PASSING (new.x)) DO  INSERT INTO public.defaults DEFAULT VALUES;


--
-- PostgreSQL database dump complete
--


