alter table all in tablespace
			"old_space"
	owned by	"alice", current_user
	set tablespace	"new_space"
	nowait;

alter materialized view all in tablespace
			"a"
	set tablespace	"b";

alter index all in tablespace
			"Old"
	owned by	public, session_user, current_role, "Bob"
	set tablespace	"pg_default";

/* moves the indexes */
alter index all in tablespace
			"a"
	set tablespace	"b"
	nowait;
