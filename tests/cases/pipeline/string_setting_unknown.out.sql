select			"set_config" (
				'standard_conforming_strings',
				'off',
				false
			);

select			1
	from		"t";

select 'a\';
SELECT 2;
