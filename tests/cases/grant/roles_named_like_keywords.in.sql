-- A word in a role's place names a role: after TO or FROM, a comma, the
-- noise word GROUP and GRANTED BY.
GRANT ALL ON SCHEMA s TO GROUP cascade;
REVOKE ALL ON SCHEMA s FROM group cascade;
REVOKE ALL ON SCHEMA s FROM restrict, group granted GRANTED BY cascade CASCADE;
GRANT ALL ON SCHEMA s TO "group", GROUP "group" WITH GRANT OPTION;
GRANT cascade TO restrict WITH ADMIN OPTION GRANTED BY granted;
