-- A comment on its own line that lands right below a trailing comment
-- joins it, as it would on the next run.
select a * -- c1
-d
-- c3
- e;

select a * /* c1 */
-d
-- c3
- e;
