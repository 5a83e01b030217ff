-- The table of accounts
create table		"accounts" ( -- one row per account
				"id"			int8		not null,
				"owner"			text		not null,
				"balance"		numeric		null		default 0, -- in cents
				primary key		("id"), -- the key
							/* the owner, never empty */
				check			("owner" <> '')
			)
	with		("fillfactor" = 90) -- kept tight
	tablespace	"fast";

create table		"accounts_2024"
	partition of	"accounts" -- a partition
	for values	from ('2024-01-01') to ('2025-01-01') /* one year */
	partition by	hash ("id");
