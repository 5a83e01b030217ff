DROP   TABLE
   IF EXISTS  t ,
 u  CASCADE ;
GRANT  select ON t TO  r
