truncate table only	"a",
			"b"
	restart		identity
	cascade;

truncate		"a";

truncate table		"s"."a",
			"b" *,
			only "c"
	continue	identity
	restrict;

truncate		"t"
	restart		identity;

truncate		role,
			"rule";

truncate		"restart",
			"identity"
	cascade;
