/*
 * Checks the formatting of SQL option lists by comparing whole output strings, tabs and line
 * breaks included. Text is split into tokens by small helpers, which hand them to the formatter
 * for a definition list, a plain bracketed list or an object's option list; a result of
 * std::nullopt means the list was refused. Most tests run a table of cases through one such helper
 * and print the input of a failing row. The value classifiers, the order tables and the ranking
 * functions are also called directly, since the place and the quoting of each option in the lists
 * follow from them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/option_lists.hpp"
#include "layout/layout.hpp"
#include "text/token.hpp"

namespace braxwell::sql_ddl {
namespace {

// Whitespace tokens are removed before a formatter sees the list, so an index passed along with
// the result counts the remaining tokens, not characters or blanks. A comment is not whitespace
// here: a list with one inside still reaches the formatter, which refuses it.
std::vector<Token> kinds_of(std::string_view text) {
    std::vector<Token> tokens = tokenize(text);
    strip_whitespace_tokens(tokens);
    return tokens;
}

// The definition list of the text (its "(" at `open`) with the classifier
// and order of a statement kind: type, operator, aggregate, or a text
// search kind word.
std::optional<std::string> definition_list(std::string_view kind, std::string_view text, std::size_t open = 0) {
    const std::vector<Token> kinds = kinds_of(text);
    if (kind == "type") return format_definition_options(type_option_value_kind, kinds, open, TYPE_OPTION_ORDER);
    if (kind == "operator") {
        return format_definition_options(operator_option_value_kind, kinds, open, OPERATOR_OPTION_ORDER);
    }
    if (kind == "aggregate") {
        return format_definition_options(aggregate_option_value_kind, kinds, open, AGGREGATE_OPTION_ORDER);
    }
    // Text search needs the kind as well as the option name to classify a value, so the lambda
    // binds the kind to give the one-argument form the other classifiers have. Every kind word
    // other than the three above ends here, so a mistyped kind in a table is not reported as such
    // but read as a text search kind.
    return format_definition_options(
        [kind](std::string_view name) { return text_search_option_value_kind(kind, name); }, kinds, open,
        text_search_option_order(kind));
}

// One row for definition_list. The kind must be spelled exactly as that helper compares it, and an
// expected value of std::nullopt says that the whole list is refused, not that it comes out empty.
struct DefinitionCase {
    const char* kind;
    const char* text;
    std::optional<std::string> expected;
};

// A list of one option stays on one line, while two or more go one to a line. Option names are
// matched after folding to lower case, so INPUT = my_in is the known option input and its routine
// comes out as "my_in". NONE is the exception among routine values: send = NONE becomes a bare
// none, because quotes would turn it into the name of a routine.
TEST(DefinitionOptions, ValuesAreWrittenByTheirKindAndSorted) {
    const DefinitionCase cases[] = {
        // Function values quoted as names, Other values bare or as written,
        // a Type value canonical, an unknown option last.
        {"type", "(Storage = plain, INPUT = my_in, Category = 'U', output = my_out, Like = int4, Foo = 1)",
         "(\n\t\t\t\tinput = \"my_in\",\n\t\t\t\toutput = \"my_out\",\n\t\t\t\tstorage = plain,\n\t\t\t\tlike = "
         "int4,\n\t\t\t\tcategory = 'U',\n\t\t\t\tfoo = 1\n\t\t\t)"},
        {"type", "(passedbyvalue, alignment = DOUBLE, element = float4, internallength = 8, like = 'int4')",
         "(\n\t\t\t\tinternallength = 8,\n\t\t\t\tpassedbyvalue,\n\t\t\t\talignment = double,\n\t\t\t\tlike = "
         "'int4',\n\t\t\t\telement = float4\n\t\t\t)"},
        {"type", "(send = NONE)", "(send = none)"},
        {"type", "(input = public.My_In)", "(input = \"public\".\"my_in\")"},
        {"operator", "(LEFTARG = box, RIGHTARG = box, PROCEDURE = area_equal_procedure, HASHES)",
         "(\n\t\t\t\tprocedure = \"area_equal_procedure\",\n\t\t\t\tleftarg = box,\n\t\t\t\trightarg = "
         "box,\n\t\t\t\thashes\n\t\t\t)"},
        {"operator", "(commutator = OPERATOR(pg_catalog.=))", "(commutator = operator(\"pg_catalog\".=))"},
        {"operator", "(negator = <>, restrict = NONE)", "(\n\t\t\t\tnegator = <>,\n\t\t\t\trestrict = none\n\t\t\t)"},
        {"aggregate", "(sfunc = my_acc(int, numeric))", "(sfunc = \"my_acc\" (int4, numeric))"},
        {"aggregate", "(SFUNC = s.acc(), STYPE = numeric(10, 2), INITCOND = '0')",
         "(\n\t\t\t\tsfunc = \"s\".\"acc\" (),\n\t\t\t\tstype = numeric(10,2),\n\t\t\t\tinitcond = '0'\n\t\t\t)"},
        {"aggregate", "(initcond = -1)", "(initcond = -1)"},
        {"aggregate", "(minitcond = +2.5, msfunc = 'f', sortop = $$<$$)",
         "(\n\t\t\t\tmsfunc = 'f',\n\t\t\t\tminitcond = +2.5,\n\t\t\t\tsortop = $$<$$\n\t\t\t)"},
        {"aggregate", "(parallel = Safe, basetype = \"Money\", stype = int[])",
         "(\n\t\t\t\tbasetype = \"Money\",\n\t\t\t\tstype = int4[],\n\t\t\t\tparallel = safe\n\t\t\t)"},
        // A quoted option name stays quoted, is no known option and goes last.
        {"type", "(\"Input\" = f, output = o)", "(\n\t\t\t\toutput = \"o\",\n\t\t\t\t\"Input\" = f\n\t\t\t)"},
        // Equal keys keep their input order: unknown options, and an option
        // written twice.
        {"type", "(zeta = 1, alpha = Foo.\"Bar\", storage = plain, storage = main)",
         "(\n\t\t\t\tstorage = plain,\n\t\t\t\tstorage = main,\n\t\t\t\tzeta = 1,\n\t\t\t\talpha = "
         "foo.\"Bar\"\n\t\t\t)"},
        // Text search: which names are routines depends on the kind.
        {"dictionary", "(TEMPLATE = simple)", "(template = \"simple\")"},
        {"configuration", "(PARSER = default)", "(parser = \"default\")"},
        {"configuration", "(copy = public.english)", "(copy = \"public\".\"english\")"},
        {"dictionary", "(StopWords = english, template = snowball, Language = english)",
         "(\n\t\t\t\ttemplate = \"snowball\",\n\t\t\t\tstopwords = english,\n\t\t\t\tlanguage = english\n\t\t\t)"},
        {"parser", "(HEADLINE = prsd_headline, END = prsd_end, START = prsd_start, GETTOKEN = prsd_nexttoken)",
         "(\n\t\t\t\tstart = \"prsd_start\",\n\t\t\t\tgettoken = \"prsd_nexttoken\",\n\t\t\t\tend = "
         "\"prsd_end\",\n\t\t\t\theadline = \"prsd_headline\"\n\t\t\t)"},
        {"template", "(LEXIZE = dsimple_lexize, init = dsimple_init)",
         "(\n\t\t\t\tinit = \"dsimple_init\",\n\t\t\t\tlexize = \"dsimple_lexize\"\n\t\t\t)"},
        // "template" names a routine only for a dictionary.
        {"template", "(template = simple)", "(template = simple)"},
    };
    for (const auto& c : cases) EXPECT_EQ(definition_list(c.kind, c.text), c.expected) << c.kind << ' ' << c.text;
}

// The index must point at the opening bracket itself, and the list ends at the bracket that
// matches it, whatever follows.
TEST(DefinitionOptions, ReadsTheListAtItsIndexUpToItsBracket) {
    // Counted without blanks, the tokens are create 0, text 1, search 2, dictionary 3, d 4 and the
    // bracket 5. Index 5 therefore finds the list, and the x after it is ignored.
    EXPECT_EQ(definition_list("dictionary", "create text search dictionary d (Template = simple) x", 5),
              "(template = \"simple\")");
    // Index 4 is the name d. The formatter does not search on for a bracket from there.
    EXPECT_EQ(definition_list("dictionary", "create text search dictionary d (Template = simple)", 4), std::nullopt);
    EXPECT_EQ(definition_list("type", "(", 0), std::nullopt);
    EXPECT_EQ(definition_list("type", "(input = f", 0), std::nullopt);
    // The text has five tokens, so index 9 lies past the end. That must give std::nullopt and not
    // a read outside the vector.
    EXPECT_EQ(definition_list("type", "(input = f)", 9), std::nullopt);
}

// One bad item refuses the whole list, so no caller gets a list with an item missing. What is
// allowed depends on the kind of the value: a signed number is accepted for initcond, which is of
// kind Other, but refused for like, a type, and for sfunc, a routine. A trailing comma is refused
// too, although format_parenthesized_list accepts one.
TEST(DefinitionOptions, RefusesItemsOfAnotherShape) {
    const DefinitionCase cases[] = {
        {"type", "()", std::nullopt},
        {"type", "(storage = plain,)", std::nullopt},
        {"type", "(, storage = plain)", std::nullopt},
        {"type", "(storage = plain,, a)", std::nullopt},
        {"type", "(storage =)", std::nullopt},
        {"type", "(storage plain)", std::nullopt},
        {"type", "('storage' = plain)", std::nullopt},
        {"type", "(storage = plain main)", std::nullopt},
        {"type", "(storage = (plain))", std::nullopt},
        {"type", "(storage = ;)", std::nullopt},
        {"type", "(storage = - plain)", std::nullopt},
        {"type", "(storage /* c */ = plain)", std::nullopt},
        {"type", "(like = 'a' 'b')", std::nullopt},
        {"type", "(like = -1)", std::nullopt},
        // A Function value that is no name, or a call of another shape.
        {"aggregate", "(sfunc = -1)", std::nullopt},
        {"aggregate", "(sfunc = 1)", std::nullopt},
        {"aggregate", "(sfunc = f(int) x)", std::nullopt},
        {"aggregate", "(sfunc = f int)", std::nullopt},
        {"aggregate", "(sfunc = f(, int))", std::nullopt},
        {"aggregate", "(sfunc = f('x'))", std::nullopt},
        {"aggregate", "(sfunc = 'f'(int))", std::nullopt},
        {"aggregate", "(sfunc = f(int)", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(definition_list(c.kind, c.text), c.expected) << c.kind << ' ' << c.text;
}

// A value that begins with a type keyword is pg_catalog's type of that
// keyword: canonical where the option names a type, as written (lower case,
// no blank after a bracket) where it names a routine, an object or a string.
TEST(DefinitionOptions, TypeKeywordsStayAsWrittenWhereNoTypeIsNamed) {
    // Each row holds the input and its two possible results. The two differ in more than the name:
    // NUMERIC( 10, 2 ) keeps the blank after its comma as written but loses it in the canonical
    // form, and float(24) becomes float4, since PostgreSQL gives up to 24 bits of precision to the
    // smaller float type.
    const struct {
        const char* value;
        const char* as_written;
        const char* canonical;
    } keywords[] = {
        {"INT", "int", "int4"},
        {"integer", "integer", "int4"},
        {"Dec", "dec", "numeric"},
        {"NUMERIC( 10, 2 )", "numeric(10, 2)", "numeric(10,2)"},
        {"Double Precision", "double precision", "float8"},
        {"real", "real", "float4"},
        {"float(24)", "float(24)", "float4"},
        {"bigint", "bigint", "int8"},
        {"boolean", "boolean", "bool"},
        {"char", "char", "char"},
        {"national character varying (5)", "national character varying(5)", "varchar(5)"},
        {"time with time zone", "time with time zone", "timetz"},
        {"timestamp (3) without time zone", "timestamp(3) without time zone", "timestamp(3)"},
        {"interval", "interval", "interval"},
        {"bit varying", "bit varying", "varbit"},
        {"json", "json", "json"},
    };
    // Each keyword goes through five options. In sfunc and parser it stands where a routine is
    // named, in initcond and default where the value is of kind Other, and all four keep the
    // written form. Only stype names a type and takes the canonical one. An ordinary routine name
    // would be quoted in sfunc, but a keyword must not be: the server reads a bare int as
    // pg_catalog's int4, and "int" as something actually called int.
    for (const auto& k : keywords) {
        const std::string value = k.value;
        const std::string written = k.as_written;
        EXPECT_EQ(definition_list("aggregate", "(sfunc = " + value + ")"), "(sfunc = " + written + ")") << value;
        EXPECT_EQ(definition_list("aggregate", "(initcond = " + value + ")"), "(initcond = " + written + ")") << value;
        EXPECT_EQ(definition_list("type", "(default = " + value + ")"), "(default = " + written + ")") << value;
        EXPECT_EQ(definition_list("configuration", "(parser = " + value + ")"), "(parser = " + written + ")") << value;
        EXPECT_EQ(definition_list("aggregate", "(stype = " + value + ")"), "(stype = " + std::string(k.canonical) + ")")
            << value;
    }
    // DOUBLE alone, and a quoted keyword, are names.
    EXPECT_EQ(definition_list("aggregate", "(sfunc = double)"), "(sfunc = \"double\")");
    EXPECT_EQ(definition_list("aggregate", "(sfunc = \"int\")"), "(sfunc = \"int\")");
    EXPECT_EQ(definition_list("aggregate", "(initcond = \"int\")"), "(initcond = \"int\")");
    // The value formatter is called here with the tokens of the value alone, without brackets or
    // option name. A keyword followed by a further word comes back as written, while a keyword
    // followed by a string is refused.
    EXPECT_EQ(format_definition_value(OptionValueKind::Function, kinds_of("int x")), "int x");
    EXPECT_EQ(format_definition_value(OptionValueKind::Other, kinds_of("int 'x'")), std::nullopt);
}

// A reserved keyword written bare is read as a string, the same word quoted
// as a name: each stays as written, except where a routine is named, whose
// name the server reads from either alike.
TEST(DefinitionOptions, ReservedWordsWrittenBareStayBare) {
    // The rows cover the three kinds of value. leftarg is a Type and commutator is Other, so bare
    // and quoted check must stay distinct there. The option function names a routine, so its bare
    // check gains quotes like any other routine name.
    const DefinitionCase cases[] = {
        {"operator", "(leftarg = CHECK, rightarg = \"check\")",
         "(\n\t\t\t\tleftarg = check,\n\t\t\t\trightarg = \"check\"\n\t\t\t)"},
        {"operator", "(commutator = check, negator = \"check\")",
         "(\n\t\t\t\tcommutator = check,\n\t\t\t\tnegator = \"check\"\n\t\t\t)"},
        {"aggregate", "(stype = table, sortop = user)", "(\n\t\t\t\tstype = table,\n\t\t\t\tsortop = user\n\t\t\t)"},
        {"type", "(storage = check)", "(storage = check)"},
        {"operator", "(function = check)", "(function = \"check\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(definition_list(c.kind, c.text), c.expected) << c.kind << ' ' << c.text;
    // The plain list follows the same rule for values but treats names differently. With its flag
    // false it quotes the option names a and b, and also the last check, which has no value and is
    // therefore itself an option name.
    EXPECT_EQ(format_parenthesized_list(kinds_of("(a = check, b = \"check\", check)"), 0, false, {}),
              "(\n\t\t\t\t\"a\" = check,\n\t\t\t\t\"b\" = \"check\",\n\t\t\t\t\"check\"\n\t\t\t)");
}

// The sizes and end entries pin the tables. An option added or removed needs its count changed
// here, which also prompts a look at its position, as that position decides where the option is
// written.
TEST(DefinitionOptions, ClassifiersAndOrders) {
    EXPECT_EQ(TYPE_OPTION_ORDER.size(), 19u);
    EXPECT_EQ(OPERATOR_OPTION_ORDER.size(), 10u);
    EXPECT_EQ(AGGREGATE_OPTION_ORDER.size(), 24u);
    EXPECT_EQ(OPERATOR_OPTION_ORDER.back(), "merges");
    EXPECT_EQ(AGGREGATE_OPTION_ORDER.front(), "basetype");
    EXPECT_EQ(AGGREGATE_OPTION_ORDER.back(), "hypothetical");
    // Kinds are compared exactly. The parser kind does have an order, which puts start before
    // gettoken, but the capital letter makes this an unknown kind, and an unknown kind has an
    // empty order.
    EXPECT_TRUE(text_search_option_order("Parser").empty());
    EXPECT_TRUE(text_search_option_order("").empty());

    using enum OptionValueKind;
    EXPECT_EQ(type_option_value_kind("subscript"), Function);
    EXPECT_EQ(type_option_value_kind("element"), Type);
    // The classifiers compare exactly as well, so the caller has to fold an unquoted name first.
    // This is also what keeps a quoted "Input" from being taken for the option input.
    EXPECT_EQ(type_option_value_kind("Input"), Other);
    EXPECT_EQ(operator_option_value_kind("join"), Function);
    EXPECT_EQ(operator_option_value_kind("rightarg"), Type);
    EXPECT_EQ(operator_option_value_kind("commutator"), Other);
    EXPECT_EQ(aggregate_option_value_kind("deserialfunc"), Function);
    EXPECT_EQ(aggregate_option_value_kind("stype1"), Type);
    EXPECT_EQ(aggregate_option_value_kind("sortop"), Other);
    EXPECT_EQ(text_search_option_value_kind("parser", "lextypes"), Function);
    EXPECT_EQ(text_search_option_value_kind("configuration", "copy"), Function);
    // The same option name can differ by kind: init names a routine for a template, where its
    // value is quoted, but not for a dictionary. An unknown kind such as tsparser gives Other for
    // a name that is a routine under parser.
    EXPECT_EQ(text_search_option_value_kind("dictionary", "init"), Other);
    EXPECT_EQ(text_search_option_value_kind("tsparser", "start"), Other);
}

TEST(ParenthesizedList, ItemsSortedByTheOrderTable) {
    // The positions are the sort ranks: locale is 0, provider 3 and deterministic 4. The input
    // order provider, locale, deterministic thus comes out as locale, provider, deterministic. A
    // name that matches no entry, such as localex, goes after all of them.
    constexpr std::array<std::string_view, 7> collation = {"locale",        "lc_collate", "lc_ctype", "provider",
                                                           "deterministic", "rules",      "version"};
    // With bare set, option names are written without quotes; otherwise they are folded to lower
    // case and quoted, so Zeta becomes "zeta". An empty order leaves the items as they came, which
    // is why zeta stays before alpha. Values must be simple: a bracketed value or an expression
    // such as 1 < 2 refuses the list.
    const struct {
        const char* text;
        bool bare;
        std::span<const std::string_view> order;
        std::optional<std::string> expected;
    } cases[] = {
        {"(provider = icu, locale = 'und', deterministic = false)", true, collation,
         "(\n\t\t\t\tlocale = 'und',\n\t\t\t\tprovider = icu,\n\t\t\t\tdeterministic = false\n\t\t\t)"},
        // A name that only begins with a table word is not that word.
        {"(provider = icu, localex = 1, locale = 'x', deterministic = false)", true, collation,
         "(\n\t\t\t\tlocale = 'x',\n\t\t\t\tprovider = icu,\n\t\t\t\tdeterministic = false,\n\t\t\t\tlocalex = "
         "1\n\t\t\t)"},
        {"(Zeta = 1, Alpha = 2)", false, {}, "(\n\t\t\t\t\"zeta\" = 1,\n\t\t\t\t\"alpha\" = 2\n\t\t\t)"},
        {"(a = 1,)", true, {}, "(a = 1)"},
        {"(a = -1)", false, {}, "(\"a\" = -1)"},
        {"()", true, {}, std::nullopt},
        {"(a = (1))", true, {}, std::nullopt},
        {"(a = 1 < 2)", true, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_parenthesized_list(kinds_of(c.text), 0, c.bare, c.order), c.expected) << c.text;
    }
    // Index 1 is the name a and not the bracket, so there is no list to read there.
    EXPECT_EQ(format_parenthesized_list(kinds_of("(a)"), 1, true, {}), std::nullopt);
}

// The formatter under test takes pointers to tokens, and these point into the local vector, which
// must stay alive and unchanged until the call returns. There is no index argument: the tokens as
// a whole have to be the list.
std::optional<std::string> object_list(std::string_view kind, std::string_view phrase, std::string_view text) {
    const std::vector<Token> tokens = tokenize(text);
    const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
    return format_object_option_list(kind, phrase, refs);
}

TEST(ObjectOptionList, RendererChosenByKindAndPhrase) {
    // The phrase is looked at before the kind: when it ends in the word options, even a type has
    // its names bare and its items unsorted. The word has to stand alone, so "setoptions" does not
    // count, though a trailing blank does no harm. Otherwise type, operator and the text search
    // kinds use their definition rules, database and subscription write bare names, and table
    // writes quoted ones.
    const struct {
        const char* kind;
        const char* phrase;
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {"type", "set", "(Storage = plain, Receive = my_recv)",
         "(\n\t\t\t\treceive = \"my_recv\",\n\t\t\t\tstorage = plain\n\t\t\t)"},
        {"operator", "set", "(JOIN = eqjoinsel, RESTRICT = NONE)",
         "(\n\t\t\t\trestrict = none,\n\t\t\t\tjoin = \"eqjoinsel\"\n\t\t\t)"},
        {"text search dictionary", "", "(StopWords = english)", "(stopwords = english)"},
        {"text search template", "", "(lexize = f, init = g)",
         "(\n\t\t\t\tinit = \"g\",\n\t\t\t\tlexize = \"f\"\n\t\t\t)"},
        {"text search dictionary", "", "(template = simple)", "(template = \"simple\")"},
        // Not a text search kind: no routines, no order.
        {"text search", "", "(template = simple)", "(\"template\" = simple)"},
        {"database", "set", "(Allow_Connections = true)", "(allow_connections = true)"},
        {"subscription", "set", "(slot_name = NONE, binary = TRUE)",
         "(\n\t\t\t\tslot_name = none,\n\t\t\t\tbinary = true\n\t\t\t)"},
        {"table", "set", "(fillfactor = 70, autovacuum_enabled = false)",
         "(\n\t\t\t\t\"fillfactor\" = 70,\n\t\t\t\t\"autovacuum_enabled\" = false\n\t\t\t)"},
        {"table", "reset", "(fillfactor)", "(\"fillfactor\")"},
        // An OPTIONS list has its names bare for every kind, in input order.
        {"server", "options", "(SET Port '5432', ADD host 'db')",
         "(\n\t\t\t\tset port '5432',\n\t\t\t\tadd host 'db'\n\t\t\t)"},
        {"foreign table", "alter column c options", "(column_name 'x')", "(column_name 'x')"},
        {"type", "options", "(input 'x')", "(input 'x')"},
        {"table", "set options ", "(a 'x')", "(a 'x')"},
        {"table", "setoptions", "(a 'x')", "(\"a\" 'x')"},
        // Exactly one bracketed list.
        {"type", "set", "()", std::nullopt},
        {"type", "set", "(storage = plain) x", std::nullopt},
        {"type", "set", "x (storage = plain)", std::nullopt},
        {"type", "set", "(storage = plain", std::nullopt},
        {"table", "set", "(a = 1)) (", std::nullopt},
        {"table", "set", "", std::nullopt},
        {"table", "set", "(a = 1 /* c */)", std::nullopt},
    };
    // Unlike definition_list, tokens after the closing bracket refuse the text here. The row (a =
    // 1)) ( shows that the first bracket must be matched by the very last token, not merely that
    // the numbers of opening and closing brackets agree.
    for (const auto& c : cases) {
        EXPECT_EQ(object_list(c.kind, c.phrase, c.text), c.expected) << c.kind << " / " << c.phrase << ' ' << c.text;
    }
}

TEST(OperatorValue, SchemaQuotedOtherOperatorsAsWritten) {
    // Only a single unquoted schema in front of the operator is rewritten, and then the keyword is
    // put in lower case too. Any other shape comes back unchanged down to its letter case, as
    // OPERATOR(=) does, including a text whose bracket is never closed.
    const std::pair<const char*, const char*> cases[] = {
        {"OPERATOR(pg_catalog.=)", "operator(\"pg_catalog\".=)"},
        {"operator(s.<>)", "operator(\"s\".<>)"},
        // An unquoted schema means its lower-case spelling.
        {"Operator(MySchema.+)", "operator(\"myschema\".+)"},
        {"OPERATOR(\"s\".=)", "OPERATOR(\"s\".=)"},
        {"OPERATOR(=)", "OPERATOR(=)"},
        {"operator(a.b.=)", "operator(a.b.=)"},
        {"operator(f(x).=)", "operator(f(x).=)"},
        {"operator(s.=", "operator(s.="},
        {"operator()", "operator()"},
        {"<", "<"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(format_operator_value(text), expected) << text;
}

TEST(OptionOrder, LongestPrefixAfterTheFirstMatch) {
    // The short entry force stands before the longer force not null on purpose: taking the first
    // match would give every such item rank 0.
    constexpr std::array<std::string_view, 4> order = {"force", "format", "force not null", "force_quote"};
    // A match has to end at a word boundary. "force=1" matches force and ranks 0, but in
    // "force_quote *" the underscore continues the word, so only entry 3 fits. "forced" fits
    // nothing and gets 4, the size of the table, which sorts it behind every known option.
    const std::pair<const char*, std::size_t> ranks[] = {
        {"FORCE NOT NULL (a)", 2},  // the two-word entry outranks its first word
        {"force not (a)", 0},      {"force_quote *", 3}, {"force=1", 0}, {"forced", 4},
    };
    for (const auto& [item, rank] : ranks) EXPECT_EQ(option_order_index(order, item), rank) << item;

    // The last argument is the index of the match found so far. From 0 the search goes on to the
    // longer entry 2, and from 2 it stays there.
    EXPECT_EQ(longest_option_prefix(order, "force not null (a)", 0), 2u);
    EXPECT_EQ(longest_option_prefix(order, "force not null (a)", 2), 2u);
    EXPECT_EQ(longest_option_prefix(order, "force x", 0), 0u);
    // Index 4 stands for no match and is handed back as it is, although entry 0 would fit this
    // text: earlier entries are not tried again.
    EXPECT_EQ(longest_option_prefix(order, "force x", 4), 4u);
    // Of two entries of equal length the later one wins.
    constexpr std::array<std::string_view, 3> twice = {"format", "header", "format"};
    // Entries 0 and 2 are the same word, so a later match must replace the earlier one at equal
    // length too. Replacing only on a greater length would give 0 here.
    EXPECT_EQ(longest_option_prefix(twice, "format csv", 0), 2u);
    EXPECT_EQ(option_order_index(twice, "format csv"), 2u);
}

}  // namespace
}  // namespace braxwell::sql_ddl
