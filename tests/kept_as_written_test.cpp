// What a formatter keeps as written is the script's own text, byte for byte:
// not the text the formatter read, which rewrites made (names that collide
// with keywords quoted, CAST types and regclass literals made canonical,
// white space squeezed, comments taken out), at the top level and nested in
// the statements that hold statements.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "base/written_text.hpp"
#include "braxwell/braxwell.hpp"

namespace {

using braxwell::WarningKind;

struct Formatted {
    std::string text;
    std::vector<braxwell::Warning> warnings;
};

Formatted format(const std::string& input, bool validate, bool strip_comments) {
    braxwell::FormatOptions options;
    options.no_validate = !validate;
    options.strip_comments = strip_comments;
    auto result = braxwell::format_sql(input, options);
    if (const auto* error = std::get_if<braxwell::ValidationError>(&result)) return {"<<" + error->message + ">>", {}};
    auto& output = std::get<braxwell::FormatOutput>(result);
    return {output.text, output.warnings};
}

// A Statement warning shows the kept text (with or without its ";").
bool kept_with_warning(const Formatted& out, std::string_view kept) {
    for (const auto& warning : out.warnings) {
        const std::string_view shown = warning.message;
        if (warning.kind == WarningKind::Statement && (shown == kept || shown == std::string(kept) + ";")) return true;
    }
    return false;
}

// A query nested deeper than the query layout goes, which its formatter
// keeps whole, with a keyword as a name and a CAST in it; around it, the
// statement of the given head and tail.
std::string deep_query(const std::string& head, const std::string& tail, const std::string& separator = " ") {
    std::string query = "SELECT cast(1 AS int)";
    for (int i = 0; i < 50; ++i) query = "SELECT * FROM (" + query + ") AS by";
    return head + separator + query + tail;
}

std::string deep_insert(const std::string& separator = " ") {
    return deep_query("INSERT INTO t (by)", " ON CONFLICT ON CONSTRAINT by DO NOTHING", separator);
}

std::string deep_index() { return deep_query("CREATE INDEX by ON t (c) WHERE (by > (", "))"); }

// Statements their formatters keep, each with something a rewrite before
// formatting changes: a keyword as a name, a CAST, a regclass literal, white
// space the generic formatter would squeeze, brackets the index formatter
// takes off a condition.
const std::vector<std::string> KEPT = {
    "CREATE DOMAIN d AS int DEFAULT cast(1 AS int) CHECK (VALUE > 0) NO INHERIT",
    "CREATE DOMAIN d AS int DEFAULT 'A.B'::REGCLASS::oid::int CHECK (VALUE > 0) NO INHERIT",
    "CREATE DATABASE   d  CONNECTION LIMIT -1",
    "DROP FUNCTION\n    if",
    deep_insert(),
    deep_index(),
};

TEST(KeptAsWritten, StatementsComeOutByteForByte) {
    for (const std::string& statement : KEPT) {
        for (const char* end : {";", ""}) {
            const std::string input = statement + end;
            for (const bool validate : {true, false}) {
                for (const bool strip : {false, true}) {
                    const Formatted out = format(input, validate, strip);
                    EXPECT_EQ(out.text, input + "\n") << input << "\nvalidate " << validate << ", strip " << strip;
                    EXPECT_TRUE(kept_with_warning(out, statement)) << input;
                }
            }
        }
    }
}

// Comments stay where they stood in a statement kept whole.
TEST(KeptAsWritten, CommentsStayWhereTheyStood) {
    const std::string inputs[] = {
        "CREATE DOMAIN d /* the domain */ AS int DEFAULT cast(1 AS int) -- one\n  CHECK (VALUE > 0) NO INHERIT;",
        deep_insert(" /* c */ ") + " -- c\n;",
        deep_query("CREATE INDEX by -- the name\n ON t (c) WHERE /* c */ (by > (", "));"),
    };
    for (const std::string& input : inputs) {
        for (const bool validate : {true, false}) {
            const Formatted out = format(input, validate, false);
            EXPECT_EQ(out.text, std::string(input) + "\n") << input;
            EXPECT_EQ(out.warnings.size(), 1U) << input;
        }
    }
}

// A statement kept inside another is its own text there, whatever the
// statement around it is laid out as.
TEST(KeptAsWritten, NestedStatementsKeepTheirText) {
    const std::string insert = deep_insert();
    const std::string index = deep_index();
    const std::string domain = "CREATE DOMAIN d AS int DEFAULT cast(1 AS int) CHECK (VALUE > 0) NO INHERIT";
    const std::string returning = insert + " RETURNING *";
    struct Nest {
        const char* shape;
        std::string kept;
    };
    const Nest nests[] = {
        {"EXPLAIN {};", insert},
        {"COPY ({}) TO STDOUT;", returning},
        {"PREPARE p AS {};", insert},
        {"EXPLAIN (ANALYZE, COSTS OFF) {};", insert},
        {"CREATE RULE r AS ON INSERT TO t DO ALSO {};", insert},
        {"CREATE RULE r AS ON INSERT TO t DO INSTEAD ({}; NOTIFY c);", insert},
        {"CREATE SCHEMA s {};", index},
        {"CREATE FUNCTION f() RETURNS void LANGUAGE sql AS $$ {} $$;", insert},
        {"CREATE FUNCTION f() RETURNS void LANGUAGE sql AS $$ SELECT cast(2 AS int); {} $$;", domain},
        {"CREATE PROCEDURE p() LANGUAGE sql AS $$ {}; $$;", index},
        {"CREATE FUNCTION f() RETURNS int LANGUAGE sql BEGIN ATOMIC {}; SELECT 1; END;", insert},
        {"CREATE PROCEDURE p() LANGUAGE sql BEGIN ATOMIC SELECT cast(2 AS int); {}; END;", insert},
    };
    for (const Nest& nest : nests) {
        std::string input = nest.shape;
        input.replace(input.find("{}"), 2, nest.kept);
        for (const bool validate : {true, false}) {
            for (const bool strip : {false, true}) {
                const Formatted out = format(input, validate, strip);
                EXPECT_NE(out.text.find(nest.kept), std::string::npos) << input << "\n" << out.text;
                EXPECT_TRUE(kept_with_warning(out, nest.kept)) << input;
            }
        }
    }
}

}  // namespace

namespace {

// A statement kept over several lines is not indented anew inside the
// statement around it, which would move its lines again on every run: that
// statement is kept whole, or its body keeps its lines, or (COPY's query) its
// indentation is taken off before it is given anew.
TEST(KeptAsWritten, StatementsKeptOverSeveralLinesKeepTheirLines) {
    const std::string inner = deep_insert("\n    ");
    struct Shape {
        const char* text;
        bool verbatim;  // the kept lines stand in the output as written
    };
    const Shape shapes[] = {
        {"CREATE FUNCTION f() RETURNS int LANGUAGE sql BEGIN ATOMIC {}; END;", true},
        {"CREATE PROCEDURE p() LANGUAGE sql BEGIN ATOMIC SELECT 1; {}; END;", true},
        {"CREATE RULE r AS ON INSERT TO t DO ALSO {};", true},
        {"EXPLAIN {};", true},
        {"CREATE FUNCTION f() RETURNS void LANGUAGE sql AS $$ {} $$;", true},
        {"COPY ({} RETURNING *) TO STDOUT;", false},
    };
    for (const Shape& shape : shapes) {
        std::string input = shape.text;
        input.replace(input.find("{}"), 2, inner);
        const Formatted out = format(input, true, false);
        if (shape.verbatim) {
            EXPECT_NE(out.text.find(inner), std::string::npos) << input << "\n" << out.text;
        }
        EXPECT_NE(out.text.find("INSERT INTO t (by)"), std::string::npos) << input << "\n" << out.text;
        const Formatted again = format(out.text, true, false);
        EXPECT_EQ(again.text, out.text) << input;
    }
}

}  // namespace

namespace {

// A piece kept of a rewritten text is given back as the text it was made
// from: a piece that begins or ends inside what a rewrite wrote takes all of
// what that stands for, and the ends of the text take what the rewrite
// dropped there.
TEST(WrittenText, PiecesAreGivenBackThroughEachRewrite) {
    using braxwell::CopiedRuns;
    const std::string source = "select by, cast(x as int) from t where (by > 0)";
    // A rewrite as a list of pieces: copied ranges of the source, and text of
    // its own between them.
    CopiedRuns casts;
    std::string cast_made;
    braxwell::copy_run(cast_made, source, 0, 16, &casts);  // "select by, cast("
    cast_made.resize(cast_made.size() - 5);                // drop "cast(" again: a run is cut at its end
    casts.back().length -= 5;
    braxwell::copy_run(cast_made, source, 16, 17, &casts);  // "x"
    cast_made += "::int4";
    braxwell::copy_run(cast_made, source, 25, source.size() - 1, &casts);  // " from t where (by > 0"
    ASSERT_EQ(cast_made, "select by, x::int4 from t where (by > 0");
    CopiedRuns quotes;
    std::string made;
    braxwell::copy_run(made, cast_made, 0, 7, &quotes);
    made += "\"by\"";
    braxwell::copy_run(made, cast_made, 9, cast_made.size(), &quotes);
    ASSERT_EQ(made, "select \"by\", x::int4 from t where (by > 0");
    const CopiedRuns runs = braxwell::compose_runs(casts, quotes);
    const braxwell::WrittenScope layer(braxwell::WrittenLayer{made, source, &runs});
    const std::string_view m = made;
    const std::pair<std::string_view, std::string_view> cases[] = {
        {m, source},                          // the whole, with the ")" dropped at its end
        {m.substr(7, 4), "by"},               // what the quotes stand for
        {m.substr(8, 2), "by"},               // inside them
        {m.substr(13, 7), "cast(x as int)"},  // a cast, its type written anew
        {m.substr(13, 12), "cast(x as int) from"},
        {m.substr(13, 1), "x"},        // the name cast alone
        {m.substr(15, 3), "as int)"},  // from inside the type on
        {m.substr(21, 4), "from"},     // copied as it is
        {m.substr(0, 6), "select"},
    };
    for (const auto& [kept, written] : cases) EXPECT_EQ(braxwell::written_text(kept), written) << kept;
    // A piece no layer holds is its own text.
    EXPECT_EQ(braxwell::written_text(" a copy "), " a copy ");
}

}  // namespace
