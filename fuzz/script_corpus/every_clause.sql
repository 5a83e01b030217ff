WITH totals AS (SELECT customer_id, sum(amount) AS total FROM orders GROUP BY customer_id)
SELECT DISTINCT c.id, c.name,
       (SELECT max(o.placed_at) FROM orders o WHERE o.customer_id = c.id) AS last_order,
       sum(t.total) OVER w AS running
INTO TEMP report
FROM customers c
JOIN totals t ON c.id = t.customer_id
LEFT JOIN (SELECT id FROM vip WHERE since < now()) v ON v.id = c.id
WHERE c.active AND c.id IN (SELECT customer_id FROM flagged WHERE reason <> 'test')
GROUP BY c.id, c.name, t.total
HAVING sum(t.total) > 100 OR count(*) > 3
WINDOW w AS (PARTITION BY c.region ORDER BY c.id)
ORDER BY c.name, 1
LIMIT 10 OFFSET 5;

select a.id from accounts a, (select 1 as x) s where a.id > s.x order by a.id offset 5 fetch first 10 rows only for update of a skip locked;
