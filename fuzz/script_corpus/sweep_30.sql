select * from json_table('{"a":1}', '$' columns (a int path '$.a')) jt;
