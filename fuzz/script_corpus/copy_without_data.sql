COPY t (a, b) FROM STDIN WITH (FORMAT text);	; ;
