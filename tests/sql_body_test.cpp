#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/report.hpp"
#include "routines/sql_body.hpp"
#include "text/string_constants.hpp"

namespace braxwell::routines {
namespace {

std::optional<std::string> unquote(std::vector<std::string_view> literals) { return unquote_routine_body(literals); }

std::vector<WarningKind> kinds(const std::vector<Warning>& warnings) {
    std::vector<WarningKind> out;
    for (const Warning& warning : warnings) out.push_back(warning.kind);
    return out;
}

TEST(UnquoteRoutineBody, DecodesStandardAndEscapeStrings) {
    const struct {
        std::vector<std::string_view> literals;
        const char* text;
    } cases[] = {
        {{"''"}, ""},
        {{"'it''s'"}, "it's"},
        {{"'a\\nb'"}, "a\\nb"},                            // a standard string keeps its backslashes
        {{"'select 1'", "' from t'"}, "select 1 from t"},  // continued on the next line
        {{"E'a\\nb\\tc\\bd\\fe\\rf'"}, "a\nb\tc\bd\fe\rf"},
        {{"e'it\\'s ''x'' \\\\ \\q'"}, "it's 'x' \\ q"},
        {{"E'\\101\\x42\\x4a\\1010'"}, "ABJA0"},  // octal takes at most three digits
        {{"E'\\xg'"}, "xg"},                      // \x without a digit is just x
        {{"E'\\u00e9\\U0001F600'"}, "\u00e9\U0001F600"},
        {{"E'\\ud83d\\ude00'"}, "\U0001F600"},  // a surrogate pair is one character
        {{"E'\\ud83d\\U0000DE00'"}, "\U0001F600"},
        {{"E'a'", "'\\n'"}, "a\n"},  // a continuation is read with escapes too
        {{"'\u00e9'"}, "\u00e9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unquote(c.literals), std::optional<std::string>(c.text)) << c.literals.front();
    }
}

TEST(UnquoteRoutineBody, RejectsWhatIsNoValidConstant) {
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        {""},
        {"abc"},
        {"'"},
        {"'abc"},
        {"'a'b'"},    // a lone quote inside
        {"U&'abc'"},  // Unicode escapes are not decoded
        {"$$abc$$"},
        {"'a'", "E'b'"},  // only the first constant carries the prefix
        {"E'abc\\'"},     // a backslash ending the constant
        {"E'\\ud83d'"},   // a high surrogate alone
        {"E'\\ud83dx'"},
        {"E'\\ude00'"},      // a low surrogate alone
        {"E'\\u12'"},        // too few digits
        {"E'\\U00110000'"},  // beyond Unicode
        {"E'\\u0000'"},
        {"E'a\\0b'"},  // a zero byte
        {"E'\\xff'"},  // not UTF-8
        {"E'\\303'"},  // a lead byte without its continuation
    };
    for (const auto& literals : cases) {
        EXPECT_EQ(unquote(literals), std::nullopt) << (literals.empty() ? "(none)" : literals.front());
    }
}

TEST(NormalizeSqlBody, JoinsInnerStatements) {
    const struct {
        const char* body;
        const char* out;
    } cases[] = {
        {"", ""},
        {" \n\t", " \n\t"},  // nothing to split: the body as it came
        {"select 1", "select\t\t\t1"},
        {"select 1;", "select\t\t\t1;"},
        {"  select 1;  select 2;\n\n", "select\t\t\t1;\nselect\t\t\t2;"},
        {"select 1;\n;", "select\t\t\t1;"},
        {"select cast(a as integer) from t", "select\t\t\t\"a\"::int4\n\tfrom\t\t\"t\""},
        // A literal that spans lines keeps its trailing blanks.
        {"select 'a   \nb' \n  from t  ", "select\t\t\t'a   \nb'\n\tfrom\t\t\"t\""},
        {"select $q$ x  \n$q$", "select\t\t\t$q$ x  \n$q$"},
        // An inner DO frames its own body and ends in ";", which the join takes.
        {"do language sql 'select 1'; select 2", "do language sql $$\nselect\t\t\t1\n$$;\nselect\t\t\t2"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalize_sql_body(c.body, FormatOptions{}), c.out) << c.body;
}

TEST(NormalizeSqlBody, PutsCommentsBackOrKeepsTheBody) {
    auto [placed, placed_warnings] = collect_warnings(
        [] { return normalize_sql_body("select 1;  -- one\n-- before two\nselect   2; -- two;", FormatOptions{}); });
    EXPECT_EQ(placed, "select\t\t\t1; -- one\n-- before two\nselect\t\t\t2; -- two;");
    EXPECT_TRUE(placed_warnings.empty());

    // A comment on a line of its own with no code after it has nowhere to
    // go: the body is kept as written, without its CAST rewrite, and the
    // inner warnings go.
    const std::string body = "select cast(a as integer);\n-- the end  \n";
    auto [kept, kept_warnings] = collect_warnings([&] { return normalize_sql_body(body, FormatOptions{}); });
    EXPECT_EQ(kept, "select cast(a as integer);\n-- the end");
    ASSERT_EQ(kinds(kept_warnings), std::vector<WarningKind>{WarningKind::RoutineBody});
    EXPECT_EQ(kept_warnings[0].message, kept);
}

TEST(NormalizeSqlBody, CommentsThatStrippingKeepsDoNotLoop) {
    // Comments inside BEGIN ATOMIC survive stripping; the stripped body must
    // not be sent around the comment path again.
    const std::string out = normalize_sql_body(
        "create function f() returns int language sql begin atomic -- c\n select 1; end", FormatOptions{});
    // The comment stayed in the body, so it is placed once.
    EXPECT_EQ(out,
              "create function\t\t\"f\" ()\n\treturns\t\tint4\n\tlanguage\tsql\n\tvolatile\n\tnot leakproof\n"
              "\tcalled\t\ton null input\n\tsecurity\tinvoker\n\tparallel\tunsafe\nbegin atomic -- c\n"
              "\tselect\t\t\t1;\nend");
}

TEST(NormalizeSqlBody, BodiesNestedTooDeeplyAreKept) {
    std::string body = "select   1";
    for (int i = 0; i < 60; ++i) {
        body = "do language sql $t" + std::to_string(i) + "$ " + body + " $t" + std::to_string(i) + "$";
    }
    auto [out, warnings] = collect_warnings([&] { return normalize_sql_body(body, FormatOptions{}); });
    EXPECT_TRUE(out.starts_with("do language sql $t59$\ndo language sql $t58$\n")) << out.substr(0, 200);
    EXPECT_NE(out.find("select   1"), std::string::npos);  // the innermost bodies were not reached
    ASSERT_EQ(kinds(warnings), std::vector<WarningKind>{WarningKind::RoutineBody});
}

TEST(FormatDo, FramesTheBody) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"DO 'BEGIN NULL; END'", "do $$\nbegin\n\tnull;\nend\n$$;"},
        {"DO $fn$\n  BEGIN NULL; END;\n$fn$;", "do $fn$\nbegin\n\tnull;\nend\n$fn$;"},
        {"do\n$$BEGIN NULL; END$$\n;", "do $$\nbegin\n\tnull;\nend\n$$;"},
        {"DO E'BEGIN RAISE NOTICE ''a\\tb''; END'", "do $$\nbegin\n\traise notice 'a\tb';\nend\n$$;"},
        // Tags: $$, then $do$, then $do_n$ with the first number not in the body.
        {"DO 'BEGIN PERFORM $$x$$; END'", "do $do$\nbegin\n\tperform\t\t\t$$x$$;\nend\n$do$;"},
        {"DO 'BEGIN PERFORM $$x$$, $do$y$do$; END'",
         "do $do_2$\nbegin\n\tperform\t\t\t$$x$$,\n\t\t\t\t$do$y$do$;\nend\n$do_2$;"},
        {"DO 'BEGIN PERFORM $$x$$, $do$y$do$, $do_2$z$do_2$, $do_02$w$do_02$, $do_4$v$do_4$; END'",
         "do "
         "$do_3$\nbegin\n\tperform\t\t\t$$x$$,\n\t\t\t\t$do$y$do$,\n\t\t\t\t$do_2$z$do_2$,\n\t\t\t\t$do_02$w$do_02$,\n"
         "\t\t\t\t$do_4$v$do_4$;\nend\n$do_3$;"},
        // The language, before or after the body, in any spelling.
        {"DO LANGUAGE PLPGSQL $$BEGIN NULL; END$$", "do language plpgsql $$\nbegin\n\tnull;\nend\n$$;"},
        {"DO $$BEGIN NULL; END$$ LANGUAGE \"plpgsql\";", "do language plpgsql $$\nbegin\n\tnull;\nend\n$$;"},
        {"DO LANGUAGE 'plpgsql' 'BEGIN NULL; END'", "do language plpgsql $$\nbegin\n\tnull;\nend\n$$;"},
        // Other languages keep their body exactly, quotes included.
        {"DO $$ print 1;  $$ LANGUAGE plperl;", "do language plperl $$ print 1;  $$;"},
        {"do language \"PLpgSQL\" 'BEGIN NULL; END;'", "do language \"PLpgSQL\" 'BEGIN NULL; END;';"},
        {"DO LANGUAGE 'PL/Perl' E'x\\n'", "do language \"PL/Perl\" E'x\\n';"},
        // A ";" in a trailing comment is no statement end.
        {"DO $$BEGIN NULL; END; -- done;$$", "do $$\nbegin\n\tnull;\nend; -- done;\n$$;"},
        {"DO LANGUAGE sql $$ select 1;  select 2; $$", "do language sql $$\nselect\t\t\t1;\nselect\t\t\t2\n$$;"},
        // The inner DO brings a $$ of its own, so the written $$ cannot frame it.
        {"DO LANGUAGE sql $$do language sql 'select 1'$$",
         "do language sql $do$\ndo language sql $$\nselect\t\t\t1\n$$\n$do$;"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_do(c.in, FormatOptions{}), std::optional<std::string>(c.out)) << c.in;
    // PostgreSQL refuses a DO with two LANGUAGE options when it runs;
    // keeping only one would make it run.
    EXPECT_EQ(format_do("DO LANGUAGE plperl LANGUAGE plpgsql $$BEGIN NULL; END$$", FormatOptions{}), std::nullopt);
}

TEST(FormatDo, PreserveBodyKeepsEveryByte) {
    FormatOptions options;
    options.preserve_body = true;
    EXPECT_EQ(format_do("DO $$\n  BEGIN NULL; END;  \n$$", options), "do $$\n  BEGIN NULL; END;  \n$$;");
    EXPECT_EQ(format_do("DO LANGUAGE sql 'select  1;select 2;'", options), "do language sql $$select  1;select 2;$$;");
    // Nothing is handed to a formatter, so nothing is reported.
    auto [out, warnings] = collect_warnings([&] { return format_do("DO 'BEGIN NULL; END'", options); });
    EXPECT_EQ(out, "do $$BEGIN NULL; END$$;");
    EXPECT_TRUE(warnings.empty());
}

TEST(FormatDo, DeclinesOtherShapes) {
    const char* cases[] = {
        "DO",
        "DO;",
        "DO LANGUAGE plpgsql",
        "DO LANGUAGE plpgsql;",
        "DO $$BEGIN NULL; END$$ LANGUAGE",  // LANGUAGE without a name
        "DO 'BEGIN' $$ NULL; END$$",        // two bodies
        "DO LANGUAGE 1 $$x$$",
        "DO LANGUAGE a.b $$x$$",
        "DO LANGUAGE '' $$x$$",  // no name can say ''
        "DO LANGUAGE E'\\q\\0' $$x$$",
        "DO E'\\u12'",
        "DO $$BEGIN NULL; END",  // unterminated
        "DO $$x$$ foo",
        "DO /* c */ $$x$$",
        "\"do\" $$x$$",
        "SELECT 1",
    };
    for (const char* text : cases) EXPECT_EQ(format_do(text, FormatOptions{}), std::nullopt) << text;
}

TEST(FormatDo, WarnsOnlyForTheBodyItHandsOn) {
    auto [plpgsql, plpgsql_warnings] =
        collect_warnings([] { return format_do("DO $$BEGIN NULL; END$$", FormatOptions{}); });
    EXPECT_TRUE(plpgsql_warnings.empty());
    auto [kept, kept_warnings] = collect_warnings(
        [] { return format_do("DO $$BEGIN RAISE NOTICE 'x' USING HINT := 'y'; END  $$", FormatOptions{}); });
    ASSERT_EQ(kinds(kept_warnings), std::vector<WarningKind>{WarningKind::RoutineBody});
    EXPECT_EQ(kept_warnings[0].message, "BEGIN RAISE NOTICE 'x' USING HINT := 'y'; END");

    auto [perl, perl_warnings] = collect_warnings([] { return format_do("DO LANGUAGE plperl 'x'", FormatOptions{}); });
    EXPECT_TRUE(perl_warnings.empty());
}

}  // namespace
}  // namespace braxwell::routines
