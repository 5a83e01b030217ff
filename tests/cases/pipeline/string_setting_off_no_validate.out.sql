set			"standard_conforming_strings" to 0;

select 'a\'; select 1 as b --';

insert into t values ('it\'s');

select			1
	from		"t";

set			"standard_conforming_strings" to yes;

select			'a\';
