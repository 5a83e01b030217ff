-- Statements the parser rejects: the general ALTER layout takes what ALTER TABLE cannot lay out.
alter table		"t"
	drop column	"a",;

alter table		"t" "foo";

alter table		"t"
	add constraint	"c";

alter table		"t"
	alter column	"a"."b" set default 1;

alter table		if;

alter table		"t";

-- VALUES without a bound falls back to one line after the partition name.
alter table		"t"
	attach partition
			"p" for values;
