// A statement held by another, formatted through the dispatcher and
// indented; declined only when what came back cannot be indented stably.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/report.hpp"
#include "sql_ddl/prepared.hpp"

namespace braxwell::sql_ddl {
namespace {

struct Nested {
    std::optional<std::string> text;
    std::vector<Warning> warnings;
};

Nested nest(std::string_view text, std::string_view indent = "\t\t\t") {
    auto [result, warnings] = collect_warnings([&] { return format_nested_statement(text, indent, FormatOptions{}); });
    return {std::move(result), std::move(warnings)};
}

TEST(NestedStatement, FormatsAndIndentsEveryLineWithoutTheFinalSemicolon) {
    const Nested n = nest("  SELECT a, b FROM t WHERE a = 1 AND b = 2 ;; \n");
    EXPECT_EQ(n.text,
              "\t\t\tselect\t\t\t\"a\",\n\t\t\t\t\t\t\"b\"\n\t\t\t\tfrom\t\t\"t\"\n"
              "\t\t\t\twhere\t\t\"a\" = 1\n\t\t\t\t\tand\t\"b\" = 2");
    EXPECT_TRUE(n.warnings.empty());
}

TEST(NestedStatement, AStatementAlreadyInItsLayoutIsTaken) {
    // Formatting changes nothing here: that is the canonical layout, not a
    // statement kept as written.
    const std::string canonical = "select\t\t\t\"a\"\n\tfrom\t\t\"t\"";
    const Nested n = nest(canonical, "\t");
    EXPECT_EQ(n.text, "\tselect\t\t\t\"a\"\n\t\tfrom\t\t\"t\"");
    EXPECT_TRUE(n.warnings.empty());
}

TEST(NestedStatement, AStatementKeptOverSeveralLinesIsDeclined) {
    // Indented, its second line would move further at every run.
    const Nested n = nest("select a\n   from t \\gx");
    EXPECT_EQ(n.text, std::nullopt);
    EXPECT_TRUE(n.warnings.empty()) << "the caller keeps the whole statement and says so itself";
}

TEST(NestedStatement, AStatementKeptOnOneLineIsIndentedWithItsWarning) {
    const Nested n = nest("select a from t \\gx");
    EXPECT_EQ(n.text, "\t\t\tselect a from t \\gx");
    ASSERT_EQ(n.warnings.size(), 1U);
    EXPECT_EQ(n.warnings[0].kind, WarningKind::Statement);
}

TEST(NestedStatement, LinesInsideAMultiLineLiteralAreNotIndented) {
    const Nested n = nest("SELECT 'one\ntwo' AS x");
    EXPECT_EQ(n.text, "\t\t\tselect\t\t\t'one\ntwo' \"x\"");
}

TEST(NestedStatement, StatementsHoldingFormattedStatementsFormatWithoutWarnings) {
    // Their own output, formatted again: every inner statement is unchanged
    // by then, and none of them is reported as kept.
    const char* const formatted[] = {
        "prepare\t\t\t\"s\" (int4)\n\tas\n\t\t\tselect\t\t\t\"a\"\n\t\t\t\tfrom\t\t\"t\"\n"
        "\t\t\t\twhere\t\t\"a\" = $1;\n",
        "create rule\t\t\"r\"\n\tas on\t\tupdate\n\tto\t\t\"v\"\n\tdo instead\n\t\t\tupdate\t\t\t\"t\"\n"
        "\t\t\t\tset\t\t\"a\" = 1\n\t\t\t\twhere\t\t\"id\" = \"old\".\"id\";\n",
    };
    for (const char* text : formatted) {
        const auto result = format_sql(text, FormatOptions{});
        const auto* output = std::get_if<FormatOutput>(&result);
        ASSERT_NE(output, nullptr) << text;
        EXPECT_EQ(output->text, text);
        EXPECT_TRUE(output->warnings.empty()) << output->warnings.front().message;
    }
}

}  // namespace
}  // namespace braxwell::sql_ddl
