// A comment put between any two tokens of a statement is kept, word for
// word, wherever the formatter moves the tokens around it: the output holds
// it, parses, means what the input meant and formats to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/sql_space.hpp"
#include "test_support.hpp"
#include "text/copy_data.hpp"
#include "text/sql_statement.hpp"
#include "text/token.hpp"

namespace fs = std::filesystem;

namespace {

// Statements of many shapes: queries with every clause, DML, DDL, routines
// and DO blocks, multi-line strings and rewritten literals.
const char* const STATEMENT_FILES[] = {
    "query/every_clause.in.sql",
    "query/insert_update_delete.in.sql",
    "query/merge_branches.in.sql",
    "query/from_joins.in.sql",
    "query/set_operations.in.sql",
    "query/with.in.sql",
    "query/insert_on_conflict.in.sql",
    "query/window_clause.in.sql",
    "query/search_cycle.in.sql",
    "query/index_clauses.in.sql",
    "casts/cast_forms.in.sql",
    "do/tags.in.sql",
    "do/sql_bodies.in.sql",
    "utility/explain.in.sql",
    "utility/maintenance.in.sql",
    "comment_on/on_table.in.sql",
    "session/set_values.in.sql",
    "utility/copy.in.sql",
};

const char* const EXTRA_STATEMENTS[] = {
    "INSERT INTO t VALUES (now() + '1 sec'::interval), (2);",
    "select 'a\nb' as x, y from t where z = 'multi\nline' and w > 1;",
    "select 'a'\n'b' as joined, $q$x\ny$q$ from t;",
    "do language plpgsql $$ begin perform 1; end $$;",
    "create function f(a int) returns int language sql as $$ select a + 1 $$;",
    "create or replace function g(a int, b text default 'x') returns table (n int) language plpgsql stable as $$\n"
    "declare\n  c int := 0;\nbegin\n  for i in 1..a loop\n    c := c + i;\n  end loop;\n  return query select c;\n"
    "end\n$$;",
    "create function h() returns int language sql begin atomic select 1; end;",
    "create table t (a int primary key, b text not null default 'x', check (a > 0));",
    "alter table t add column c int, drop column d;",
    "grant select, insert on t to r;",
    "create view v as select a, count(*) from t group by a having count(*) > 1;",
    "create trigger tr before insert on t for each row execute function f();",
    "copy t (a, b) from stdin with (format text);\n1\t2\n\\.\n",
};

std::vector<std::string> stress_statements() {
    std::vector<std::string> statements;
    for (const char* file : STATEMENT_FILES) {
        const std::string text = brax_test::read_file(fs::path(BRAX_TEST_CASES_DIR) / file);
        for (const auto statement : braxwell::split_statements(text)) {
            const std::string_view trimmed = braxwell::trim_sql_space(statement);
            if (!trimmed.empty()) statements.emplace_back(trimmed);
        }
    }
    for (const char* statement : EXTRA_STATEMENTS) statements.emplace_back(statement);
    return statements;
}

struct Tally {
    int tried = 0;
    int failed = 0;
};

// The input formats; its comments are in the output word for word; the
// output parses, formats to itself, gives the same code as the input once
// comments are stripped (a formatter that keeps a statement as written may
// keep its white space too, so tokens are compared), and needed no
// fall-back to the input.
void check_keeps_comments(const std::string& input, const std::vector<std::string>& comments,
                          const braxwell::FormatOptions& options, Tally& tally) {
    if (!brax_test::parses(input)) return;
    ++tally.tried;
    std::vector<braxwell::Warning> warnings;
    const std::string output = brax_test::format_or_fail(input, options, &warnings);
    std::string problem;
    // As comments of the SQL, not as COPY data.
    const std::vector<std::string> kept = brax_test::comment_texts(output);
    for (const auto& comment : comments) {
        if (!std::binary_search(kept.begin(), kept.end(), comment)) problem = "comment lost: " + comment;
    }
    braxwell::FormatOptions strip = options;
    strip.strip_comments = true;
    if (!problem.empty()) {
    } else if (!brax_test::parses(output)) {
        problem = "the output does not parse";
    } else if (const std::string again = brax_test::format_or_fail(output, options); again != output) {
        problem = "formatting the output changed it:\n" + again;
    } else if (brax_test::code_token_texts(brax_test::format_or_fail(output, strip)) !=
               brax_test::code_token_texts(brax_test::format_or_fail(input, strip))) {
        problem = "the code changed";
    } else {
        for (const auto& warning : warnings) {
            if (warning.kind == braxwell::WarningKind::InvalidOutput) problem = braxwell::display_warning(warning);
        }
    }
    if (problem.empty()) return;
    ++tally.failed;
    ADD_FAILURE() << problem << "\n--- input\n" << input << "\n--- output\n" << output;
}

bool has_body(std::string_view statement) {
    return statement.find('$') != std::string_view::npos || statement.starts_with("do") || statement.starts_with("DO");
}

// After each token in turn: a line comment, a block comment over two lines,
// each on the token's line and on lines of their own; then a comment after
// every token at once. Statements with a body again with --preserve-body.
TEST(CommentStress, EveryTokenPositionKeepsItsComment) {
    Tally tally;
    int n = 0;
    braxwell::FormatOptions preserve;
    preserve.preserve_body = true;
    for (const braxwell::FormatOptions& options : {braxwell::FormatOptions{}, preserve}) {
        for (const std::string& statement : stress_statements()) {
            if (options.preserve_body && !has_body(statement)) continue;
            std::string all;
            std::vector<std::string> all_comments;
            std::size_t copied = 0;
            // COPY data is no SQL: comments go into the command only, before
            // its ";" (the lines after that are data).
            const auto copy = braxwell::split_copy_data(statement);
            const std::size_t command_end =
                copy ? std::min(copy->first.rfind(';'), copy->first.size()) : statement.size();
            for (const auto& token : braxwell::tokenize(statement.substr(0, command_end))) {
                if (!token.is_code()) continue;
                const std::string tag = std::to_string(n++);
                const std::string line_comment = "-- c" + tag;
                const std::string block_comment = "/* m" + tag + "\n  spans lines */";
                const std::string own_line = "-- o" + tag;
                const std::string own_block = "/* b" + tag + "\n   own lines */";
                // Under the sanitizers one position in BULK_DIVISOR gets the
                // four single comments; every position still gets one in the
                // text that holds them all.
                if (n % brax_test::BULK_DIVISOR == 0) {
                    const std::string before = statement.substr(0, token.end);
                    const std::string after = statement.substr(token.end);
                    check_keeps_comments(before + " " + line_comment + "\n" + after, {line_comment}, options, tally);
                    check_keeps_comments(before + " " + block_comment + " " + after, {block_comment}, options, tally);
                    check_keeps_comments(before + "\n" + own_line + "\n" + after, {own_line}, options, tally);
                    check_keeps_comments(before + "\n" + own_block + "\n" + after, {own_block}, options, tally);
                }
                const std::string& comment = n % 2 == 0 ? line_comment : block_comment;
                all += statement.substr(copied, token.end - copied) + " " + comment + "\n";
                all_comments.push_back(comment);
                copied = token.end;
            }
            all += statement.substr(copied);
            check_keeps_comments(all, all_comments, options, tally);
        }
    }
    // Most insertions give valid SQL; a mistake in the fixtures would
    // otherwise leave nothing tested.
    EXPECT_GT(tally.tried, 6000 / brax_test::BULK_DIVISOR) << tally.failed << " failed";
}

}  // namespace
