load			'auto_explain';

load			'$libdir/plugins/x';

load			E'my\\lib';
