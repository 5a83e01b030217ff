COMMENT ON TRIGGER audit ON public.orders IS 'trigger';
COMMENT ON RULE "R1" ON t IS 'rule';
COMMENT ON POLICY p ON t IS 'policy';
COMMENT ON CONSTRAINT pk ON orders IS 'primary key';
COMMENT ON CONSTRAINT positive ON DOMAIN posint IS 'check';
