LISTEN chan;
LISTEN "Mixed Chan";
NOTIFY chan, 'done';
NOTIFY chan;
UNLISTEN *;
UNLISTEN chan;
