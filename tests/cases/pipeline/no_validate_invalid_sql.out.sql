selec 1;

select			1;
