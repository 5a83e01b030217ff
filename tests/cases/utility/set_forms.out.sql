set time zone		'UTC';

set local time zone	'Europe/Berlin';

set session time zone	local;

set session authorization
			default;

set local session authorization
			'alice';

set constraints		all
	deferred;

set constraints		"c1",
			"s"."c2"
	immediate;

set constraints		"Deferred",
			deferred
	deferred;

set role		"admin";

set local role		none;

set schema 'x';

set names		'UTF8';

set xml option		document;

set session xml option	content;

reset			"role";

reset			time zone;
