;

;

select 1;

;

;
