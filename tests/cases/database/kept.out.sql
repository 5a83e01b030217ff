-- a signed value is not one token: the statement is kept as written
CREATE DATABASE d CONNECTION LIMIT -1   ;

-- the same sign in ALTER DATABASE is left to the generic layout
alter database		"d"
	connection limit
			-1;
