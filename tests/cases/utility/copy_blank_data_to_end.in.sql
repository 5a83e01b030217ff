create table u (a text);
copy u from stdin;

 

