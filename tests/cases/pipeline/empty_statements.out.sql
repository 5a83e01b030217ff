;

;

select			1;

;

;
