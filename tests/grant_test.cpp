#include <gtest/gtest.h>

#include <string>

#include "base/report.hpp"
#include "sql_ddl/grant.hpp"

namespace braxwell {
namespace {

std::pair<std::string, std::vector<Warning>> format(const std::string& text) {
    return collect_warnings([&] { return sql_ddl::format_grant_revoke(text, {}).value(); });
}

TEST(GrantRevoke, EndsWithOneSemicolonHoweverManyItHad) {
    const std::string expected = "grant\t\t\tselect\n\ton table\t\"t\"\n\tto\t\t\"u\";";
    for (const char* text : {"GRANT SELECT ON t TO u", "GRANT SELECT ON t TO u;", "GRANT SELECT ON t TO u;;",
                             "  GRANT SELECT ON t TO u ; ;\n"}) {
        const auto [out, warnings] = format(text);
        EXPECT_EQ(out, expected) << text;
        EXPECT_TRUE(warnings.empty()) << text;
    }
}

// What the layout cannot write without losing or changing a piece is kept
// as written, with one Statement warning naming it.
TEST(GrantRevoke, KeepsWhatItDoesNotModel) {
    for (const char* text : {
             "GRANT SELECT ON t, , u TO x;",  // an empty object
             "GRANT , SELECT ON t TO u;",     // an empty privilege
             "GRANT SELECT ON t TO a,;",      // an empty grantee
             "GRANT a,, b TO c;",             // an empty granted role
             "GRANT SELECT ON t TO u v;",     // two names without a comma
             "GRANT r (a) TO b;",             // a column list after a role
             "GRANT SELECT ON LARGE OBJECT -1 TO u;",
             "GRANT SELECT ON TABLE TO u;",  // no object after the kind
             "GRANT SELECT ON TO u;",
             "GRANT SELECT ON;",
             "GRANT SELECT ON t;",  // no TO
             "GRANT SELECT ON t TO;",
             "GRANT SELECT ON t TO u WITH;",
             "GRANT a TO b WITH ADMIN;",
             "GRANT a TO b WITH ADMIN OPTION,;",
             "GRANT SELECT ON t TO u GRANTED BY;",
             "GRANT SELECT ON t TO u GRANTED u;",
             "REVOKE SELECT ON t FROM u GRANTED BY a b;",
             "REVOKE SELECT ON t FROM u \"cascade\" CASCADE;",  // a quoted word is no clause
             "GRANT EXECUTE ON FUNCTION f(int TO u;",
         }) {
        const auto [out, warnings] = format(text);
        EXPECT_EQ(out, text);
        ASSERT_EQ(warnings.size(), 1U) << text;
        EXPECT_EQ(warnings[0].kind, WarningKind::Statement) << text;
        EXPECT_EQ(warnings[0].message, text);
    }
}

}  // namespace
}  // namespace braxwell
