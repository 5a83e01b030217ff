-- Columns in four aligned columns: name, type, nullability, the rest.
create table		"orders" (
				"id"			int8			not null	generated always as identity,
				"customer_name"		text collate "C"	not null,
				"status"		text			not null	default 'new',
				"note"			text			null,
				"total"			numeric			null		default 0,
				primary key		("id"),
				unique			(
								"customer_name",
								"status"
							)
			);

-- A long name widens the name cell; no NOT NULL column keeps the
-- nullability cell narrow.
create table		"t" (
				"a"				int4		null,
				"a_much_longer_column_name"	varchar(20)	null	default 'x'
			);

-- Names of 22 and 23 bytes once quoted; a name whose doubled quotes reach
-- past its cell still gets one TAB before its type.
create table		"q" (
				"abcdefghijklmnopqrst"	int4		not null	default 1,
				"b"			text		null
			);

create table		"r" (
				"abcdefghijklmnopqrstu"		int4		null,
				"b"				int4		null
			);

create table		"s" (
				"abcdefgh""ijklmnop""qr"	int4		null,
				"b"			int4		null
			);
