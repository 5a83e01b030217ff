-- Blanks around a dot: s(tilm t wt;
select td.  isnull. t . f isnull and t.e;
