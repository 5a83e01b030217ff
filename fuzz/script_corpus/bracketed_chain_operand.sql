select re (a. b) = (1, 2);
select (a .jb . c) = 1+ (x.y ). z%(t)*f;
