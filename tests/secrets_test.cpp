#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "braxwell/braxwell.hpp"
#include "text/secrets.hpp"

namespace braxwell {
namespace {

TEST(Secrets, MaskedWhereSqlHoldsThem) {
    struct Case {
        const char* text;
        const char* shown;
    };
    for (const Case& c : {
             Case{"CREATE ROLE r LOGIN PASSWORD 'hunter2' VALID UNTIL '2030-01-01'",
                  "CREATE ROLE r LOGIN PASSWORD '***' VALID UNTIL '2030-01-01'"},
             {"alter user u with encrypted password E'hun\\'ter2'", "alter user u with encrypted password '***'"},
             {"CREATE USER u PASSWORD $pw$hunter2$pw$", "CREATE USER u PASSWORD '***'"},
             // A string continued on the next line is one constant.
             {"CREATE ROLE r PASSWORD 'hun'\n    'ter2' LOGIN", "CREATE ROLE r PASSWORD '***' LOGIN"},
             {"CREATE ROLE r PASSWORD /* set later */ 'hunter2'", "CREATE ROLE r PASSWORD /* set later */ '***'"},
             {"CREATE SUBSCRIPTION s CONNECTION 'host=db password=hunter2' PUBLICATION p",
              "CREATE SUBSCRIPTION s CONNECTION '***' PUBLICATION p"},
             {"ALTER SUBSCRIPTION s CONNECTION 'password=hunter2'", "ALTER SUBSCRIPTION s CONNECTION '***'"},
             {"CREATE USER MAPPING FOR u SERVER s OPTIONS (user 'bob', password 'hunter2')",
              "CREATE USER MAPPING FOR u SERVER s OPTIONS (user 'bob', password '***')"},
             {"ALTER SERVER s OPTIONS (SET \"password\" 'hunter2', ADD port '5432')",
              "ALTER SERVER s OPTIONS (SET \"password\" '***', ADD port '5432')"},
             // Bodies are SQL too, also nested ones.
             {"DO $$BEGIN CREATE ROLE r PASSWORD 'hunter2'; END$$", "DO $$BEGIN CREATE ROLE r PASSWORD '***'; END$$"},
             {"DO $a$ BEGIN EXECUTE $b$ ALTER ROLE r PASSWORD 'hunter2' $b$; END $a$",
              "DO $a$ BEGIN EXECUTE $b$ ALTER ROLE r PASSWORD '***' $b$; END $a$"},
             // A string that nothing closes runs to the end.
             {"CREATE ROLE r PASSWORD 'hunter2", "CREATE ROLE r PASSWORD '***'"},
             // No secret: shown as it is.
             {"CREATE ROLE r PASSWORD NULL CONNECTION LIMIT 5", "CREATE ROLE r PASSWORD NULL CONNECTION LIMIT 5"},
             {"SELECT password, 'connection' FROM t WHERE user_name = 'bob'",
              "SELECT password, 'connection' FROM t WHERE user_name = 'bob'"},
         }) {
        EXPECT_EQ(mask_secrets(c.text), c.shown) << c.text;
    }
}

// Bodies nested past the depth searched are hidden whole when they hold
// one of the words; nothing is searched without end.
TEST(Secrets, DeeplyNestedBodiesAreHiddenNotSearchedForever) {
    std::string text = "PASSWORD 'hunter2'";
    for (int level = 0; level < 3000; ++level) {
        const std::string tag = "$t" + std::to_string(level) + "$";
        text = "DO " + tag + text + tag;
    }
    const std::string shown = mask_secrets(text);
    EXPECT_EQ(shown.find("hunter2"), std::string::npos);
    EXPECT_TRUE(shown.starts_with("DO $t2999$DO $t2998$"));
}

// A statement kept as written shows in its warning with the secret hidden,
// while the output keeps it exactly.
TEST(Secrets, WarningsNeverShowThem) {
    for (const char* text : {
             "CREATE ROLE r WITH \"login\" PASSWORD 'hunter2';\n",  // a quoted attribute word is kept
             "CREATE ROLE r WITH \"login\" PASSWORD 'hun'\n'ter2';\n",
         }) {
        const auto result = format_sql(text, {});
        const auto* output = std::get_if<FormatOutput>(&result);
        ASSERT_NE(output, nullptr) << text;
        EXPECT_EQ(output->text, text);
        ASSERT_EQ(output->warnings.size(), 1U) << text;
        const std::string shown = display_warning(output->warnings[0]);
        EXPECT_EQ(shown.find("hun"), std::string::npos) << shown;
        EXPECT_NE(shown.find("PASSWORD '***'"), std::string::npos) << shown;
    }
}

}  // namespace
}  // namespace braxwell
