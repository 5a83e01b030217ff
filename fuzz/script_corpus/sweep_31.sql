select xmlelement(name foo, xmlattributes(1 as bar), 'x');
