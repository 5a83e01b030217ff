-- A word that names no column is a call: current_date, user and the like.
CREATE STATISTICS s ON current_date, b FROM t;
CREATE STATISTICS s ON a, current_user, user, (a + 1) FROM t;
