-- psql counts the END of t.end as the end of the BEGIN block: it sends the
-- definition up to the ";" after "from t", which the server refuses.
create function f() returns int language sql begin atomic select t.end from t; end;
select 2;
