-- A cast after a user-defined prefix operator is written as a typed
-- literal, which reads back as the same operand.
SELECT ` 'x'::varchar, `varchar 'x', ` int4 '1', ` a, a ` b;
