select 'MySchema.MyTable'::REGCLASS, '"Foo".bar' :: regclass, 'my table'::regclass, 'a.' :: regclass;
