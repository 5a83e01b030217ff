-- a quoted name spelled like a clause or kind word stays a name
GRANT SELECT ON "Language", t TO u;
REVOKE SELECT ON t FROM alice, "cascade";
GRANT a, "to" TO bob;
GRANT SELECT ON TABLE "to" TO u;
GRANT SELECT ON "all" TO "granted", "with";
REVOKE "grant" FROM "restrict";

-- a quoted privilege or option word keeps its quotes and case
GRANT "Select" ON t TO u;
GRANT "Update" ("Col"), "insert" ON t TO u;
GRANT a TO b WITH "admin" OPTION, "Inherit" TRUE;

-- white space inside quotes is part of the name
GRANT "my  Priv" ON "My  Table" TO "Some  One";
