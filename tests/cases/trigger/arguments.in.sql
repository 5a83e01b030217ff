-- PostgreSQL passes each argument as a string: a bare word in lower case
-- (ABC passes 'abc'), a quoted name, a string or a number as written. So a
-- bare word comes out in lower case, and the rest as written.
CREATE TRIGGER t1 AFTER INSERT ON t FOR EACH ROW EXECUTE FUNCTION f(ABC, Mixed_Case, "Quoted", 'It''s', 1.5, 42, SELECT, "x""y", U&"\0041");
CREATE TRIGGER t2 AFTER INSERT ON t FOR EACH ROW EXECUTE FUNCTION f(abc);
CREATE TRIGGER t3 AFTER INSERT ON t FOR EACH ROW EXECUTE FUNCTION f(AbC);
