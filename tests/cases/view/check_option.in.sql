create view v as select a from t with cascaded check option;

CREATE VIEW v AS SELECT a FROM t WITH LOCAL CHECK OPTION;

create view v as select a from t with check option;

-- Words of a trailer inside a quoted name, a string or a comment belong to
-- the query: no trailer is found there, none is lost.
create view v as select 1 as "a with check option";
create view v as select 'with local check option' as a;
create view v as select 1 as a /* with cascaded check option */;
create view v as select 1 as "with check option" with check option;
