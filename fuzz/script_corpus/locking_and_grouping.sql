select a from t for update;
select a from t for update nowait;
select a from t for no key update skip locked;
select a from t for key share of t;
select a from t for update of t, u nowait;
select a from t group by grouping sets ((a), b);
select a from t group by grouping sets (a);
