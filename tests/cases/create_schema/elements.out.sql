create schema		"hr"
			create sequence		"s"
			grant			execute
				on function	"calc" (int4, text)
				to		"app_user";

create schema		"shop"
	authorization	"owner_role"
			create table		"orders" (
							"id"			int4		not null,
							"total"			numeric(10,2)	not null,
							primary key		("id")
						)
			create view		"big_orders"
				as		(
							select			"id",
										"total"
								from		"orders"
								where		"total" > 100
						)
			create index		"orders_total"
				on		"orders" ("total")
			grant			select
				on table	"orders"
				to		"reporting";

-- GRANT of WITH GRANT OPTION, CREATE or GRANT as a label, in brackets or
-- quoted: none of them starts an element
create schema		"s"
			grant			select
				on table	"t"
				to		"u"
				with		grant option;

create schema		"s"
			create view		"v"
				as		(
							select			1 "create",
										2 "grant",
										"Create"
								from		"t"
						)
			create table		"grant" (
							"create"		int4		null,
							check			("create" > 0)
						);
