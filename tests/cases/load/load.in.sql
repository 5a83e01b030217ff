LOAD 'auto_explain';
load	'$libdir/plugins/x';
LOAD
  E'my\\lib';
