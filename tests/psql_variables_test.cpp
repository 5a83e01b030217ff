// Without validation, a statement holding psql variables is formatted only
// when, once psql has put the variables' values in, it means what the
// statement as written meant; otherwise it comes out as written. Templates
// (dbt and Jinja, Flyway, MyBatis) come out as written. The check: put the
// values into the input and into the output, as psql does, and compare the
// two parse trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/sql_space.hpp"
#include "pipeline/meaning.hpp"
#include "test_support.hpp"
#include "text/copy_data.hpp"
#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "text/token.hpp"

namespace fs = std::filesystem;

namespace {

using Values = std::map<std::string, std::string, std::less<>>;

std::string quote_as(std::string_view text, char quote) {
    std::string out(1, quote);
    for (const char c : text) {
        out += c;
        if (c == quote) out += c;
    }
    out += quote;
    return out;
}

bool variable_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

// psql's substitution: :name gives the value as it stands, :'name' as a
// string constant, :"name" as a quoted name; not in constants, quoted names,
// dollar quotes and comments, and not after the ":" of a "::". A variable
// without a value is left alone, as psql leaves it.
std::string substitute(std::string_view text, const Values& values) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (variable_char(c)) {
            // A word, "$" included: no dollar quote begins inside it.
            const std::size_t start = pos;
            while (pos < text.size() && (variable_char(text[pos]) || text[pos] == '$')) ++pos;
            out.append(text.substr(start, pos - start));
            continue;
        }
        if (const auto segment = braxwell::scan_segment(text, pos)) {
            out.append(text.substr(pos, segment->end - pos));
            pos = std::max(segment->end, pos + 1);
            continue;
        }
        if (c == ':' && pos + 1 < text.size() && text[pos + 1] == ':') {
            out += "::";
            pos += 2;
            continue;
        }
        if (c == ':' && pos + 1 < text.size()) {
            const char form = text[pos + 1] == '\'' || text[pos + 1] == '"' ? text[pos + 1] : '\0';
            const std::size_t name_start = pos + (form != '\0' ? 2 : 1);
            std::size_t name_end = name_start;
            while (name_end < text.size() && variable_char(text[name_end])) ++name_end;
            const bool closed = form == '\0' || (name_end < text.size() && text[name_end] == form);
            const auto value = values.find(text.substr(name_start, name_end - name_start));
            if (name_end > name_start && closed && value != values.end()) {
                out += form == '\0' ? value->second : quote_as(value->second, form);
                pos = name_end + (form != '\0' ? 1 : 0);
                continue;
            }
        }
        out += c;
        ++pos;
    }
    return out;
}

struct Outcome {
    std::string output;
    std::vector<braxwell::Warning> warnings;
};

Outcome format_without_validation(const std::string& input) {
    braxwell::FormatOptions options;
    options.no_validate = true;
    Outcome o;
    o.output = brax_test::format_or_fail(input, options, &o.warnings);
    return o;
}

// Empty when the output, its variables filled in, means what the input
// means with them; else what went wrong.
std::string substituted_difference(const std::string& input, const std::string& output, const Values& values) {
    const std::string in = substitute(input, values);
    const std::string out = substitute(output, values);
    if (!brax_test::parses(out)) return "the output does not parse once its variables are filled in:\n" + out;
    const std::string difference = braxwell::meaning::meaning_difference(in, out);
    return difference.empty() ? "" : difference + "\n" + out;
}

const Values VALUES = {
    {"n", "5"},      {"e", "mood"}, {"target_type", "int4"}, {"lo", "1"}, {"hi", "9"},     {"pat", "a%"}, {"esc", "!"},
    {"t", "orders"}, {"c", "id"},   {"s", "public"},         {"v", "42"}, {"f", "minute"},
};

TEST(PsqlVariables, MeanAfterSubstitutionWhatTheInputMeant) {
    // A variable before and after each keyword that takes a following word,
    // in a cast, and touching what psql joins to its value.
    const char* const cases[] = {
        // Interval fields: a field quoted would be a column alias.
        "SELECT interval :'n' month;",
        "SELECT interval :'n' minute to second;",
        "SELECT interval :'n' year to month, :'n'::interval day to hour;",
        "SELECT interval :'n' second(:n);",
        // BEFORE and AFTER.
        "ALTER TYPE :\"e\" ADD VALUE 'new' BEFORE 'old';",
        "ALTER TYPE :e ADD VALUE :'n' AFTER :'pat';",
        "CREATE TRIGGER :t BEFORE INSERT ON :s.:t FOR EACH ROW EXECUTE FUNCTION :f();",
        // TO.
        "ALTER TABLE :\"t\" RENAME COLUMN :c TO :\"e\";",
        "GRANT SELECT ON :t TO :e;",
        "SET search_path TO :s, :\"e\";",
        // ESCAPE.
        "SELECT :'pat' LIKE :'pat' ESCAPE :'esc';",
        "SELECT :'pat' SIMILAR TO :'pat' ESCAPE :'esc';",
        // FROM.
        "SELECT substring(:'pat' FROM :n FOR :hi), extract(:f FROM :'n'::interval);",
        "DELETE FROM :\"t\" WHERE :c = :v;",
        "SELECT * FROM :s.:t AS :e;",
        // BETWEEN ... AND.
        "SELECT :n BETWEEN :lo AND :hi, :n NOT BETWEEN SYMMETRIC :hi AND :lo;",
        "SELECT :c FROM :t WHERE :c BETWEEN :'lo' AND :'hi';",
        // Casts: ":::" is a cast followed by a variable.
        "SELECT '42':::\"target_type\";",
        "SELECT :'n':::target_type, :v::int, cast(:v AS :target_type);",
        // What a variable touches joins its value.
        "SELECT c:v, :v:v FROM :t;",
        "SELECT :c AS :\"c\", :'n' :e FROM :t ORDER BY :c DESC;",
        "SELECT :n IS DISTINCT FROM :v, :'n' AT TIME ZONE :'e';",
    };
    for (const char* text : cases) {
        const std::string input = text;
        ASSERT_TRUE(brax_test::parses(substitute(input, VALUES))) << input;
        const Outcome o = format_without_validation(input);
        if (o.output == input + "\n") {
            ASSERT_EQ(o.warnings.size(), 1U) << input;
            EXPECT_EQ(o.warnings[0].kind, braxwell::WarningKind::Statement) << input;
            continue;
        }
        EXPECT_EQ(substituted_difference(input, o.output, VALUES), "") << input;
    }
}

TEST(PsqlVariables, TemplateTextIsKeptAsWrittenWithAWarning) {
    const char* const cases[] = {
        "SELECT * FROM {{ ref('orders') }} WHERE id > ${min_id};",
        "SELECT * FROM t WHERE id = #{id};",
        "SELECT * FROM {{ source('app', 'users') }};",
        "{% if full %} SELECT 1 {% endif %};",
        "INSERT INTO ${schema}.t VALUES (1);",
        "SELECT a FROM t WHERE b = ${b} AND c = 'x';",
    };
    for (const char* text : cases) {
        const std::string input = text;
        const Outcome o = format_without_validation(input);
        EXPECT_EQ(o.output, input + "\n") << input;
        ASSERT_EQ(o.warnings.size(), 1U) << input;
        EXPECT_EQ(o.warnings[0].kind, braxwell::WarningKind::Statement) << input;
    }
    // The code held within a composite token counts as well: EXTRACT's field
    // and source and OPERATOR's name are read again as code, as deep as the
    // constructs nest.
    const char* const holders[] = {"extract('epoch' from {})::int",
                                   "extract(epoch from {})",
                                   "extract({} from d)",
                                   "extract(epoch from extract(epoch from {})::int)",
                                   "a operator({}) b",
                                   "a operator(pg_catalog.{}) b",
                                   "extract(epoch from (x operator({}) y))"};
    const char* const placeholders[] = {"{{ x }}", "${col}", "#{d}", "{% x %}"};
    for (const char* holder : holders) {
        for (const char* placeholder : placeholders) {
            std::string construct = holder;
            construct.replace(construct.find("{}"), 2, placeholder);
            const std::string input = "SELECT " + construct + ", 1::int FROM t;";
            const Outcome o = format_without_validation(input);
            EXPECT_EQ(o.output, input + "\n") << input;
            ASSERT_EQ(o.warnings.size(), 1U) << input;
            EXPECT_EQ(o.warnings[0].kind, braxwell::WarningKind::Statement) << input;
        }
    }
    // Braces and dollars inside literals, quoted names, comments, dollar
    // quotes and psql's :{?name} are no template text.
    const std::string plain =
        "SELECT '{1,2}'::int[], \"a{b}\", $1, $$x${y}$$, :{?flag} /* {{ x }} */, extract(epoch from '${x}'::date), "
        "a operator(pg_catalog.+) $2 FROM t WHERE a = :v;";
    const Outcome o = format_without_validation(plain);
    EXPECT_NE(o.output, plain + "\n");
    EXPECT_TRUE(o.warnings.empty());
}

// What psql makes of the input and of the output, with the variables given
// values and without: empty when both parse to the same trees or both fail.
std::string psql_reading_difference(const std::string& input, const std::string& output, const Values& values) {
    const std::string in = substitute(input, values);
    const std::string out = substitute(output, values);
    const bool in_parses = brax_test::parses(in);
    if (in_parses != brax_test::parses(out)) {
        return std::string(in_parses ? "only the input" : "only the output") + " parses:\n" + in + "\n" + out;
    }
    if (!in_parses) return "";
    const std::string difference = braxwell::meaning::meaning_difference(in, out);
    return difference.empty() ? "" : difference + "\n" + out;
}

Outcome format_in_mode(const std::string& input, bool validate) {
    braxwell::FormatOptions options;
    options.no_validate = !validate;
    Outcome o;
    o.output = brax_test::format_or_fail(input, options, &o.warnings);
    return o;
}

// psql reads a variable in square brackets as anywhere else: :n in a[1:n]
// joins the lower bound (a[12] when n is 2, a slice when n is unset), and
// :'n' and :"n" are a string and a name. With and without validation, the
// output reads as the input does to psql, with the variables set and unset.
TEST(PsqlVariables, SubscriptsReadAsPsqlReadsThem) {
    struct Case {
        const char* input;
        const char* output;  // nullptr: kept as written
    };
    const Case cases[] = {
        {"select a[:n] from arr;", "select\t\t\t\"a\"[:n]\n\tfrom\t\t\"arr\";\n"},
        {"select a[1:n] from arr;", "select\t\t\t\"a\"[1:n]\n\tfrom\t\t\"arr\";\n"},
        {"select a[1:2], a[1 : 2], a[1: 2] from arr;",
         "select\t\t\t\"a\"[1:2],\n\t\t\t\"a\"[1 : 2],\n\t\t\t\"a\"[1 : 2]\n\tfrom\t\t\"arr\";\n"},
        {"select a[x:n] from arr;", "select\t\t\t\"a\"[x:n]\n\tfrom\t\t\"arr\";\n"},
        {"select a[:'n'] from arr;", "select\t\t\t\"a\"[:'n']\n\tfrom\t\t\"arr\";\n"},
        {"select a[:\"n\"] from arr;", "select\t\t\t\"a\"[:\"n\"]\n\tfrom\t\t\"arr\";\n"},
        {"select a[:'n'::int] from arr;", "select\t\t\t\"a\"[:'n'::int4]\n\tfrom\t\t\"arr\";\n"},
        {"select a[1: n] from arr;", "select\t\t\t\"a\"[1 : \"n\"]\n\tfrom\t\t\"arr\";\n"},
        {"select a[n:] from arr;", "select\t\t\t\"a\"[\"n\" : ]\n\tfrom\t\t\"arr\";\n"},
        {"select a[1 :n] from arr;", "select\t\t\t\"a\"[1 :n]\n\tfrom\t\t\"arr\";\n"},
        {"select a[:n:] from arr;", "select\t\t\t\"a\"[:n:]\n\tfrom\t\t\"arr\";\n"},
        {"select a[:n+1] from arr;", "select\t\t\t\"a\"[:n+1]\n\tfrom\t\t\"arr\";\n"},
        {"select a[1+:n] from arr;", "select\t\t\t\"a\"[1+:n]\n\tfrom\t\t\"arr\";\n"},
        {"select (a)[2:n], a[1][:n] from arr;", "select\t\t\t(\"a\")[2:n],\n\t\t\t\"a\"[1][:n]\n\tfrom\t\t\"arr\";\n"},
        {"select json_object('a':'b'), json_object('a' : 'b');",
         "select\t\t\tjson_object ('a':'b'),\n\t\t\tjson_object ('a' : 'b');\n"},
        // A keyword that ends a type touches :2 as written; a variable
        // named after a word that begins special syntax keeps its name, and
        // what follows it is laid out as the construct the word begins.
        {"select a[1::int:2], a[1:cast(2 as int)], a[1:treat(2 as int)] from arr;",
         "select\t\t\t\"a\"[1::int:2],\n\t\t\t\"a\"[1:cast (2 as int4)],\n\t\t\t\"a\"[1:treat (2 as int4)]\n"
         "\tfrom\t\t\"arr\";\n"},
        {"select a[1:collation for ('a')::text::int], a[1:e'2'], a[1:interval '1' day] from arr;",
         "select\t\t\t\"a\"[1:collation for ('a')::text::int4],\n\t\t\t\"a\"[1:e'2'],\n\t\t\t\"a\"[1:interval '1' "
         "day]\n\tfrom\t\t\"arr\";\n"},
    };
    const Values set = {{"n", "2"}, {"x", "1"}};
    const Values unset = {};
    for (const Case& c : cases) {
        const std::string input = c.input;
        for (const bool validate : {true, false}) {
            const Outcome o = format_in_mode(input, validate);
            if (o.output.starts_with("<<validation error")) {
                EXPECT_TRUE(validate && !brax_test::parses(input)) << input << "\n" << o.output;
                continue;
            }
            if (c.output != nullptr) {
                EXPECT_EQ(o.output, c.output) << input << (validate ? "" : " (no validation)");
            } else {
                EXPECT_EQ(o.output, input + "\n") << input << (validate ? "" : " (no validation)");
            }
            EXPECT_EQ(psql_reading_difference(input, o.output, set), "") << input;
            EXPECT_EQ(psql_reading_difference(input, o.output, unset), "") << input;
            const Outcome again = format_in_mode(o.output, validate);
            EXPECT_EQ(again.output, o.output) << input;
        }
    }
}

// The psql variables of a text as the tokenizer reads them, each with the
// name or constant joined before it, sorted.
std::vector<std::string> psql_variables(const std::string& text) {
    std::vector<std::string> found;
    for (const braxwell::Token& token : braxwell::tokenize(text)) {
        if (braxwell::holds_psql_variable(token.kind, token.text)) found.push_back(token.text);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Where a slice stands: {} stands for it; whether psql reads the text
// (and its variables) there.
struct SlicePlace {
    const char* text;
    bool psql_reads;
};

// The statement formatted with validation, checked: without validation the
// layout is the same; it comes with no warning, parses, means what the
// input meant and formats to itself; where psql reads it, its variables
// stay as they were, and it reads as the input does with them set.
Outcome expect_slice_formatted(const std::string& input, bool psql_reads, const Values& set) {
    const Outcome o = format_in_mode(input, true);
    EXPECT_EQ(format_in_mode(input, false).output, o.output) << input;
    EXPECT_TRUE(o.warnings.empty()) << input << "\n" << o.output;
    EXPECT_TRUE(brax_test::parses(o.output)) << input << "\n" << o.output;
    EXPECT_EQ(braxwell::meaning::meaning_difference(input, o.output), "") << input;
    EXPECT_EQ(format_in_mode(o.output, true).output, o.output) << input;
    if (psql_reads) {
        EXPECT_EQ(psql_variables(o.output), psql_variables(input)) << input << "\n" << o.output;
        EXPECT_EQ(psql_reading_difference(input, o.output, set), "") << input;
    }
    return o;
}

// A slice of every shape, in each place a statement may stand: where psql
// reads the text (a plain statement, a BEGIN ATOMIC body) what touches a
// variable stays touching it and the rest of each bound is laid out; in a
// body written as a string psql reads no variable, and a ":" is the
// slice's. Each comes out formatted, with no warning, meaning what it
// meant with its variables set and unset, and formats to itself.
TEST(PsqlVariables, SlicesAreFormattedWhereverTheyStand) {
    const char* const shapes[] = {
        "e[1:2]",
        "e[2:n]",
        "e[i:j]",
        "e[1 : n]",
        "e[2:cardinality(e)-1]",
        "e[1:n-1]",
        "e[n+1:n * 2]",
        "e[f(i):g(j) + 1]",
        "e[NULL:1]",
        "e[1:null]",
        "e[:2]",
        "e[:n]",
        "e[2:]",
        "e[n:]",
        "e[:]",
        "e[1:2][3:n]",
        "e[i][1:n]",
        "e[:n-1]",
        "e[i:j-1][:j]",
    };
    const SlicePlace places[] = {
        {"select {} from t;", true},
        {"create function f(e int[], n int, i int, j int) returns int[] begin atomic select {}; end;", true},
        {"create function f(e int[], n int, i int, j int) returns int[] language sql as $$ select {} $$;", false},
        {"create function f(e int[], n int, i int, j int) returns int[] language sql as 'select {}';", false},
        {"create function f(e int[], n int, i int, j int) returns int[] language plpgsql as $$ begin return {}; end "
         "$$;",
         false},
        {"do $$ declare e int[]; n int; i int; j int; r int[]; begin r := {}; end $$;", false},
    };
    const Values set = {{"n", "2"}, {"j", "3"}, {"2", "7"}};
    for (const SlicePlace& place : places) {
        for (const char* shape : shapes) {
            std::string input = place.text;
            input.replace(input.find("{}"), 2, shape);
            ASSERT_TRUE(brax_test::parses(input)) << input;
            const Outcome o = expect_slice_formatted(input, place.psql_reads, set);
            EXPECT_NE(o.output, input + "\n") << input;
            if (!place.psql_reads) {
                // No ":" stays touching a name there: every name is quoted.
                EXPECT_EQ(o.output.find(":n"), std::string::npos) << input << "\n" << o.output;
                EXPECT_EQ(o.output.find(":j"), std::string::npos) << input << "\n" << o.output;
            }
        }
    }
}

// A slice bound that begins or ends with special syntax: a cast's type, a
// call written with SQL syntax (CAST, TREAT, COLLATION FOR, EXTRACT,
// SUBSTRING, POSITION, OVERLAY, TRIM, the XML and JSON calls), a typed or
// prefixed constant, a negative number, a parameter. Where psql reads the
// text, the word after a ":" is a variable's name, which the server reads
// where psql leaves it unset: it stays as written, with what touches it,
// and what follows is laid out as the construct the word begins. In a body
// written as a string the ":" is the slice's. Each comes out formatted,
// with no warning, meaning what it meant, and formats to itself.
TEST(PsqlVariables, SpecialSyntaxAtASliceBound) {
    const char* const shapes[] = {
        "e[1::int:2]",
        "e[1::double precision:2]",
        "e[1::timestamp with time zone:2]",
        "e[extract(year from d)::int:2]",
        "e[1:cast(2 as int)]",
        "e[1:cast(2 as double precision)::int]",
        "e[1:treat(2 as int)]",
        "e[1:collation for ('a')::text::int]",
        "e[1 :collation for ('a')::text::int]",
        "e[1: collation for ('a')::text::int]",
        "e[1:extract(year from d)::int]",
        "e[1:substring('12' from 1 for 1)::int]",
        "e[1:position('b' in 'abc')]",
        "e[1:overlay('abc' placing '1' from 1)::int]",
        "e[1:trim(both 'x' from 'x1x')::int]",
        "e[1:xmlexists('/a' passing '<a/>')::int]",
        "e[1:xmlserialize(content '<a/>' as text)::int]",
        "e[1:json_value('1', '$')::int]",
        "e[1:n::int[]]",
        "e[1:int '2']",
        "e[1:int'2']",
        "e[1:interval '1' day::text::int]",
        "e[1:interval'1' day::text::int]",
        "e[1:timestamp '2020-01-01'::date - date '2020-01-01']",
        "e[1:double precision '2'::int]",
        "e[1:e'2']",
        "e[1:E'\\x'::int]",
        "e[1:b'1'::int]",
        "e[1:x'1'::int]",
        "e[1:n'2']",
        "e[1:U&'2']",
        "e[1:-2]",
        "e[-n:-2]",
        "e[1:$1[1]]",
        "e[$2:2]",
    };
    const SlicePlace places[] = {
        {"select {} from t;", true},
        {"create function f(e int[], n int, d date) returns int[] begin atomic select {}; end;", true},
        {"create function f(e int[], n int, d date) returns int[] language sql as $$ select {} $$;", false},
        {"create function f(e int[], n int, d date) returns int[] language sql as 'select {}';", false},
        {"create function f(e int[], n int, d date) returns int[] language plpgsql as $$ begin return {}; end $$;",
         false},
        {"do $$ declare e int[]; n int; d date; r int[]; begin r := {}; end $$;", false},
    };
    const Values set = {{"2", "7"}, {"n", "3"}};
    for (const SlicePlace& place : places) {
        for (const char* shape : shapes) {
            std::string slice = shape;
            // A DO body has no parameters.
            if (std::string_view(place.text).starts_with("do") && slice.find('$') != std::string::npos) continue;
            // A body written as a plain string doubles its quotes.
            if (std::string_view(place.text).find("'select") != std::string_view::npos) {
                for (std::size_t at = slice.find('\''); at != std::string::npos; at = slice.find('\'', at + 2)) {
                    slice.insert(at, 1, '\'');
                }
            }
            std::string input = place.text;
            input.replace(input.find("{}"), 2, slice);
            ASSERT_TRUE(brax_test::parses(input)) << input;
            expect_slice_formatted(input, place.psql_reads, set);
        }
    }
}

// PostgreSQL joins two string constants that a line break separates; psql
// puts a variable's value in first, so a string and :'s' or :s (whose value
// may be a string) on two lines are one constant, and on one line none.
// The line break stays where the input has it, in either mode: on one line
// the output would not parse once psql has put the values in.
TEST(PsqlVariables, StringAndVariableKeepTheLineBreakBetweenThem) {
    const char* const cases[] = {
        "select 'a'\n:'s';",
        "select 'a'\n:q;",
        "select :'s'\n'a';",
        "select :q\n'a';",
        "select :q\n:'s';",
        "select 'a'\n:'s'\n'b' as x;",
        "select 'a' :'s';",
        "select a['x'\n:'s'] from arr;",
        "select x from t where y = 'a'\n:'s';",
        "select f('a'\n:'s', 1);",
    };
    const Values set = {{"s", "abc"}, {"q", "'abc'"}};
    for (const char* text : cases) {
        const std::string input = text;
        for (const bool validate : {true, false}) {
            const Outcome o = format_in_mode(input, validate);
            if (o.output.starts_with("<<validation error")) {
                EXPECT_TRUE(validate && !brax_test::parses(input)) << input << "\n" << o.output;
                continue;
            }
            EXPECT_EQ(psql_reading_difference(input, o.output, set), "") << input << "\n" << o.output;
        }
    }
}

// ---------------------------------------------------------------------------
// The statements of the real-world SQL beside the repository, with psql
// variables put in for their constants and names.

struct Variant {
    std::string text;
    Values values;
};

// The statement with every other candidate token (parity chooses which) made
// a variable: a number as :name, a string constant as :'name', a name
// alternately as :name and :"name". Tokens in square brackets are left
// alone: there a ":" is a slice's.
std::optional<Variant> with_variables(std::string_view statement, std::size_t parity) {
    const std::vector<braxwell::Token> tokens = braxwell::tokenize(statement);
    Variant v;
    std::size_t copied = 0;
    std::size_t candidates = 0;
    int square = 0;
    const braxwell::Token* previous = nullptr;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const braxwell::Token& token = tokens[k];
        if (!token.is_code()) continue;
        const braxwell::Token* before = std::exchange(previous, &token);
        if (token.is(braxwell::TokenKind::Punct, "[")) ++square;
        if (token.is(braxwell::TokenKind::Punct, "]")) --square;
        if (square > 0) continue;
        // A string constant continued over a line break is one constant.
        const auto next_code = [&](std::size_t from) -> const braxwell::Token* {
            for (std::size_t i = from + 1; i < tokens.size(); ++i) {
                if (tokens[i].is_code()) return &tokens[i];
            }
            return nullptr;
        };
        const auto continued = [](const braxwell::Token* t) {
            return t != nullptr && t->kind == braxwell::TokenKind::StringLiteral;
        };
        const std::string_view source = statement.substr(token.start, token.end - token.start);
        // A variable's name would run on into a word that touches it.
        if (token.end < statement.size()) {
            const unsigned char next = static_cast<unsigned char>(statement[token.end]);
            if (std::isalnum(next) || next == '_' || next == '$' || next >= 0x80) continue;
        }
        char form = 0;  // ':' value or name as it stands, '\'' string constant, '"' quoted name
        std::string value;
        if (token.kind == braxwell::TokenKind::Number && std::isdigit(static_cast<unsigned char>(source.front()))) {
            form = ':';
            value = source;
        } else if (token.kind == braxwell::TokenKind::StringLiteral && source.front() == '\'' &&
                   source.find('\\') == std::string_view::npos && !continued(before) && !continued(next_code(k))) {
            form = '\'';
            for (std::size_t i = 1; i + 1 < source.size(); ++i) {
                value += source[i];
                if (source[i] == '\'') ++i;
            }
        } else if (token.kind == braxwell::TokenKind::Identifier && !source.starts_with("U&") &&
                   !source.starts_with("u&")) {
            const bool quoted_name = source.front() == '"';
            form = quoted_name || candidates % 4 == 1 ? '"' : ':';
            value = form == '"' ? token.text : std::string(source);
        } else {
            continue;
        }
        if (candidates++ % 2 != parity) continue;
        const std::string name = "v" + std::to_string(v.values.size());
        v.text.append(statement.substr(copied, token.start - copied));
        v.text += ':';
        v.text += form == ':' ? name : quote_as(name, form);
        v.values.emplace(name, value);
        copied = token.end;
    }
    if (v.values.empty()) return std::nullopt;
    v.text.append(statement.substr(copied));
    return v;
}

TEST(PsqlVariables, RealSqlMeansTheSameOnceSubstituted) {
    const fs::path dir = BRAX_TEST_REAL_SQL_DIR;
    std::error_code error;
    if (!fs::is_directory(dir, error)) GTEST_SKIP() << "no real-world SQL beside the repository";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".sql") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    // Every statement; under the sanitizers, a sample of one in ten keeps
    // the run short.
    const std::size_t sample = brax_test::BULK_DIVISOR;
    std::size_t seen = 0;
    std::size_t tried = 0;
    std::size_t formatted = 0;
    for (const fs::path& file : files) {
        const std::string script = brax_test::read_file(file);
        for (const std::string_view statement : braxwell::split_statements(script)) {
            if (braxwell::has_backslash_in_code(statement) || braxwell::split_copy_data(statement)) continue;
            if (seen++ % sample != 0) continue;
            const std::string original(statement);
            if (!brax_test::parses(original)) continue;
            for (std::size_t parity = 0; parity < 2; ++parity) {
                const auto variant = with_variables(original, parity);
                if (!variant || !brax_test::parses(substitute(variant->text, variant->values))) continue;
                ++tried;
                const Outcome o = format_without_validation(variant->text);
                if (o.output == std::string(braxwell::trim_sql_space(variant->text)) + "\n") continue;
                ++formatted;
                EXPECT_EQ(substituted_difference(variant->text, o.output, variant->values), "")
                    << file.filename().string() << ":\n"
                    << variant->text;
            }
        }
    }
    // Most statements are formatted, not kept as written.
    EXPECT_GT(formatted * 3, tried);
}

}  // namespace
