-- A dump wrapped in a block: the SET right after BEGIN surely runs, and
-- psql lexes the lines after it with escapes until the block ends.
create table		"t" (
				"a"			text		null,
				"b"			text		null
			);

begin;

set			"standard_conforming_strings" to off;

comment on table t is 'it\'s';

insert into		"t"
	values		(
				'x',
				'y'
			);

commit;

-- The INSERT may have failed, and the COMMIT rolled the SET back with it:
-- either reading from here. What reads alike is formatted; what reads
-- otherwise is kept up to where psql ends a statement at the same place
-- under both.
select			2 "c";

insert into t values ('it\'s', 'b'); -- ')
insert into t values ('c', 'd');

select			3 "c";

set			"standard_conforming_strings" to on;

-- A ROLLBACK TO returns to the reading at its savepoint, a ROLLBACK to the
-- one at BEGIN.
begin;

set			"standard_conforming_strings" to off;

savepoint		"a";

set			"standard_conforming_strings" to on;

insert into		"t"
	values		(
				'on\',
				'e'
			);

rollback to savepoint	"a";

insert into t values ('off\'again', 'f');

rollback;

insert into		"t"
	values		(
				'on\',
				'g'
			);

-- SET LOCAL lasts to the block's end.
begin;

set local		"standard_conforming_strings" to off;

insert into t values ('local\'s', 'h');

commit;

insert into		"t"
	values		(
				'after\',
				'i'
			);

-- A block that failed before its SET: the SET fails with it, and psql
-- lexes on as before, where a string may run to the end of the script.
begin;

select			1 / 0;

set			"standard_conforming_strings" to off;

insert into t values ('f\'s', 'j');
commit;
select 4 as c;
