#!/usr/bin/env python3
"""Writes src/pg/raw_fields.inc: for every node type of PostgreSQL's parse
trees, the fields that hold other nodes; and src/pg/raw_tree.inc: for every
node type that libpg_query's JSON output writes, every member it writes,
with its category, and the names of the values of every enum type a member
has.

The keyword-name pass walks libpg_query's raw parse tree for the names it
may quote, and has to reach every node that libpg_query's JSON output would
show. PostgreSQL builds its own copy, equal and output functions from the
same struct definitions; this script reads them from the installed headers
(nodes/parsenodes.h, nodes/primnodes.h, nodes/value.h) so that no field is
missed by hand. Run it again only when moving to a newer libpg_query:

    scripts/gen_raw_fields.py build/_deps/pg_query/usr/include/pg_query/postgres

The tree walk builds a statement's tree from raw_tree.inc, and what it
builds must be what libpg_query's JSON shows, member for member: the tests
hold the two together on every golden input and the corpus.
"""
import re
import sys

root = sys.argv[1]
out = sys.argv[2] if len(sys.argv) > 2 else "src/pg/raw_fields.inc"
tree_out = sys.argv[3] if len(sys.argv) > 3 else "src/pg/raw_tree.inc"
headers = ["nodes/parsenodes.h", "nodes/primnodes.h", "nodes/value.h"]

with open(f"{root}/nodes/nodetags.h") as f:
    tags = set(re.findall(r"\bT_(\w+)\s*=", f.read()))


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def strip_attrs(text):
    # pg_node_attr(...) may hold nested brackets.
    while True:
        m = re.search(r"pg_node_attr\s*\(", text)
        if not m:
            return text
        depth, i = 1, m.end()
        while depth:
            depth += {"(": 1, ")": -1}.get(text[i], 0)
            i += 1
        text = text[: m.start()] + text[i:]


structs = {}
enums = {}  # enum type -> its value names, in order
aliases = {}  # node type -> the struct it is a typedef of
for header in headers + ["nodes/nodes.h", "nodes/lockoptions.h"]:
    with open(f"{root}/{header}") as f:
        text = strip_attrs(strip_comments(f.read()))
    # "typedef struct X {...} X;" and "struct X {...};" (typedef'd apart).
    for m in re.finditer(r"(?:typedef\s+)?struct\s+(\w+)\s*\{([^{}]*)\}\s*(\w*)\s*;", text):
        name, body = m.group(3) or m.group(1), m.group(2)
        members = [s.strip() for s in body.split(";") if s.strip()]
        if header in headers:
            structs[name] = members
    for m in re.finditer(r"typedef\s+enum\s+(\w+)\s*\{([^{}]*)\}\s*(\w+)\s*;", text):
        values = []
        for item in m.group(2).split(","):
            em = re.match(r"^\s*(\w+)\s*(?:=\s*(.*?))?\s*$", item, flags=re.S)
            if not em:
                continue
            # A second name for a value already named is left out: a switch
            # over the values takes each once.
            if em.group(2) is not None and em.group(2).strip() in values:
                continue
            values.append(em.group(1))
        enums[m.group(3)] = values
    if header in headers:
        # "typedef OpExpr DistinctExpr;": a node type of the same members.
        for m in re.finditer(r"typedef\s+(\w+)\s+(\w+)\s*;", text):
            if m.group(1) in structs and m.group(2) in tags:
                aliases[m.group(2)] = m.group(1)

# A node type: a struct whose first member is its tag, or another node type
# that it extends (Expr xpr, CreateStmt base), whose fields it then has too.
nodes = {}  # name -> (prefix of the inherited fields, base type, own members)
changed = True
while changed:
    changed = False
    for name, members in structs.items():
        if name in nodes or not members:
            continue
        first = members[0].split()
        if first == ["NodeTag", "type"]:
            nodes[name] = ("", None, members[1:])
            changed = True
        elif len(first) == 2 and first[0] in nodes:
            nodes[name] = (first[1] + ".", first[0], members[1:])
            changed = True

pointer_types = set(nodes) | {"Node", "List", "Expr"}


def own_fields(members):
    fields = []
    for member in members:
        m = re.match(r"^(?:const\s+)?(?:struct\s+)?(\w+)\s+(.*)$", member, flags=re.S)
        if not m:
            continue
        base, declarators = m.group(1), m.group(2)
        for d in declarators.split(","):
            d = d.strip()
            dm = re.match(r"^\*\s*(\w+)$", d)
            if dm and base in pointer_types:
                fields.append(dm.group(1))
            elif "*" in d and base in pointer_types:
                sys.exit(f"cannot read member {member!r}")
    return fields


fields_of = {name: own_fields(nodes[name][2]) for name in nodes}


def all_fields(name):
    prefix, base_type, _ = nodes[name]
    inherited = [prefix + field for field in all_fields(base_type)] if base_type else []
    return inherited + fields_of[name]


lines = [(name, all_fields(name)) for name in sorted(nodes) if name in tags and name not in ("List", "Expr")]

with open(out, "w") as f:
    f.write("/* Generated by scripts/gen_raw_fields.py from PostgreSQL's node headers:\n"
            " * for each node type, NODE_BEGIN(type), FIELD(type, member) for each\n"
            " * member that holds nodes, NODE_END(type). Do not edit. */\n")
    for name, fields in lines:
        f.write(f"NODE_BEGIN({name})\n")
        for field in fields:
            f.write(f"FIELD({name}, {field})\n")
        f.write(f"NODE_END({name})\n")


# The members of every node type as libpg_query's JSON output writes them.
# Its writer leaves out a few members, all of them filled in after parse
# analysis (by the planner or the rewriter), and the Const node, which no
# parse of text holds.
NOT_WRITTEN_NODES = {"Const"}
NOT_WRITTEN_MEMBERS = {
    ("Aggref", "aggtranstype"), ("Aggref", "aggpresorted"), ("GroupingFunc", "cols"),
    ("JsonTablePath", "value"), ("OpExpr", "opfuncid"), ("DistinctExpr", "opfuncid"), ("NullIfExpr", "opfuncid"),
    ("Query", "queryId"), ("ScalarArrayOpExpr", "opfuncid"), ("ScalarArrayOpExpr", "hashfuncid"),
    ("ScalarArrayOpExpr", "negfuncid"), ("TableFunc", "plan"), ("Var", "varnosyn"), ("Var", "varattnosyn"),
}
INTEGER_TYPES = {"int", "int16", "int32", "long", "uint32", "uint64", "bits32", "Oid", "Index", "AttrNumber",
                 "SubTransactionId", "RelFileNumber", "AclMode"}
FLOAT_TYPES = {"double", "Cost", "Cardinality", "Selectivity"}
# A node type that only other node types extend (an abstract plan): a member
# of it holds one of those, written with its kind as a Node member is.
abstract = {name for name, (_, _, members) in nodes.items() if not members}


def tree_members(name):
    prefix, base_type, members = nodes[aliases.get(name, name)]
    found = []
    # Expr and the abstract plan types have no members of their own.
    if base_type is not None and base_type != "Expr" and base_type not in abstract:
        found.append(f"TREE_EMBEDDED({name}, {prefix[:-1]}, {base_type})")
    for member in members:
        if member.startswith("union "):
            found.append(f"TREE_VALUE({name}, {member.split()[-1]})")
            continue
        m = re.match(r"^(?:const\s+)?(?:struct\s+)?(\w+)\s+(.*)$", member, flags=re.S)
        if not m:
            sys.exit(f"cannot read member {member!r} of {name}")
        base, declarators = m.group(1), m.group(2)
        for d in declarators.split(","):
            d = d.strip()
            field = d.lstrip("*").strip()
            if not re.match(r"^\w+$", field):
                sys.exit(f"cannot read member {member!r} of {name}")
            if (name, field) in NOT_WRITTEN_MEMBERS:
                continue
            if d.startswith("*"):
                if base == "List":
                    kind = "TREE_LIST"
                elif base in ("Node", "Expr") or base in abstract:
                    kind = "TREE_NODE"
                elif base in nodes:
                    kind = "TREE_TYPED"
                elif base == "char":
                    kind = "TREE_STRING"
                elif base == "Bitmapset":
                    kind = "TREE_BITMAPSET"
                else:
                    sys.exit(f"no category for member {member!r} of {name}")
            elif base == "ParseLoc" or field == "location":
                kind = "TREE_LOCATION"
            elif base == "bool":
                kind = "TREE_BOOL"
            elif base == "char":
                kind = "TREE_CHAR"
            elif base in INTEGER_TYPES:
                kind = "TREE_INTEGER"
            elif base in FLOAT_TYPES:
                kind = "TREE_FLOAT"
            elif base in enums:
                found.append(f"TREE_ENUM({name}, {field}, {base})")
                continue
            else:
                sys.exit(f"no category for member {member!r} of {name}")
            found.append(f"{kind}({name}, {field})")
    return found


tree_nodes = [name for name in sorted(set(nodes) | set(aliases)) if name in tags and name not in ("List", "Expr")
              and name not in NOT_WRITTEN_NODES]
tree_lines = [(name, tree_members(name)) for name in tree_nodes]
used_enums = sorted({line.split(", ")[-1][:-1] for _, found in tree_lines for line in found
                     if line.startswith("TREE_ENUM(")})

with open(tree_out, "w") as f:
    f.write("/* Generated by scripts/gen_raw_fields.py from PostgreSQL's node headers:\n"
            " * for each node type that libpg_query's JSON output writes,\n"
            " * TREE_BEGIN(type), then each member it writes, in order, as\n"
            " *   TREE_NODE(type, member)       a Node or Expr pointer\n"
            " *   TREE_TYPED(type, member)      a pointer to a node of a declared type\n"
            " *   TREE_LIST(type, member)       a List of nodes\n"
            " *   TREE_EMBEDDED(type, member, base)  the node type it extends\n"
            " *   TREE_VALUE(type, member)      A_Const's value\n"
            " *   TREE_STRING(type, member)     a C string\n"
            " *   TREE_CHAR(type, member)       a char\n"
            " *   TREE_INTEGER(type, member)    an integer of any width\n"
            " *   TREE_BOOL(type, member)\n"
            " *   TREE_FLOAT(type, member)      a double\n"
            " *   TREE_ENUM(type, member, enum)\n"
            " *   TREE_BITMAPSET(type, member)\n"
            " *   TREE_LOCATION(type, member)   a location in the text\n"
            " * then TREE_END(type). After them, for every enum type of a member,\n"
            " * ENUM_BEGIN(enum), ENUM_VALUE(enum, name) for each value, ENUM_END(enum).\n"
            " * Do not edit. */\n")
    for name, found in tree_lines:
        f.write(f"TREE_BEGIN({name})\n")
        for line in found:
            f.write(line + "\n")
        f.write(f"TREE_END({name})\n")
    for name in used_enums:
        f.write(f"ENUM_BEGIN({name})\n")
        for value in enums[name]:
            f.write(f"ENUM_VALUE({name}, {value})\n")
        f.write(f"ENUM_END({name})\n")
