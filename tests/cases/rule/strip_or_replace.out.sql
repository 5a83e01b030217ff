create rule		"no_delete"
	as on		delete
	to		"orders"
	do instead	nothing;
