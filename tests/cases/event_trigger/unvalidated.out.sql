-- A filter that begins with AND is read as one.
create event trigger	"t"
	on		ddl_command_start
		and	tag in ('A')
		execute	function "f" ();

-- An empty value list stays an empty bracket pair.
create event trigger	"t"
	on		ddl_command_start
	when		tag in ()
		execute	function "f" ();

-- Shapes that are not modelled are kept as written: a qualified name, a
-- value that is no string, a filter without IN, a function with arguments,
-- tokens after the call, no EXECUTE.
CREATE EVENT TRIGGER s.t ON ddl_command_start EXECUTE FUNCTION f();

CREATE EVENT TRIGGER t ON ddl_command_start WHEN tag IN (1) EXECUTE FUNCTION f();

CREATE EVENT TRIGGER t ON ddl_command_start WHEN tag ('A') EXECUTE FUNCTION f();

CREATE EVENT TRIGGER t ON ddl_command_start EXECUTE FUNCTION f(1);

CREATE EVENT TRIGGER t ON ddl_command_start EXECUTE FUNCTION f() junk;

CREATE EVENT TRIGGER t ON ddl_command_start WHEN tag IN ('A');
