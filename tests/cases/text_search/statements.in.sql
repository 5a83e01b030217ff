CREATE TEXT SEARCH DICTIONARY my_dict (TEMPLATE = snowball, Language = english, StopWords = english);

CREATE TEXT SEARCH CONFIGURATION public.my_cfg (COPY = pg_catalog.english);

CREATE TEXT SEARCH PARSER p (END = prsd_end, START = prsd_start, GETTOKEN = prsd_nexttoken, LEXTYPES = prsd_lextype, HEADLINE = prsd_headline)

;

create text search template t (lexize = dsimple_lexize, init = dsimple_init);

Create Text Search Configuration c (Parser = "default");

-- A template that is no routine name is kept as written.
create text search dictionary d (template = 1);
