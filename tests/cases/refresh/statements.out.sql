refresh materialized view
			"v";

refresh materialized view concurrently
			"s"."v"
	with		no data;

refresh materialized view
			"v"
	with		data;

refresh materialized view
			"MixedCase";

-- Names spelled concurrently: quoted, or after the option.
refresh materialized view
			"concurrently"
	with		data;

refresh materialized view concurrently
			"concurrently";
