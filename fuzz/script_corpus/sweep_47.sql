select 'a'
'b' as c;
