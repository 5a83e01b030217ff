-- Actions ALTER TABLE has no layout for: the general ALTER layout takes them.
alter table		"t" rename "a" to "b";

alter foreign table	"ft"
	options		(add host 'db');
