-- psql reads a plain variable's value as text of the statement where it
-- stands: a value that leaves a string or a comment open goes on in the
-- script, and what psql reads so is kept as written.
create table		"t" (
				"a"			text		null
			);

\set v '''abc'

insert into t select :v as q;
insert  into t select   1 as x';

\set c '1 --'

select :c, 2 as b
;

select			"a"
	from		"t";

-- Quoted, the variable is a string: the statements are laid out.
select :'v' as   q;

select			1;

-- The server's last error may hold any text: from where a statement
-- reads it plainly, psql's cut is unknown to the end of the script.
do $$
begin
	raise exception '''abc';
end
$$;

select			1 "y";

select :LAST_ERROR_MESSAGE as m;
select   1 as x';
select    2;
