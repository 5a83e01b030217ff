do -- keep me
$$
begin
  perform 1;
end
$$;

do $$
begin
  perform 2;
end
$$ /* keep me */;

do language plpgsql -- the language
$$
begin
  perform 3;
end
$$;

do /* a block comment
over two lines */ $$
begin
  perform 4;
end
$$;

do $$
begin
  perform 5;
end
$$ -- before the language
language plpgsql;

do
-- on a line of its own
language sql $$ select 6 $$;

do language plperl $$ print 7 $$ -- a body kept as written
;

-- The body is written as a string continued on the next line.
DO -- before the body
 'BEGIN'
' NULL; END';
