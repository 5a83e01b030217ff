-- A schema named by a keyword of the tokenizer is not read as a name
CREATE PUBLICATION p FOR TABLES IN SCHEMA value;
