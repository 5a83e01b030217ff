create text search configuration
			"c" (parser = "default");

create text search parser
			"p" (
				start = "prsd_start",
				gettoken = "prsd_nexttoken",
				end = "prsd_end",
				lextypes = "prsd_lextype",
				headline = "default"
			);
