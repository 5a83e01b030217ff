REASSIGN OWNED BY alice, CURRENT_USER TO bob;
REASSIGN OWNED BY "Alice" TO SESSION_USER;
reassign owned by a, b, c to "New Owner";
