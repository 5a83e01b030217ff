create transform for	hstore
	language	plpython3u (
				to			sql
					with function	"plpython_to_hstore" (internal)
			);
