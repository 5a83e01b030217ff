insert into t (a) select a from s returning a;

insert into t (a) values (1) returning a;

values (1);

insert into t default values;

insert into t (a, b) values (1, 2), (3, 4);

insert into t (select a from s) returning a;

update t set a = 1 where b = 2;

update t set (a, b) = (1, 2), c = (3) from u where t.id = u.id;

delete from t where a = 1;

delete from t using u where t.a = u.a returning *;
