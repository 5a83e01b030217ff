comment on trigger	"audit"
	on		"public"."orders"
	is		'trigger';

comment on rule		"R1"
	on		"t"
	is		'rule';

comment on policy	"p"
	on		"t"
	is		'policy';

comment on constraint	"pk"
	on		"orders"
	is		'primary key';
comment on constraint	"positive"
	on		domain "posint"
	is		'check';
