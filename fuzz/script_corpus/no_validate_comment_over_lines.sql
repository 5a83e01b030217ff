select :v /* a
b */ + 1, x::double precision;
