WITH RECURSIVE tree (id, parent) AS (SELECT id, parent FROM nodes UNION ALL SELECT n.id, n.parent FROM nodes n JOIN tree t ON n.parent = t.id) SEARCH BREADTH FIRST BY id, parent SET ord CYCLE id SET is_cycle TO true DEFAULT false USING path SELECT * FROM tree ORDER BY ord;
with recursive r (n) as (select 1 union all select n + 1 from r) cycle n set seen using trail select n from r;
