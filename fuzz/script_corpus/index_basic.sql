CREATE INDEX ON orders (customer_id);
CREATE UNIQUE INDEX orders_ref_key ON public.orders USING btree (ref);
create index concurrently if not exists Orders_Day on orders (created_at desc nulls last, id);
create index value on t (a)
