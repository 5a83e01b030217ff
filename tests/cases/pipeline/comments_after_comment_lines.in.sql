-- A comment on the line of a statement's end, after comment lines that
-- follow the statement, stays on a line of its own after them.
select 1 -- a
/* b */
; -- c

-- Comment lines after a COMMENT ON, the last spanning lines, keep it
-- apart from the next one.
comment on table t is 'x';
/* after the first,
over two lines */

comment on table u is 'y';
