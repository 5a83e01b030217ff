SELECT a LIKE b ESCAPE c, a NOT ILIKE 'x!%' ESCAPE '!', s SIMILAR TO p ESCAPE q || r
FROM t
WHERE name LIKE pattern ESCAPE esc AND code NOT LIKE (prefix || '%') ESCAPE f(esc);
-- Without a LIKE before it, or after a looser operator, ESCAPE is a name.
SELECT escape FROM t;
SELECT a LIKE b AND c escape FROM t;
SELECT a LIKE escape ESCAPE escape FROM escape;
