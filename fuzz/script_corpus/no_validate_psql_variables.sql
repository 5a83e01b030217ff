select :v, :'name', :"id", :{?x}, a[1:n], a[:n], array[:v] from :"s".t join :tbl on :x = 1 where c in (:'a') limit :n;
