-- An operand of another operator class is bracketed; with a bracket inside
-- it, the bracket is laid out as a block.
select (a.jb.c) = 1 + (x.y).z % (t) * f;
select 1 + a % b * c from t;
