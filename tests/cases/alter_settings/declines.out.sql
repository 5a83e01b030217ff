-- Forms of another shape go to the generic formatter
alter role		"bob"
	set tablespace	"fast";

alter role		"bob" reset all "work_mem";

alter role		"app"."bob" set "work_mem" = '1MB';

alter user		"bob" in schema "s" reset "work_mem";
