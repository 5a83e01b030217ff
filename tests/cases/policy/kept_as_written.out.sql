-- kept as written: clauses out of order, repeated or unknown
CREATE POLICY p ON t WITH CHECK (true) USING (true);

CREATE POLICY p ON t USING (true) TO u;

CREATE POLICY p ON t FOR ALL FOR SELECT;

CREATE POLICY p ON t AS SOMETIMES;

ALTER POLICY p ON t FOR SELECT;

ALTER POLICY p ON t RENAME TO q extra;

CREATE POLICY p ON t TO a,;

CREATE POLICY p ON t USING true;

CREATE POLICY p ON t WITH (true);

CREATE POLICY p t;

create policy		"p"
	on		"t"
	to		"u";
