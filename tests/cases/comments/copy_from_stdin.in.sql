-- The data starts on the line after the command: comments that would
-- follow its last line, or span lines from it, stand before that line.
copy t from stdin /* over
two lines */;
1
\.

copy t from stdin -- on the last line
/* after it */
;
2
\.

copy t from stdin; -- after the semicolon
3
\.
