alter extension		"e"
	add		access method "bloom";

alter extension		"e"
	add		collation "public"."de-DE";

alter extension		"e"
	add		conversion "conv";

alter extension		"e"
	add		domain "d";

alter extension		"e"
	add		event trigger "et";

alter extension		"e"
	add		foreign table "ft";

alter extension		"e"
	add		function "f";

alter extension		"e"
	add		language "plperl";

alter extension		"e"
	add		procedural language "plperl";

alter extension		"e"
	add		operator family "opf" using "gist";

alter extension		"e"
	add		routine "r" (text);

alter extension		"e"
	add		schema "s";

alter extension		"e"
	add		sequence "seq";

alter extension		"e"
	add		server "srv";

alter extension		"e"
	add		text search dictionary "dict";

alter extension		"e"
	add		text search parser "prs";

alter extension		"e"
	add		text search template "tmpl";

alter extension		"e"
	add		transform for hstore language plpython3u;

alter extension		"e"
	add		type "ty";
