create text search configuration
			"c" (parser = int);

create text search parser
			"p" (
				start = smallint,
				gettoken = "g",
				end = "e",
				lextypes = varchar,
				headline = json
			);

create text search dictionary
			"d" (
				template = bigint,
				stopwords = integer
			);
