listen			"chan";

listen			"Mixed Chan";

notify			"chan", 'done';

notify			"chan";

unlisten		*;

unlisten		"chan";
