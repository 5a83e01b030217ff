-- Add the audit columns.
alter table		"orders"
	-- who changed it
	add column	"changed_by"
				text
				null, -- may be null
				/* when */
	add column	"changed_at"
				timestamptz
				not null
				default "now" (),
	alter column	"total"
		set	default 0; -- done
