drop function if exists	"f" (int4),
			"s"."g" (text)
	cascade;

drop procedure if exists
			"p";
