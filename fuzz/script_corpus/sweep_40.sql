merge into t using (select * from s) as src on t.id = src.id when matched and src.del then delete when not matched then insert values (src.id);
