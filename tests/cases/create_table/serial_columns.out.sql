-- PostgreSQL makes a serial column NOT NULL itself and refuses one that
-- says NULL, so its nullability is written "not null".
create table		"t" (
				"a"			serial		not null,
				"b"			bigserial	not null,
				"c"			smallserial	not null,
				"d"			serial4		not null,
				"e"			serial8		not null,
				"f"			serial2		not null,
				"g"			int4		null,
				primary key		("b")
			);
