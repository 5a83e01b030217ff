-- kept as written: each would lose or change a piece
GRANT SELECT ON t, , u TO x;

GRANT SELECT ON t TO a,;

grant r (a) to b;

GRANT SELECT ON LARGE OBJECT -1 TO u;

GRANT SELECT ON t TO u WITH;

REVOKE SELECT ON t FROM u GRANTED BY a b;

grant			select
	on table	"t"
	to		"u";
