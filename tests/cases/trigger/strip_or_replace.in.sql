create or replace trigger t instead of insert on v referencing new table as n for each statement execute function f(42);
