select m t where a  - -`1;
