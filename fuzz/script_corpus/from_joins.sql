SELECT a.id, b.label FROM a INNER JOIN b ON a.id = b.id LEFT OUTER JOIN c USING (id, ts) CROSS JOIN d;

select * from (a join b on a.x = b.x) join c on c.y = a.y and c.z = b.z;

select * from (a join b on a.x = b.x) as j, c;

select * from a natural left join b where a.k = 1;

select * from s.t join u on u.k = t.k full join v using (k);
