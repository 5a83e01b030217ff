\set s abc

select			'a'
:'s';

select :'s'
'b' as x;

select			'a' :'s';

select			"a"['x'
:'s']
	from		"arr";
