-- A user-defined or qualified type before a string constant is a typed literal.
values (1, a - b * j 'a'), (2, "Money" '1.00' + s.amount '2');
-- Any operator may be a prefix operator.
select a - -@* -@ "b" from t;
-- TABLE with the descendants star.
table t *;
