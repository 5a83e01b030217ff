create role		"app_user" with login;

create role		"reporting"
	createdb
	nologin
	connection limit
			5
	in role		"analysts",
			"auditors";

-- attributes in any order come out in one order
create role		"deployer"
	superuser
	createrole
	noinherit
	login
	password	'md5abc'
	valid until	'2030-01-01'
	in group	"staff"
	in role		"admins"
	role		"alice",
			"bob"
	admin		"ops",
			"sre";

-- no attributes, one attribute on the head line, one list on its own lines
create user		"u";

create user		"reader" in role "readers";

create group		"analysts"
	role		"ann",
			"al";

-- WITH stays after the name wherever it stood among the attributes
create role		"batch" with
	nologin
	bypassrls
	connection limit
			-1
	sysid		42;

-- password forms: copied as written
create role		"a" password null;

create role		"b"
	nosuperuser
	encrypted password
			E'it\'s';

create user		"c" with
	noreplication
	password	$$pw$$;

-- role names: quoted, except current_user and its kin and public
create role		"Mixed Case"
	nocreatedb
	nocreaterole;

alter role		current_user with
	password	'x'
	valid until	'infinity';

alter user		session_user nologin;

alter role		"admin"
	inherit
	replication;
