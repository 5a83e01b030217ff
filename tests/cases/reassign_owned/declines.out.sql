REASSIGN OWNED BY s.alice TO bob;

REASSIGN OWNED BY alice TO bob, carol;

REASSIGN OWNED BY alice;

REASSIGN OWNED BY alice, TO bob;
