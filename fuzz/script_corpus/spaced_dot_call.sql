select wt *t .fhere ((1, 2), (3, 4));
