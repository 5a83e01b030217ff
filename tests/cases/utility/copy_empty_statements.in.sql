-- Empty statements after the command on its line go, as they do without a
-- comment after them.
COPY t (a, b) FROM STDIN; ; -- trailing
1	2
\.
COPY t FROM STDIN /* a */ ; /* b */ ; /* c */
3
\.
