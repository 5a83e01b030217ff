/*
 * Pins the exact text that the table constraint formatters produce, from whole element texts down
 * to the helpers that split off a parenthesised list. Most tests walk a table of inputs and
 * expected layouts, turn the expected side into real tabs and line feeds with shown(), and compare
 * whole strings, so a single tab too many fails. A constraint is expected in two shapes: at the
 * column of a table element, and deeper, from eight tabs on, once a constraint name stands before
 * it. Inputs without a layout must come back as text, some of them with a warning, or as nullopt
 * from the narrower functions.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/report.hpp"
#include "sql_ddl/foreign_keys.hpp"
#include "sql_ddl/table_constraints.hpp"
#include "tab_notation.hpp"

namespace {

using namespace braxwell;
using namespace braxwell::sql_ddl;

using braxwell::testing::shown;

// An aggregate whose order matters: the tables fill it by position and the loops unpack it with
// structured bindings. Both pointers refer to string literals, so nothing has to own them.
struct Case {
    const char* input;
    const char* expected;  // in the notation of shown()
};

// Each constraint text as the element list hands it over, and the text of
// its line after the line's four TABs.
TEST(TableConstraintText, KeyAndCheckLines) {
    // The tab counts follow from tab stops of eight columns. The line's own four tabs end at
    // column 32; "unique" ends at 38 and needs three tabs to reach 56, "primary key" ends at 43
    // and needs two. The closing parenthesis of a broken list stands after seven tabs, also column
    // 56, and its items one stop further. A list of one item stays on its line. Index clauses
    // start a new line after five tabs, while words such as "deferrable" follow on the same line.
    const Case cases[] = {
        {"PRIMARY KEY (id)", R"(primary key⇥⇥("id"))"},
        {"primary key (a, b)", R"(primary key⇥⇥(↵⇥⇥⇥⇥⇥⇥⇥⇥"a",↵⇥⇥⇥⇥⇥⇥⇥⇥"b"↵⇥⇥⇥⇥⇥⇥⇥))"},
        {"primary key(id)", R"(primary key⇥⇥("id"))"},
        {"UNIQUE NULLS NOT DISTINCT (email)", R"(unique⇥⇥⇥nulls not distinct ("email"))"},
        {"unique nulls distinct (a, b)", R"(unique⇥⇥⇥nulls distinct (↵⇥⇥⇥⇥⇥⇥⇥⇥"a",↵⇥⇥⇥⇥⇥⇥⇥⇥"b"↵⇥⇥⇥⇥⇥⇥⇥))"},
        {R"(unique ("Email"))", R"(unique⇥⇥⇥("Email"))"},
        {"unique (Email)", R"(unique⇥⇥⇥("email"))"},
        {R"(unique ("a""b", c))", R"(unique⇥⇥⇥(↵⇥⇥⇥⇥⇥⇥⇥⇥"a""b",↵⇥⇥⇥⇥⇥⇥⇥⇥"c"↵⇥⇥⇥⇥⇥⇥⇥))"},
        {"unique ()", "unique⇥⇥⇥()"},
        {"UNIQUE (a) DEFERRABLE INITIALLY DEFERRED", R"(unique⇥⇥⇥("a") deferrable initially deferred)"},
        {"unique (a, b) include (c)", R"(unique⇥⇥⇥(↵⇥⇥⇥⇥⇥⇥⇥⇥"a",↵⇥⇥⇥⇥⇥⇥⇥⇥"b"↵⇥⇥⇥⇥⇥⇥⇥)↵⇥⇥⇥⇥⇥include⇥⇥("c"))"},
        {"primary key (id) include (a, b) with (fillfactor=70) using index tablespace ts deferrable",
         R"(primary key⇥⇥("id")↵⇥⇥⇥⇥⇥include⇥⇥(↵⇥⇥⇥⇥⇥⇥⇥⇥"a",↵⇥⇥⇥⇥⇥⇥⇥⇥"b"↵⇥⇥⇥⇥⇥⇥⇥))"
         R"(↵⇥⇥⇥⇥⇥with⇥⇥("fillfactor" = 70)↵⇥⇥⇥⇥⇥using index tablespace↵⇥⇥⇥⇥⇥⇥⇥"ts" deferrable)"},
        {"CHECK (price > 0) NO INHERIT", R"(check⇥⇥⇥("price" > 0) no inherit)"},
        {"check(a > 0)", R"(check⇥⇥⇥("a" > 0))"},
        {"CHECK ((a > 0))", R"(check⇥⇥⇥("a" > 0))"},
        {"check ((a) + (b) > 0) not valid", R"(check⇥⇥⇥("a" + "b" > 0) not valid)"},
        // Without a readable list the text is written whole, in lower case.
        {"check price > 0", "check price > 0"},
        {"unique", "unique"},
        {"PRIMARY KEY (a", "primary key (a"},
    };
    for (const auto& [input, expected] : cases) {
        // The init capture makes an ordinary variable of the structured binding, which not every
        // compiler lets a lambda capture directly.
        auto [text, warnings] = collect_warnings([&, in = input] { return format_table_constraint_text(in); });
        EXPECT_EQ(text, shown(expected)) << input;
        // Holds for the unreadable lists at the end of the table too: a bare "unique" or an
        // unclosed "primary key (a" is lowered without a warning.
        EXPECT_TRUE(warnings.empty()) << input;
    }
}

// Lowering a text that no layout reads must not change what it means:
// string literals, quoted names and letters outside ASCII keep their case.
TEST(TableConstraintText, TextWithoutListKeepsQuotedNamesAndLiterals) {
    // The CHECK leaves its parenthesis open, which is what sends it down the path without a
    // layout; its 'X' must survive the lowering of the keyword before it.
    const Case cases[] = {
        {R"(UNIQUE USING INDEX "MyIdx")", R"(unique using index "MyIdx")"},
        {R"(PRIMARY KEY USING INDEX Ärger)", R"(primary key using index Ärger)"},
        {"CHECK (a = 'X'", "check (a = 'X'"},
    };
    // Compared without shown(), since these texts stay on one line and hold none of its marks.
    for (const auto& [input, expected] : cases) EXPECT_EQ(format_table_constraint_text(input), expected) << input;
}

TEST(TableConstraintText, HandsOverToTheOtherRenderers) {
    // The first words of the text decide the renderer. After a constraint name the body moves to
    // its own line at eight tabs, where CHECK is followed by one space instead of tabs. A foreign
    // key keeps its tabs there: "foreign key" ends at column 75 and two tabs lead to 88, and
    // "references", begun after nine tabs, ends at 82 and reaches 88 with one.
    const Case cases[] = {
        {"CONSTRAINT positive CHECK (a > 0)", R"(constraint⇥⇥"positive"↵⇥⇥⇥⇥⇥⇥⇥⇥check ("a" > 0))"},
        {"foreign key (a) references t (b)", R"(foreign key⇥⇥("a")↵⇥⇥⇥⇥⇥references⇥"t" ("b"))"},
        {"FOREIGN KEY (a, b) REFERENCES s.t ON DELETE CASCADE",
         R"(foreign key⇥⇥(↵⇥⇥⇥⇥⇥⇥⇥⇥"a",↵⇥⇥⇥⇥⇥⇥⇥⇥"b"↵⇥⇥⇥⇥⇥⇥⇥)↵⇥⇥⇥⇥⇥references⇥"s"."t"↵⇥⇥⇥⇥⇥on delete⇥cascade)"},
        // A hoisted REFERENCES clause, as the column parser writes it.
        {R"(constraint "fk" foreign key ("b") references "t" ("id") on delete set null)",
         R"(constraint⇥⇥"fk"↵⇥⇥⇥⇥⇥⇥⇥⇥foreign key⇥⇥("b")↵⇥⇥⇥⇥⇥⇥⇥⇥⇥references⇥"t" ("id"))"
         R"(↵⇥⇥⇥⇥⇥⇥⇥⇥⇥on delete⇥set null)"},
        {"exclude using gist (c with &&)", R"(exclude⇥⇥⇥using "gist" ("c" with &&))"},
        {"like other including all", R"(like⇥⇥⇥"other"↵⇥⇥⇥⇥⇥including⇥all)"},
    };
    for (const auto& [input, expected] : cases) {
        auto [text, warnings] = collect_warnings([&, in = input] { return format_table_constraint_text(in); });
        EXPECT_EQ(text, shown(expected)) << input;
        EXPECT_TRUE(warnings.empty()) << input;
    }
}

// A FOREIGN KEY without REFERENCES after its columns is kept as it stands,
// without warning.
TEST(TableConstraintText, ForeignKeyThatCannotBeLaidOutIsKept) {
    // The first input has a column list but no REFERENCES; the second has REFERENCES but no
    // parentheses around its column, so there is no list to lay out.
    for (const char* input : {"foreign key (a) refs t", "foreign key a references t"}) {
        auto [text, warnings] = collect_warnings([&, in = input] { return format_table_constraint_text(in); });
        EXPECT_EQ(text, input);
        EXPECT_TRUE(warnings.empty()) << input;
    }
}

TEST(TableConstraintText, UnrecognisedTextIsKeptWithAWarning) {
    // Unlike a UNIQUE without a list, these come back untouched: "EXCLUDE USING gist" keeps its
    // capitals. "likes x" shows that a keyword has to match as a whole word.
    for (const char* input : {"check", "exclude using gist", "EXCLUDE USING gist", "likes x", "something else (a)"}) {
        auto [text, warnings] = collect_warnings([&, in = input] { return format_table_constraint_text(in); });
        EXPECT_EQ(text, input);
        // Has to be an ASSERT: with no warning collected, the index below would read past the end
        // of the vector.
        ASSERT_EQ(warnings.size(), 1u) << input;
        EXPECT_EQ(warnings[0].kind, WarningKind::TableConstraint);
        EXPECT_EQ(warnings[0].message, input);
    }
}

TEST(TableConstraintText, SmallHelpers) {
    // The result brings its own leading space, so it can be appended straight after a closing
    // parenthesis; blank input gives an empty string and leaves no trailing space.
    EXPECT_EQ(format_constraint_suffix("NO INHERIT"), " no inherit");
    // A quoted keyword loses its quotes and is lowered, and runs of white space shrink to one
    // space.
    EXPECT_EQ(format_constraint_suffix(R"(  "NOT"  VALID )"), " not valid");
    EXPECT_EQ(format_constraint_suffix(" \t "), "");
    // The word needs white space after it, so neither a bare "like" nor a longer word counts.
    EXPECT_TRUE(starts_with_like("like x"));
    EXPECT_TRUE(starts_with_like("like\tx"));
    EXPECT_FALSE(starts_with_like("like\u00a0x"));  // one word to PostgreSQL
    EXPECT_FALSE(starts_with_like("like"));
    EXPECT_FALSE(starts_with_like("likes x"));
    // Stops at the first character that is not a tab; the tab between a and b stays.
    EXPECT_EQ(strip_leading_tabs("\t\t\ta\tb"), "a\tb");
    EXPECT_EQ(strip_leading_tabs("\t\t"), "");
}

TEST(NamedTableConstraint, Layouts) {
    // A body with a layout goes to the next line at eight tabs, and its index clauses to nine. One
    // without, such as NOT NULL, follows the name after a single space. The name itself is folded
    // like any other: MyName becomes "myname" unless it was quoted.
    const Case cases[] = {
        {"CONSTRAINT c CHECK (a > 0) NO INHERIT", R"(constraint⇥⇥"c"↵⇥⇥⇥⇥⇥⇥⇥⇥check ("a" > 0) no inherit)"},
        {R"(constraint "MyName" check (a > 0))", R"(constraint⇥⇥"MyName"↵⇥⇥⇥⇥⇥⇥⇥⇥check ("a" > 0))"},
        {"constraint MyName check (a > 0)", R"(constraint⇥⇥"myname"↵⇥⇥⇥⇥⇥⇥⇥⇥check ("a" > 0))"},
        {R"(constraint "my name" unique (a))", R"(constraint⇥⇥"my name"↵⇥⇥⇥⇥⇥⇥⇥⇥unique ("a"))"},
        {"CONSTRAINT fk FOREIGN KEY (a) REFERENCES t (b)",
         R"(constraint⇥⇥"fk"↵⇥⇥⇥⇥⇥⇥⇥⇥foreign key⇥⇥("a")↵⇥⇥⇥⇥⇥⇥⇥⇥⇥references⇥"t" ("b"))"},
        {"constraint pk primary key (a, b) include (c)",
         R"(constraint⇥⇥"pk"↵⇥⇥⇥⇥⇥⇥⇥⇥primary key (↵⇥⇥⇥⇥⇥⇥⇥⇥⇥"a",↵⇥⇥⇥⇥⇥⇥⇥⇥⇥"b"↵⇥⇥⇥⇥⇥⇥⇥⇥))"
         R"(↵⇥⇥⇥⇥⇥⇥⇥⇥⇥include ("c"))"},
        {"CONSTRAINT nn NOT NULL a", R"(constraint⇥⇥"nn" not null "a")"},
        // A foreign key that cannot be laid out stays one line after the name.
        {"CONSTRAINT fk FOREIGN KEY a REFERENCES t", R"(constraint⇥⇥"fk" foreign key "a" references "t")"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(format_named_table_constraint(input), shown(expected)) << input;
}

TEST(NamedTableConstraint, Bodies) {
    using Form = ConstraintBody::Form;
    // The form tells how the text joins the constraint name. LaidOut text already carries its
    // eight tabs and needs a line of its own; a Fragment has no indentation and continues the
    // name's line. "check a" is a Fragment because its condition has no parentheses, yet its name
    // is still quoted, while a quoted "check" before a list counts as the keyword.
    const struct {
        const char* body;
        Form form;
        const char* expected;
    } cases[] = {
        {"CHECK (a > 0) NOT VALID", Form::LaidOut, R"(⇥⇥⇥⇥⇥⇥⇥⇥check ("a" > 0) not valid)"},
        {R"("check" (a > 0))", Form::LaidOut, R"(⇥⇥⇥⇥⇥⇥⇥⇥check ("a" > 0))"},
        {"foreign key (a) references t not deferrable not valid", Form::LaidOut,
         R"(⇥⇥⇥⇥⇥⇥⇥⇥foreign key⇥⇥("a")↵⇥⇥⇥⇥⇥⇥⇥⇥⇥references⇥"t"↵⇥⇥⇥⇥⇥⇥⇥⇥⇥not deferrable↵⇥⇥⇥⇥⇥⇥⇥⇥⇥not valid)"},
        {"UNIQUE (a) WITH (fillfactor = 70)", Form::LaidOut,
         R"(⇥⇥⇥⇥⇥⇥⇥⇥unique ("a")↵⇥⇥⇥⇥⇥⇥⇥⇥⇥with ("fillfactor" = 70))"},
        {"exclude using gist (c with &&)", Form::LaidOut, R"(⇥⇥⇥⇥⇥⇥⇥⇥exclude using "gist" ("c" with &&))"},
        {"NOT NULL a", Form::Fragment, R"(not null "a")"},
        {"check a", Form::Fragment, R"(check "a")"},
    };
    for (const auto& c : cases) {
        const ConstraintBody body = format_named_constraint_body(c.body);
        EXPECT_EQ(body.form, c.form) << c.body;
        EXPECT_EQ(body.text, shown(c.expected)) << c.body;
    }
}

TEST(ExcludeConstraint, Layouts) {
    // The access method is treated as a name: gist becomes "gist", and a quoted "GiST" keeps its
    // capitals even with no space before the list. An empty list is still a list, so "exclude ()"
    // gets a layout.
    const Case cases[] = {
        {"EXCLUDE USING gist (room WITH =, during WITH &&)",
         R"(exclude⇥⇥⇥using "gist" (↵⇥⇥⇥⇥⇥⇥⇥⇥"room" with =,↵⇥⇥⇥⇥⇥⇥⇥⇥"during" with &&↵⇥⇥⇥⇥⇥⇥⇥))"},
        {"EXCLUDE (c WITH &&) WHERE (c IS NOT NULL) DEFERRABLE",
         R"(exclude⇥⇥⇥("c" with &&)↵⇥⇥⇥⇥⇥where⇥⇥("c" is not null) deferrable)"},
        {R"(exclude using "GiST"(c with =))", R"(exclude⇥⇥⇥using "GiST" ("c" with =))"},
        {"exclude using btree (c with =) include (d) where (c > 0)",
         R"(exclude⇥⇥⇥using "btree" ("c" with =)↵⇥⇥⇥⇥⇥include⇥⇥("d")↵⇥⇥⇥⇥⇥where⇥⇥("c" > 0))"},
        {"exclude ()", "exclude⇥⇥⇥()"},
    };
    for (const auto& [input, expected] : cases) {
        const auto text = format_exclude_constraint(input);
        // Stops the test before the dereference below, which would be undefined on an empty
        // optional.
        ASSERT_TRUE(text.has_value()) << input;
        EXPECT_EQ(*text, shown(expected)) << input;
    }
    // Refused in turn for having no list, no method name after USING, no parentheses, a longer
    // first word, and a list that never closes.
    for (const char* input :
         {"exclude using gist", "exclude using (c with =)", "exclude c with =", "excluded (c)", "exclude (c with ="}) {
        EXPECT_EQ(format_exclude_constraint(input), std::nullopt) << input;
    }
}

TEST(LikeElement, Layouts) {
    // Options are read in pairs of keyword and name, each pair on its own line. An odd word at the
    // end, as in "INCLUDING ALL EXCLUDING", puts the whole tail on the first line instead. A
    // quoted option is lowered like a keyword, whereas the quoted table name keeps its case.
    const Case cases[] = {
        {"LIKE src", R"(like⇥⇥⇥"src")"},
        {"LIKE public.src INCLUDING DEFAULTS EXCLUDING CONSTRAINTS",
         R"(like⇥⇥⇥"public"."src"↵⇥⇥⇥⇥⇥including⇥defaults↵⇥⇥⇥⇥⇥excluding⇥constraints)"},
        {"LIKE src INCLUDING ALL EXCLUDING", R"(like⇥⇥⇥"src" including all excluding)"},
        {R"(like "My Src" excluding "INDEXES")", R"(like⇥⇥⇥"My Src"↵⇥⇥⇥⇥⇥excluding⇥indexes)"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(format_like_element(input), shown(expected)) << input;
}

// Turning a constraint that the column parser took off a column back into
// its column form: only the column list it wrote itself is dropped.
TEST(InlineColumnConstraint, DropsTheHoistedColumnList) {
    // The list is dropped only where the key clause begins the text or directly follows the
    // constraint name. A search for unique ("a") anywhere would also hit is_unique ("a") and the
    // subquery inside a CHECK, and cut a condition apart. A foreign key loses its keyword with the
    // list, since the column form starts at "references".
    const struct {
        const char* text;
        // The bare name, without quotes or doubling: My"Col here matches "My""Col" in the text.
        const char* column;
        const char* expected;
    } cases[] = {
        {R"(unique ("a"))", "a", "unique"},
        {R"(unique nulls not distinct ("a") deferrable)", "a", "unique nulls not distinct deferrable"},
        {R"(primary key ("a"))", "a", "primary key"},
        {R"(primary key ("a") using index tablespace "ts")", "a", R"(primary key using index tablespace "ts")"},
        {R"(constraint "u" unique ("a"))", "a", R"(constraint "u" unique)"},
        {R"(constraint "a b" primary key ("a"))", "a", R"(constraint "a b" primary key)"},
        {R"(foreign key ("a") references "t" ("b"))", "a", R"(references "t" ("b"))"},
        {R"(constraint "fk" foreign key ("a") references "t")", "a", R"(constraint "fk" references "t")"},
        {R"(unique ("My""Col"))", "My\"Col", "unique"},
        // Anything else comes back as it stands.
        {R"(check ("a" > 0))", "a", R"(check ("a" > 0))"},
        {R"(foreign key ("b") references "t")", "a", R"(foreign key ("b") references "t")"},
        {R"(check (is_unique ("a")))", "a", R"(check (is_unique ("a")))"},
        {R"(check (primary_key ("a")))", "a", R"(check (primary_key ("a")))"},
        {R"(constraint "c" check (f(x) = unique_key ("a")))", "a", R"(constraint "c" check (f(x) = unique_key ("a")))"},
        {R"(check ("a" in (select 1 from u where unique ("a"))))", "a",
         R"(check ("a" in (select 1 from u where unique ("a"))))"},
        {R"(unique ("a", "b"))", "a", R"(unique ("a", "b"))"},
        {R"(unique ("ab"))", "a", R"(unique ("ab"))"},
    };
    for (const auto& c : cases) EXPECT_EQ(inline_column_constraint(c.text, c.column), c.expected) << c.text;
}

TEST(ConstraintIndexClauses, AtTheTableElementColumn) {
    // Recognised clauses each start with a line feed and five tabs; whatever is left follows after
    // one space, and blank input adds nothing. A clause without its parentheses is only lowered,
    // so "WHERE a > 0" keeps its name unquoted. INCLUDE after WITH is out of turn and stays on the
    // line, though its name is quoted.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"INCLUDE (b)", R"(↵⇥⇥⇥⇥⇥include⇥⇥("b"))"},
        {"INCLUDE (b, c)", R"(↵⇥⇥⇥⇥⇥include⇥⇥(↵⇥⇥⇥⇥⇥⇥⇥⇥"b",↵⇥⇥⇥⇥⇥⇥⇥⇥"c"↵⇥⇥⇥⇥⇥⇥⇥))"},
        {"WITH (fillfactor=70)", R"(↵⇥⇥⇥⇥⇥with⇥⇥("fillfactor" = 70))"},
        {"USING INDEX TABLESPACE ts", R"(↵⇥⇥⇥⇥⇥using index tablespace↵⇥⇥⇥⇥⇥⇥⇥"ts")"},
        {R"(using index tablespace "Fast Disk" not deferrable)",
         R"(↵⇥⇥⇥⇥⇥using index tablespace↵⇥⇥⇥⇥⇥⇥⇥"Fast Disk" not deferrable)"},
        {"DEFERRABLE INITIALLY DEFERRED", " deferrable initially deferred"},
        // Clauses out of order are not recognised after the first.
        {"WITH (fillfactor=70) INCLUDE (b)", R"(↵⇥⇥⇥⇥⇥with⇥⇥("fillfactor" = 70) include (b))"},
        {"WHERE (a > 0)", R"(↵⇥⇥⇥⇥⇥where⇥⇥("a" > 0))"},
        {"WHERE a > 0", " where a > 0"},
        {"with (opt = (1))", R"(↵⇥⇥⇥⇥⇥with⇥⇥("opt" = (1)))"},
        {"with (a, s.b = 'x', c = 2)", R"(↵⇥⇥⇥⇥⇥with⇥⇥(↵⇥⇥⇥⇥⇥⇥⇥⇥"a",↵⇥⇥⇥⇥⇥⇥⇥⇥"s"."b" = 'x',↵⇥⇥⇥⇥⇥⇥⇥⇥"c" = 2↵⇥⇥⇥⇥⇥⇥⇥))"},
        {"include b", " include b"},
    };
    for (const auto& [input, expected] : cases) {
        // Column 40 is five tab stops of eight, the indentation expected of each clause.
        EXPECT_EQ(format_constraint_index_clauses(input, 40), shown(expected)) << input;
    }
}

TEST(ConstraintIndexClauses, AtAnotherColumn) {
    // Under a named constraint the keywords are followed by one space rather than aligned with
    // tabs, and the tablespace name stays on its keyword's line.
    const Case cases[] = {
        {"USING INDEX TABLESPACE ts", R"(↵⇥⇥⇥⇥⇥⇥⇥⇥using index tablespace "ts")"},
        {"include (b, c) with (fillfactor=70) where (a > 0) initially deferred",
         R"(↵⇥⇥⇥⇥⇥⇥⇥⇥include (↵⇥⇥⇥⇥⇥⇥⇥⇥⇥"b",↵⇥⇥⇥⇥⇥⇥⇥⇥⇥"c"↵⇥⇥⇥⇥⇥⇥⇥⇥))"
         R"(↵⇥⇥⇥⇥⇥⇥⇥⇥with ("fillfactor" = 70)↵⇥⇥⇥⇥⇥⇥⇥⇥where ("a" > 0) initially deferred)"},
    };
    for (const auto& [input, expected] : cases) {
        // Column 64 is eight tab stops of eight; list items go one stop deeper, to nine tabs.
        EXPECT_EQ(format_constraint_index_clauses(input, 64), shown(expected)) << input;
    }
}

TEST(ConstraintIndexClauses, LeadingGroups) {
    // The parenthesis inside the literal ')' must not count, or the group would end too early. The
    // group keeps its outer parentheses, and the rest keeps its leading space.
    const auto group = split_leading_group("(a, (b), ')') rest");
    ASSERT_TRUE(group.has_value());
    EXPECT_EQ(group->group, "(a, (b), ')')");
    EXPECT_EQ(group->rest, " rest");
    // The group has to open at the very first character; white space before it is not skipped.
    EXPECT_EQ(split_leading_group(" (a)"), std::nullopt);
    EXPECT_EQ(split_leading_group("(a"), std::nullopt);
    // The only closing parenthesis stands inside a quoted name, so the group never ends.
    EXPECT_EQ(split_leading_group("(a, \")\""), std::nullopt);

    // Differs from split_leading_group in two ways: leading white space is skipped, and the group
    // comes back without its outer parentheses.
    const auto inside = split_parenthesized_prefix("  (a [1] (b)) c");
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->group, "a [1] (b)");
    EXPECT_EQ(inside->rest, " c");
    EXPECT_EQ(split_parenthesized_prefix("x (a)"), std::nullopt);
}

TEST(KeyedConstraint, AtColumn64) {
    // The result includes its own indentation of eight tabs. In the list with "b" || ',' only the
    // outer comma separates items: the one in the literal, inside nested parentheses, must not, so
    // two lines come out and not three.
    const Case cases[] = {
        {R"(unique ("a"))", R"(⇥⇥⇥⇥⇥⇥⇥⇥unique ("a"))"},
        {R"(primary key ("a", "b"))", R"(⇥⇥⇥⇥⇥⇥⇥⇥primary key (↵⇥⇥⇥⇥⇥⇥⇥⇥⇥"a",↵⇥⇥⇥⇥⇥⇥⇥⇥⇥"b"↵⇥⇥⇥⇥⇥⇥⇥⇥))"},
        {R"(unique nulls not distinct ("a"))", R"(⇥⇥⇥⇥⇥⇥⇥⇥unique nulls not distinct ("a"))"},
        {R"(exclude using "gist" ("c" with &&))", R"(⇥⇥⇥⇥⇥⇥⇥⇥exclude using "gist" ("c" with &&))"},
        {R"(unique ("a", ("b" || ',')))", R"(⇥⇥⇥⇥⇥⇥⇥⇥unique (↵⇥⇥⇥⇥⇥⇥⇥⇥⇥"a",↵⇥⇥⇥⇥⇥⇥⇥⇥⇥("b" || ',')↵⇥⇥⇥⇥⇥⇥⇥⇥))"},
        {R"(check ("a" > 0) no inherit)", R"(⇥⇥⇥⇥⇥⇥⇥⇥check ("a" > 0) no inherit)"},
        {R"(unique ("a") deferrable)", R"(⇥⇥⇥⇥⇥⇥⇥⇥unique ("a") deferrable)"},
    };
    for (const auto& [input, expected] : cases) {
        const auto text = format_keyed_constraint(input, 64);
        ASSERT_TRUE(text.has_value()) << input;
        EXPECT_EQ(*text, shown(expected)) << input;
    }
    // Each refusal leaves the choice to the caller: a word other than USING after EXCLUDE, NOT
    // NULL without a list, an unclosed list, a foreign key, and NULLS without DISTINCT.
    for (const char* input : {R"(exclude foo ("c"))", R"(not null "a")", R"(unique ("a")", R"(foreign key ("a"))",
                              R"(unique nulls ("a"))"}) {
        EXPECT_EQ(format_keyed_constraint(input, 64), std::nullopt) << input;
    }
}

}  // namespace
