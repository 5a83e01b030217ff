CREATE TEXT SEARCH CONFIGURATION c (PARSER = default);
CREATE TEXT SEARCH PARSER p (GETTOKEN = prsd_nexttoken, START = prsd_start, END = prsd_end, LEXTYPES = prsd_lextype, HEADLINE = default);
