create trigger t /* name */ after insert -- first
 or update of a, -- col a
 b on x for each row execute function f('a' /* one */, 2 -- two
);
