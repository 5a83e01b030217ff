-- A quoted name that is no plain identifier keeps its quotes.
select a from t order by a fetch first "'" rows only;
