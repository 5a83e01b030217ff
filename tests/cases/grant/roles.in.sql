GRANT admins TO bob WITH ADMIN OPTION GRANTED BY CURRENT_USER;
GRANT admins, "Auditors" TO bob, Public;
GRANT a TO b WITH INHERIT TRUE, SET FALSE;
grant a to b with admin true, inherit false, set true granted by "Boss";
REVOKE ADMIN OPTION FOR admins FROM bob CASCADE;
REVOKE INHERIT OPTION FOR a FROM b;
REVOKE SET OPTION FOR a FROM b GRANTED BY c;
revoke a, b from c restrict;
