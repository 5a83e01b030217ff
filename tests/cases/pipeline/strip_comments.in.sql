-- heading
select 1; -- trailing
/* before two */ select /* inside */ 2;
