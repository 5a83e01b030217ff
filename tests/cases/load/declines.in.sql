LOAD auto_explain;
LOAD;
LOAD 'a' 'b';
