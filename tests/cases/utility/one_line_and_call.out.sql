call			"p" ();

call			"s"."p" (
				1,
				'a'
			);

call			"p" (
				"a"	=> 1,
				"b"	=> null
			);

call			"Proc" (1);

checkpoint;

discard all;

discard plans;

discard temporary;

discard sequences;

alter system
	set		"work_mem"
		to	'4MB';

alter system
	set		"search_path"
		to	"a",
			"b";

alter system
	reset		"shared_buffers";

alter system
	reset		all;
