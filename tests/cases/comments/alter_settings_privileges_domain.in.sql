ALTER DEFAULT PRIVILEGES -- owner
  FOR ROLE admin /* who */ IN SCHEMA app
  GRANT SELECT, -- read
  INSERT ON TABLES TO reader;
ALTER ROLE bob -- the user
  SET work_mem /* mem */ = '64MB'; -- trailing
ALTER DOMAIN zip -- the domain
  SET DEFAULT /* d */ '0';
