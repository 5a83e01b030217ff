comment on table	"action"
	is		'a keyword standing as a name';

comment on column	"t"."is"
	is		'a column called is';

comment on table	"t"
	is		'it is (so)';
comment on table	"t"
	is		null;
comment on table	"t"
	is		$$dollar quoted$$;
comment on table	"t"
	is		E'escaped\nvalue';
comment on table	"t"
	is		'spans
two lines';

comment on type		int
	is		'int4 through its SQL name';

comment on table	"My   Table"
	is		'x';
