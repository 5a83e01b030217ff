;
;
select 1;;

;