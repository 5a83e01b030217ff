-- expression items keep their brackets; calls need none
create statistics s on (a + b), lower(c), d, (date_trunc('day', e)) from t;
create statistics s (mcv) on a, b
from orders o join customers c on c.id = o.customer_id; -- a join is laid out as in a query
create statistics s on a, b from only t;
