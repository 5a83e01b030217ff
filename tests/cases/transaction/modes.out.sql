begin;

begin work;

start transaction;

begin			isolation level serializable;

start transaction	isolation level serializable,
			read only,
			not deferrable;

begin			isolation level read committed
			read write;

begin work		read only
			deferrable;

begin transaction	isolation level repeatable read,
			read write,
			not deferrable,
			deferrable;

start transaction	isolation level read uncommitted;

set session characteristics as transaction
			isolation level repeatable read,
			read only;

set transaction		isolation level serializable
			read only;

set local transaction isolation level read committed, read only;

set session transaction read only;

set transaction		snapshot '00000003-0000001B-1';

set transaction		snapshot 'a not
read only';

commit;

commit work;

commit and chain;

end transaction;

rollback and no chain;

abort;

rollback;
