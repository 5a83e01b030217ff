select 1 --x
/*y*/
; /*z*/
select 2;
