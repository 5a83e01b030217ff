// Bodies kept as written, through the whole pipeline.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pg/pg_parser.hpp"
#include "pipeline/meaning.hpp"
#include "test_support.hpp"

namespace braxwell {
namespace {

using brax_test::replaced;

bool has_warning(const std::vector<Warning>& warnings, WarningKind kind) {
    for (const Warning& warning : warnings) {
        if (warning.kind == kind) return true;
    }
    return false;
}

// The text between the first dollar tag of a formatted statement and the
// same tag closing it.
std::string between_tags(std::string_view out) {
    const std::size_t open = out.find('$');
    if (open == std::string_view::npos) return "<no tag>";
    const std::size_t open_end = out.find('$', open + 1);
    if (open_end == std::string_view::npos) return "<no tag>";
    const std::string_view tag = out.substr(open, open_end + 1 - open);
    const std::size_t close = out.find(tag, open_end + 1);
    if (close == std::string_view::npos) return "<no closing tag>";
    return std::string(out.substr(open_end + 1, close - open_end - 1));
}

struct Formatted {
    std::string out;
    std::vector<Warning> warnings;
};

Formatted run(const std::string& input, const FormatOptions& options = {}) {
    Formatted result;
    result.out = brax_test::format_or_fail(input, options, &result.warnings);
    return result;
}

TEST(PlpgsqlKeywordNames, KeptBodiesComeOutByteForByte) {
    constexpr std::string_view HEADS[] = {"DO QUOTE", "DO LANGUAGE plpgsql QUOTE",
                                          "CREATE FUNCTION f() RETURNS void LANGUAGE plpgsql AS QUOTE",
                                          "CREATE PROCEDURE p() LANGUAGE plpgsql AS QUOTE"};
    // Bodies that do not compile, or that the engine does not model.
    constexpr std::string_view BODIES[] = {
        " BEGIN PERFORM {{ x }}; END; ",
        "BEGIN NULL END",
        "\n  BEGIN\n    DELETE {{ t }};\n  END;\n\n",
        "DECLARE v int; BEGIN v := {{ d }}; END;;",
        " BEGIN NULL; EXCEPTION WHEN 1 THEN NULL; END;",
        "BEGIN\n  NEW.end := 1;\n  NEW.\"end\" := 2;\nEND;",
    };
    for (const std::string_view head : HEADS) {
        for (const std::string_view body : BODIES) {
            for (const std::string_view quote : {"$$", "$b$"}) {
                for (const bool preserve : {false, true}) {
                    FormatOptions options;
                    options.preserve_body = preserve;
                    const std::string input =
                        replaced(head, "QUOTE", std::string(quote) + std::string(body) + std::string(quote)) + ";";
                    const Formatted result = run(input, options);
                    EXPECT_EQ(between_tags(result.out), body) << input;
                    EXPECT_EQ(has_warning(result.warnings, WarningKind::RoutineBody), !preserve) << input;
                    EXPECT_EQ(run(result.out, options).out, result.out) << input;
                }
            }
        }
    }
    // A body written as a string constant is its text, quotes undone.
    const Formatted literal = run("DO 'BEGIN PERFORM {{ x }} FROM ''t''; END; ';");
    EXPECT_EQ(between_tags(literal.out), "BEGIN PERFORM {{ x }} FROM 't'; END; ");
    // A SQL body the parser rejects, likewise.
    const Formatted sql = run("DO LANGUAGE sql $$ select (1; $$;");
    EXPECT_EQ(between_tags(sql.out), " select (1; ");
    EXPECT_TRUE(has_warning(sql.warnings, WarningKind::RoutineBody));
}

}  // namespace
}  // namespace braxwell
