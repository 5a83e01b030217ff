-- A query text of constants that query_to_xml runs is read: it changes
-- nothing, and the string after it reads as written.
select			"query_to_xml" (
				'select 1 as x',
				true,
				false,
				''
			) is not null;

select			'p\' "a", --'
			1 "b";

-- One built as it runs may change the setting: the string after it may
-- read with escapes, and is kept as written.
select			"query_to_xml" (
				'select set_' || 'config(''standard_' || 'conforming_strings'', ''off'', false)',
				true,
				false,
				''
			) is not null;

select 'p\' as a --'
, 1 as b;
