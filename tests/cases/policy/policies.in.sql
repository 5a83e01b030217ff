CREATE POLICY tenant_read ON app.orders AS RESTRICTIVE FOR SELECT TO reader, PUBLIC USING (true);

ALTER POLICY tenant_read ON app.orders RENAME TO tenant_select;

-- every clause, in the grammar's order
create policy tenant_write on orders as permissive for update to current_user
    using (tenant_id = current_setting('app.tenant')::int) with check (tenant_id = current_setting('app.tenant')::int and not locked);

-- no clauses
CREATE POLICY p ON t;

-- a subquery keeps its brackets inside the clause's; a redundant pair goes
CREATE POLICY own ON docs FOR DELETE USING ((SELECT owner FROM users WHERE id = docs.user_id) = current_user);
CREATE POLICY member ON docs FOR INSERT WITH CHECK ((SELECT true));
CREATE POLICY plain ON docs USING ((a = b));

-- names that merely begin like a query word are column names
CREATE POLICY names ON docs USING ((selected = 1)) WITH CHECK ((values_id > 0));
CREATE POLICY quoted ON docs USING (("select" = 1));

ALTER POLICY p ON t TO app_user, "Admins" USING (visible) WITH CHECK (visible);
ALTER POLICY p ON t WITH CHECK (true);
