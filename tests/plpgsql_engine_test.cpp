// The PL/pgSQL engine's frame: where blocks begin and end, the body entry
// and its refusals, the line post-pass, and the guards that keep a body as
// written (nesting, comments, a formatted body PL/pgSQL would refuse).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/report.hpp"
#include "pg/pg_parser.hpp"
#include "plpgsql/engine.hpp"
#include "plpgsql/plpgsql.hpp"
#include "tab_notation.hpp"
#include "test_support.hpp"

namespace braxwell::plpgsql {
namespace {

using testing::shown;

std::vector<WarningKind> kinds(const std::vector<Warning>& warnings) {
    std::vector<WarningKind> out;
    for (const auto& w : warnings) out.push_back(w.kind);
    return out;
}

// The position of the n-th token (0-based) whose text is word.
std::size_t nth(const std::vector<Token>& tokens, std::string_view word, int n = 0) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].text == word && n-- == 0) return i;
    }
    return tokens.size();
}

TEST(BlockTracker, FindsTheEndThatClosesEachOpener) {
    const struct {
        std::string_view text;
        std::string_view opener;
        int end_index;  // which "end" token closes it
    } cases[] = {
        // A CASE expression's END balances its CASE.
        {"begin x := case when a then 1 end; end", "begin", 1},
        // END IF, END LOOP and END CASE take their word along.
        {"begin if a then null; end if; loop null; end loop; end", "begin", 2},
        {"if a then case b when 1 then null; end case; end if", "if", 1},
        // DECLARE and the BEGIN of its block open one level.
        {"declare x int; begin begin null; end; end", "declare", 1},
        // IF after ELSE, LOOP, THEN or BEGIN opens; IF inside an expression does not.
        {"loop if a then null; else if b then null; end if; end if; end loop", "loop", 2},
        {"begin perform f(if_x); end", "begin", 0},
    };
    for (const auto& c : cases) {
        const std::vector<Token> tokens = tokenize(c.text);
        const auto end = find_block_end(tokens, nth(tokens, c.opener));
        ASSERT_TRUE(end.has_value()) << c.text;
        EXPECT_EQ(*end, nth(tokens, "end", c.end_index)) << c.text;
    }
    const std::vector<Token> open = tokenize("begin if a then null; end");
    EXPECT_EQ(find_block_end(open, 0), std::nullopt);
}

TEST(BlockTracker, TopLevelKeywordsAndTheExceptionSection) {
    static constexpr std::string_view EXCEPTION[] = {"exception"};
    // The EXCEPTION of RAISE and one inside a nested block are no section;
    // the first EXCEPTION followed by WHEN at top level is.
    const std::vector<Token> tokens = tokenize(
        "raise exception 'x'; begin null; exception when others then null; end; "
        "f(exception); exception when others then null;");
    const std::vector<std::size_t> top = find_top_level_keywords(tokens, 0, EXCEPTION);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(find_exception_section(top, tokens), nth(tokens, "exception", 3));
}

TEST(BlockTracker, ConditionWordsAndEndLabels) {
    const auto words = [](std::string_view text) { return condition_words(tokenize(text)); };
    EXPECT_EQ(words("Division_By_Zero OR SQLSTATE '22012'"),
              (std::vector<std::string>{"division_by_zero", "or", "sqlstate", "'22012'"}));
    EXPECT_EQ(words("\"Odd Name\""), std::vector<std::string>{"\"Odd Name\""});
    EXPECT_EQ(words("1"), std::nullopt);
    EXPECT_EQ(words("a.b"), std::nullopt);
    const std::vector<Token> label = tokenize("main");
    EXPECT_EQ(format_end_label(&label[0]), " \"main\"");
    EXPECT_EQ(format_end_label(nullptr), "");
}

TEST(PlpgsqlEngine, EntryLayout) {
    const struct {
        std::string_view body;
        std::string_view expected;
    } cases[] = {
        {"BEGIN END", "begin↵end"},
        {"BEGIN END;", "begin↵end;"},
        {"  BEGIN\n  NULL;\nEND  ", "begin↵⇥null;↵end"},
        {"#option dump\nDECLARE BEGIN END", "#option dump↵begin↵end"},
        {"#print_strict_params ON #variable_conflict \"Use_Column\" BEGIN END",
         "#print_strict_params on↵#variable_conflict Use_Column↵begin↵end"},
        {"#option BEGIN END", "#option↵begin↵end"},
        {"<<Main>> BEGIN END Main;", "<<\"main\">>↵begin↵end \"main\";"},
        {"<<outer>> BEGIN END outer", "<<outer>>↵begin↵end outer"},
        {"BEGIN NULL; EXCEPTION WHEN division_by_zero OR SQLSTATE '22012' THEN RETURN; WHEN OTHERS THEN NULL; END",
         "begin↵⇥null;↵exception↵⇥when division_by_zero or sqlstate '22012' then↵⇥⇥return;↵"
         "⇥when others then↵⇥⇥null;↵end"},
        {"BEGIN EXCEPTION WHEN others THEN END", "begin↵exception↵⇥when others then↵end"},
        {"BEGIN DECLARE BEGIN NULL; END; END", "begin↵⇥begin↵⇥⇥null;↵⇥end;↵end"},
    };
    for (const auto& c : cases) {
        const auto out = format_plpgsql(c.body);
        ASSERT_TRUE(out.has_value()) << c.body;
        EXPECT_EQ(*out, shown(c.expected)) << c.body;
    }
}

TEST(PlpgsqlEngine, DeclinesWhatItDoesNotModel) {
    const std::string_view bodies[] = {
        "",
        "BEGIN",
        "NULL;",
        "BEGIN NULL END",                   // no ";" after the last statement
        "BEGIN ; END",                      // an empty statement
        "BEGIN NULL; END;;",                // the block ends in ";"
        "BEGIN IF a THEN NULL; END",        // an IF never closed
        "#option dump\n<<b>> BEGIN END b",  // a directive before a label
        "# BEGIN END",                      // "#" without a word
        "#option 1 BEGIN END",              // a directive holding a number
        "#option dump",                     // directives without a block
        "DECLARE x int;",                   // DECLARE without BEGIN
        "BEGIN NULL; END 1",                // a number is no label
        "BEGIN NULL; EXCEPTION WHEN 1 THEN NULL; END",
        "BEGIN NULL; EXCEPTION WHEN others NULL; END",  // a handler without THEN
        "BEGIN NULL; -- c\nEND",                        // comments are taken out before the engine
    };
    for (const std::string_view body : bodies) EXPECT_EQ(format_plpgsql(body), std::nullopt) << body;
}

TEST(PlpgsqlEngine, SourceTextOfTheBodysOwnTokens) {
    const std::string_view text = "BEGIN  x :=  1; END";
    const std::vector<Token> tokens = tokenize(text);
    const PlpgsqlBody body{text, tokens};
    const std::size_t x = nth(tokens, "x");
    const std::size_t one = nth(tokens, "1");
    EXPECT_EQ(context_source_text(body, std::span(tokens).subspan(x, one + 1 - x)), "x :=  1");
    EXPECT_EQ(context_source_text(body, std::span(tokens).subspan(x, 0)), std::nullopt);
    // Tokens copied into a list of their own are not the body's.
    const std::vector<std::size_t> picked = significant_token_indices(tokens, x, one + 1);
    EXPECT_EQ(picked.size(), 3u);
    const std::vector<Token> copies = tokens_at(tokens, picked);
    EXPECT_EQ(context_source_text(body, copies), std::nullopt);
}

TEST(PlpgsqlPostPass, LabelLinesAndLineEnds) {
    const struct {
        std::string_view line;
        std::string_view expected;
    } labels[] = {
        {"\t<< outer >>", "\t<<outer>>"},
        {"<<\"a\">>", "<<\"a\">>"},
        {"<<>>", "<<>>"},
        {"<< a b >>", "<< a b >>"},
        {"<<x>> loop", "<<x>> loop"},
        {"<<a>> <<b>>", "<<a>> <<b>>"},
        {"<<\u3000a\u3000>>", "<<\u3000a\u3000>>"},  // the spaces are bytes of the name
    };
    for (const auto& c : labels) EXPECT_EQ(normalize_block_label_line(c.line), c.expected) << c.line;
    // Trailing blanks go, except on a line that ends inside a string.
    EXPECT_EQ(finish_plpgsql_text(shown("begin  ↵⇥x := 'a  ↵b';  ↵⇥<< l >>↵end↵")),
              shown("begin↵⇥x := 'a  ↵b';↵⇥<<l>>↵end"));
}

TEST(PlpgsqlBodyEntry, KeepsWhatItCannotFormatWithOneWarning) {
    const struct {
        std::string_view body;
        std::string_view kept;
    } cases[] = {
        {"BEGIN RAISE NOTICE 'x' USING HINT := 'y'; END  \n", "BEGIN RAISE NOTICE 'x' USING HINT := 'y'; END"},
        // A comment on a line of its own after the last code has no place in
        // the formatted body; the CAST inside is not rewritten either.
        {"BEGIN\n  x := CAST(1 AS integer);\nEND\n-- after the end\n",
         "BEGIN\n  x := CAST(1 AS integer);\nEND\n-- after the end"},
    };
    for (const auto& c : cases) {
        auto [out, warnings] = collect_warnings([&] { return format_plpgsql_body(c.body); });
        EXPECT_EQ(out, c.kept);
        ASSERT_EQ(kinds(warnings), std::vector<WarningKind>{WarningKind::RoutineBody}) << c.body;
        EXPECT_EQ(warnings[0].message, c.kept);
    }
    auto [out, warnings] =
        collect_warnings([] { return format_plpgsql_body("BEGIN -- one\n  x := CAST(1 AS integer); /* two */\nEND"); });
    EXPECT_EQ(out, shown("begin -- one↵⇥\"x\" := 1::int4; /* two */↵end"));
    EXPECT_TRUE(warnings.empty());
}

TEST(PlpgsqlBodyEntry, TheBodyCheckReadsTheBodyAsATriggerFunctions) {
    EXPECT_EQ(pg::plpgsql_body_error("begin new.a := 1; end"), std::nullopt);
    EXPECT_NE(pg::plpgsql_body_error("begin retur 1; end"), std::nullopt);
    // Names only the routine's header declares fail alike before and after
    // formatting, so a body that assigns to a parameter is still laid out.
    EXPECT_EQ(pg::plpgsql_body_error("begin n := 1; end"), pg::plpgsql_body_error("begin\n\t\"n\" := 1;\nend"));
    EXPECT_EQ(format_plpgsql_body("BEGIN n := 1; END"), shown("begin↵⇥\"n\" := 1;↵end"));
    // A body holding the wrapper's own tag is still read whole.
    EXPECT_EQ(pg::plpgsql_body_error("begin perform $brax_body$x$brax_body$; end"), std::nullopt);
    EXPECT_NE(pg::plpgsql_body_error(std::string_view("begin\0 end", 10)), std::nullopt);
}

TEST(PlpgsqlBodyEntry, InItsHostABodyIsLaidOutOnlyWhenItCompiles) {
    constexpr std::string_view function = "create function f(n int) returns setof int language plpgsql as ";
    const struct {
        std::string_view host;
        std::string_view body;
        bool kept;
    } cases[] = {
        // The header declares the parameter and makes the function return
        // a set.
        {function, "BEGIN n := n+1; RETURN NEXT n; END", false},
        {"do ", "BEGIN PERFORM 1; END", false},
        // A DO block declares nothing: the same text fails there, and is
        // kept although it fails alike once laid out.
        {"do ", "BEGIN n := n+1; END", true},
        {"create function f() returns int language plpgsql as ", "BEGIN RETURN NEXT 1; END", true},
        // A statement the parser rejects keeps the whole body as written:
        // the engine would read a template's braces as operators and
        // quote the words between them.
        {"do ", "BEGIN ALTER TABLE {{ .Ns }}.t ADD x int; END", true},
        {function, "BEGIN RETURN QUERY SELECT * FROM {{ .Ns }}.t; END", true},
        {"do ", "BEGIN INSERT INTO select INTO b; END", true},
        // Without a host the same-error rule still lays out the body.
        {"", "BEGIN n := n+1; END", false},
    };
    for (const auto& c : cases) {
        auto [out, warnings] = collect_warnings([&] { return format_plpgsql_body(c.body, c.host); });
        EXPECT_EQ(out == c.body, c.kept) << c.host << c.body;
        EXPECT_EQ(has_warning_of_kind(warnings, WarningKind::RoutineBody), c.kept) << c.host << c.body;
    }
}

TEST(PlpgsqlBodyEntry, DeepNestingIsKeptQuickly) {
    const auto nested = [](const char* open, const char* close, int n) {
        std::string body = "BEGIN ";
        for (int i = 0; i < n; ++i) body += open;
        body += "NULL; ";
        for (int i = 0; i < n; ++i) body += close;
        return body + "END";
    };
    const std::string blocks = nested("BEGIN ", "END; ", 200);
    const std::string ifs = nested("IF a THEN ", "END IF; ", 200);
    for (const std::string& body : {blocks, ifs}) {
        const auto start = std::chrono::steady_clock::now();
        auto [out, warnings] = collect_warnings([&] { return format_plpgsql_body(body); });
        EXPECT_EQ(out, body);
        EXPECT_EQ(kinds(warnings), std::vector<WarningKind>{WarningKind::RoutineBody});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    // Nesting well inside the limit is laid out.
    const std::string thirty = nested("IF a THEN ", "END IF; ", 30);
    const std::string out = format_plpgsql_body(thirty);
    EXPECT_NE(out, thirty);
    EXPECT_EQ(format_plpgsql_body(out), out);
}

}  // namespace
}  // namespace braxwell::plpgsql
