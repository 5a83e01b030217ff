select a, /* a comment over
two lines */ b -- stays
from t;

declare c cursor for select a, -- its line ends inside the string
 'x
y' from t;
