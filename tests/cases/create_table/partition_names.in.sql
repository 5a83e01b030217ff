-- Blanks around the dots of a name change nothing: both statements come out
-- alike.
CREATE TABLE A.B PARTITION OF A.C FOR VALUES IN (1);
CREATE TABLE A . B PARTITION OF A . C FOR VALUES IN (1);
CREATE TABLE s . p PARTITION OF s . parent (a NOT NULL) FOR VALUES FROM (1) TO (2);
