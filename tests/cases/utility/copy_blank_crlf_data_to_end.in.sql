copy u from stdin;

 
