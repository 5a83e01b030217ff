select e'\n', U&'d\0061t\+000061', b'101', x'ff';
