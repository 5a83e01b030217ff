-- A comment inside OPERATOR(schema.op) is white space to the server, so
-- the construct reads the same without it: it is written without the
-- comment, and the comment kept after it.
select			1 operator("pg_catalog".+) 2; -- after the bracket

select			1 operator("pg_catalog".+) 2; /* after the bracket */

select			1 operator("pg_catalog".+) 2; -- after the schema

select			1 operator("pg_catalog".+) 2; /* after the schema */

select			1 operator("pg_catalog".+) 2; -- after the dot

select			1 operator("pg_catalog".+) 2; /* after the dot */

select			1 operator("pg_catalog".+) 2; -- before the bracket

select			1 operator("pg_catalog".+) 2; /* before the bracket */

select			1 operator("pg_catalog".+) 2; /* a. b */ /* c */ /* d */ /* e */

select			"a"
	from		"t"
	where		"a" operator("pg_catalog".=) 2 -- in a condition
	order by	"a" using operator("pg_catalog".<); /* in ORDER BY */
