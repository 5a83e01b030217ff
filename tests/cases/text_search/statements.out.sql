create text search dictionary
			"my_dict" (
				template = "snowball",
				language = english,
				stopwords = english
			);

create text search configuration
			"public"."my_cfg" (copy = "pg_catalog"."english");

create text search parser
			"p" (
				start = "prsd_start",
				gettoken = "prsd_nexttoken",
				end = "prsd_end",
				lextypes = "prsd_lextype",
				headline = "prsd_headline"
			);

create text search template
			"t" (
				init = "dsimple_init",
				lexize = "dsimple_lexize"
			);

create text search configuration
			"c" (parser = "default");

-- A template that is no routine name is kept as written.
create text search dictionary d (template = 1);
