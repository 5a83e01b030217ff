select * from "Weird Table" as "T" where "T"."Col" = 1;
