merge into		"t"
	using		"s"
	join		"u"
		on	"u"."k" = "s"."k"
		on	"t"."id" = "s"."id"
	when		matched
		then	delete;
