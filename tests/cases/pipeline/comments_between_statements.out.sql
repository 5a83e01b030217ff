select			1; -- after one

select			2;
-- attached to two

-- before three
/* block
   comment */
select			3;

select			4; -- end of four
-- end of script
