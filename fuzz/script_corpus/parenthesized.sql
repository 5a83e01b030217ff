(SELECT a FROM t);

(SELECT a FROM t) ORDER BY a;

((select 1));
