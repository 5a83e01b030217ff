from where ( with function copy 'it''s' and = function do on and escape 'it''s' union ; select e'\n' <> text :: \set x 1
 <> / " :'n' create into or function returns , end order null \set x 1
 with int --c
 1 as not x'ff' language not t text set e'\n' . escape $1 or ( from int 1e5 /* $$body$$ 1e5 
 table - . 'x' , set join not group end like --c
 atomic "Q" ] like b t or [ text into like   limit table on * by set <> \set x 1
 [ . by b [ - values 1 $$body$$ $$ = on do \set x 1
 case 1e5 do on group [ [ a join and $$ = all limit language or - into where group $1 order end escape   ( do not limit + b select returns stdin $1 :'n' b /* 1e5 values null or + a then   , / [ limit group values 2.5 begin then ( union $1 as copy \set x 1
 ' null function when ' stdin all case   , sql --c
 as on function " join group then table table :v join like join do language values "Q" $$body$$ int case 'it''s' 'it''s' :'n' + end from * text table 2.5 - /* 1 * union table when :'n' as all :v \set x 1
 $1 /* --c
 function escape with \set x 1
 copy case * begin * b * returns int \set x 1
 from atomic --c
 language sql on b set e'\n' language $$ and :v into and $$body$$ on copy 1e5 "Q" * null t begin values "Q" text with /*c*/ and + t ) b case 1e5 1 - end /* [ set :'n' $$body$$ --c
 or as update   into <> b 'it''s' $$body$$ on table with null $a$ from union table ] set [ 1e5 " /* from --c
 'it''s' 2.5 text like [ text and then not $$ ) then a group b with select text not language $$ all --c
 a " null 