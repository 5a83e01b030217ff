SELECT (x::int4)::text FROM t;

SELECT ((a::float4)::float8 + 1)::numeric(10,2), b::bool FROM t;

SELECT (coalesce(a::int8, 0))::text FROM t;
