// Golden cases: tests/cases/NAME.in.sql formats to exactly NAME.out.sql,
// through the library and through the brax binary. An optional NAME.args
// holds command-line flags for the case. Every expected output is formatted
// again to itself, parses whenever the input does and then means what the
// input means, holds every comment of the input unless comments are
// stripped, and a messed-up copy of the input gives the same output; without
// validation, every statement the parser rejects comes out with all its
// tokens.
//
// With BRAX_UPDATE_GOLDEN=1 in the environment, a case whose NAME.out.sql
// is missing or differs from the current output gets that output written
// to NAME.out.sql, so that a deliberate change of layout is reviewed as a
// diff of the expected files. The case still fails for that run: the
// variable can never make a changed output pass, wherever it is set. Run
// the tests again without it once the diff is reviewed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <unistd.h>

#include "pipeline/meaning.hpp"
#include "pipeline/validate.hpp"
#include "routines/function.hpp"
#include "test_support.hpp"
#include "text/copy_data.hpp"
#include "text/psql_cut.hpp"
#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "text/token.hpp"

namespace fs = std::filesystem;

namespace {

struct GoldenCase {
    std::string name;
    fs::path input;
    fs::path expected;
    std::string args;
};

// Names the case in test failures instead of dumping its bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

std::vector<GoldenCase> golden_cases() {
    std::vector<GoldenCase> cases;
    const fs::path dir = BRAX_TEST_CASES_DIR;
    if (!fs::exists(dir)) return cases;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string file = entry.path().filename().string();
        const std::string suffix = ".in.sql";
        if (file.size() <= suffix.size() || !file.ends_with(suffix)) continue;
        const std::string stem = file.substr(0, file.size() - suffix.size());
        GoldenCase c;
        c.name = fs::relative(entry.path().parent_path() / stem, dir).string();
        c.input = entry.path();
        c.expected = entry.path().parent_path() / (stem + ".out.sql");
        const fs::path args = entry.path().parent_path() / (stem + ".args");
        if (fs::exists(args)) {
            c.args = brax_test::read_file(args);
            while (!c.args.empty() && (c.args.back() == '\n' || c.args.back() == ' ')) c.args.pop_back();
        }
        cases.push_back(std::move(c));
    }
    std::sort(cases.begin(), cases.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return cases;
}

braxwell::FormatOptions options_from_args(const std::string& args) {
    braxwell::FormatOptions options;
    std::istringstream words(args);
    std::string word;
    while (words >> word) {
        if (word == "--preserve-body")
            options.preserve_body = true;
        else if (word == "--strip-or-replace")
            options.strip_or_replace = true;
        else if (word == "--strip-comments")
            options.strip_comments = true;
        else if (word == "--no-validate")
            options.no_validate = true;
        else
            ADD_FAILURE() << "unknown flag in case arguments: " << word;
    }
    return options;
}

// ---------------------------------------------------------------------------
// Messed-up inputs: the layout of the input is not the formatter's business,
// so an input written in another case and white space gives the same output.
// The copy keeps the meaning and everything the formatter rightly reads from
// the layout:
// - literals, quoted names, dollar quotes and comments are copied as they
//   are (a string continued over a line break is one literal to the
//   scanner, so its line break stays, and so does one between a string and
//   a psql variable that may stand for one);
// - keywords outside them are upper-cased;
// - every other run of white space becomes one blank, except a run that
//   touches a comment: where a comment goes (trailing its line, on a line of
//   its own, after a blank line) is read from the lines around it, and a
//   line comment needs its line break;
// - psql meta-command lines and COPY inline data, with the line breaks
//   around them, are copied as they are;
// - a statement that the formatter keeps as written (it says so with a
//   warning) is copied as it is.

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool is_comment(const std::optional<braxwell::Segment>& segment) {
    return segment && (segment->kind == braxwell::SegmentKind::LineComment ||
                       segment->kind == braxwell::SegmentKind::BlockComment);
}

bool variable_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A string constant or a psql variable (:name, :'name') ends the text, or
// begins it: with a line break between them the server reads one constant
// once psql has put the value in.
bool ends_string_like(std::string_view text) {
    if (text.ends_with('\'')) return true;
    std::size_t i = text.size();
    while (i > 0 && variable_char(text[i - 1])) --i;
    return i < text.size() && i > 0 && text[i - 1] == ':' && !(i > 1 && text[i - 2] == ':');
}

bool begins_string_like(std::string_view text) {
    return text.starts_with('\'') || (text.size() > 1 && text[0] == ':' && (text[1] == '\'' || variable_char(text[1])));
}

// A word that names a psql variable (a lone ":" before it) or that one
// touches (a ":" after it that begins one): psql keeps the name and joins
// the value to what it touches, which are copied as written.
bool touches_psql_variable(std::string_view piece, std::size_t start, std::size_t end) {
    const bool named = start > 0 && piece[start - 1] == ':' && !(start > 1 && piece[start - 2] == ':');
    const bool touched = end + 1 < piece.size() && piece[end] == ':' &&
                         (variable_char(piece[end + 1]) || piece[end + 1] == '\'' || piece[end + 1] == '"');
    return named || touched;
}

struct MessedUp {
    std::string text;
    bool after_kept_line = false;  // the last piece was a comment, a meta-command line or COPY data

    void verbatim(std::string_view piece, bool ends_kept_line) {
        text.append(piece);
        if (!piece.empty()) after_kept_line = ends_kept_line;
    }

    void code(std::string_view piece) {
        braxwell::RunCache runs;
        std::size_t pos = 0;
        while (pos < piece.size()) {
            if (const auto segment = braxwell::scan_segment(piece, pos, runs)) {
                const std::size_t end = std::max(segment->end, pos + 1);
                verbatim(piece.substr(pos, end - pos), is_comment(segment));
                pos = end;
            } else if (is_blank(piece[pos])) {
                std::size_t end = pos;
                while (end < piece.size() && is_blank(piece[end])) ++end;
                const bool before_kept_line =
                    end < piece.size() && (piece[end] == '\\' || is_comment(braxwell::scan_segment(piece, end, runs)));
                const bool continues = piece.substr(pos, end - pos).find('\n') != std::string_view::npos &&
                                       ends_string_like(text) && begins_string_like(piece.substr(end));
                text.append(after_kept_line || before_kept_line || continues ? piece.substr(pos, end - pos) : " ");
                pos = end;
            } else if (piece[pos] == '\\') {
                const std::size_t end = std::min(piece.find('\n', pos), piece.size());
                verbatim(piece.substr(pos, end - pos), true);
                pos = end;
            } else if (const auto word = braxwell::word_at(piece, pos, runs)) {
                std::string spelled(piece.substr(word->start, word->end - word->start));
                std::string lowered = spelled;
                for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (braxwell::keyword_category(lowered) != braxwell::KeywordCategory::NotKeyword &&
                    !touches_psql_variable(piece, word->start, word->end)) {
                    for (char& c : spelled) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                }
                verbatim(spelled, false);
                pos = word->end;
            } else {
                verbatim(piece.substr(pos, 1), false);
                ++pos;
            }
        }
    }
};

bool kept_as_written(std::string_view statement, const braxwell::FormatOptions& options) {
    const auto result = braxwell::format_sql(statement, options);
    if (const auto* output = std::get_if<braxwell::FormatOutput>(&result)) {
        for (const braxwell::Warning& warning : output->warnings) {
            if (warning.kind == braxwell::WarningKind::Statement ||
                warning.kind == braxwell::WarningKind::InvalidOutput ||
                warning.kind == braxwell::WarningKind::ChangedMeaning) {
                return true;
            }
        }
    }
    return false;
}

// With --preserve-body a BEGIN ATOMIC or RETURN body is written as it
// stands, letter case and white space included: such a routine is copied
// as it is.
bool body_kept_as_written(std::string_view statement, const braxwell::FormatOptions& options) {
    if (!options.preserve_body) return false;
    const auto header = braxwell::routines::parse_routine_header(statement);
    return header && (header->body.kind == braxwell::routines::RoutineBodyKind::BeginAtomic ||
                      header->body.kind == braxwell::routines::RoutineBodyKind::Return);
}

std::string mess_up(std::string_view script, const braxwell::FormatOptions& options) {
    MessedUp out;
    std::size_t done = 0;
    const braxwell::ScriptReading reading = braxwell::read_script_for_validation(script);
    const std::vector<std::string_view>& statements = reading.statements;
    const std::vector<braxwell::StringReading>& readings = reading.strings;
    // A routine definition that psql ends before the parser does is kept by
    // the statements after it, which it does not have on its own.
    std::vector<std::string> cut_short;
    const auto formatted_whole = braxwell::format_sql(script, options);
    if (const auto* whole = std::get_if<braxwell::FormatOutput>(&formatted_whole)) {
        for (const braxwell::Warning& warning : whole->warnings) {
            if (warning.kind == braxwell::WarningKind::PsqlCut) cut_short.push_back(warning.message);
        }
    }
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const std::string_view statement = statements[i];
        const bool psql_cut_short = std::any_of(cut_short.begin(), cut_short.end(), [&](const std::string& kept) {
            return braxwell::trim_sql_space(statement).ends_with(kept);
        });
        const auto start = static_cast<std::size_t>(statement.data() - script.data());
        out.code(script.substr(done, start - done));
        done = start + statement.size();
        // A statement whose strings the server reads with escapes is kept by
        // what stands before it, which it does not have on its own.
        const bool read_otherwise =
            readings[i] != braxwell::StringReading::Standard && !braxwell::reads_alike_either_way(statement);
        if (i + 1 < statements.size() && braxwell::copy_line_left_open(statement)) {
            // A statement that a COPY's line leaves open goes on after the
            // data, as the next statement: the two are kept as written.
            const std::string_view next = statements[++i];
            done = static_cast<std::size_t>(next.data() - script.data()) + next.size();
            out.verbatim(script.substr(start, done - start), false);
        } else if (read_otherwise || psql_cut_short || reading.places[i] == braxwell::PsqlPlace::NotFollowed ||
                   reading.places[i] == braxwell::PsqlPlace::KeptSent || kept_as_written(statement, options) ||
                   body_kept_as_written(statement, options)) {
            // COPY data ends with its line break, and so does a psql command
            // (its arguments run to the end of its line).
            const std::string_view last_line = statement.substr(statement.rfind('\n') + 1);
            out.verbatim(statement, braxwell::split_copy_data(statement).has_value() ||
                                        braxwell::has_backslash_in_code(last_line));
        } else if (const auto parts = braxwell::split_copy_data(statement)) {
            const auto data_start = static_cast<std::size_t>(parts->second.data() - statement.data());
            out.code(statement.substr(0, data_start));
            out.verbatim(statement.substr(data_start), true);
        } else if (braxwell::is_copy_from_stdin(statement)) {
            // A COPY FROM STDIN without data: what follows it is its data to
            // psql, so the driver keeps it and the rest of the text as written.
            out.verbatim(script.substr(start), true);
            return std::move(out.text);
        } else {
            out.code(statement);
        }
        // psql reads a line with the setting it had when the line began: a
        // statement after which strings read otherwise keeps what follows
        // it on its own line, if that was so.
        if (i + 1 < statements.size() && readings[i + 1] != readings[i]) out.after_kept_line = true;
    }
    out.code(script.substr(done));
    return std::move(out.text);
}

bool updating_goldens() {
    const char* value = std::getenv("BRAX_UPDATE_GOLDEN");
    return value != nullptr && std::string_view(value) == "1";
}

// Writes the case's expected output from the current one when it is missing
// or differs. The new text goes to a file beside it that is then renamed
// over it, so that another case's test reading it meanwhile (ctest runs
// them in parallel) sees the old text or the new, never a part.
void update_golden(const GoldenCase& c, const std::string& input, const braxwell::FormatOptions& options) {
    const auto result = braxwell::format_sql(input, options);
    const auto* output = std::get_if<braxwell::FormatOutput>(&result);
    // An input that does not format is reported by the comparison below.
    if (output == nullptr) return;
    if (fs::exists(c.expected) && brax_test::read_file(c.expected) == output->text) return;
    fs::path temporary = c.expected;
    temporary += ".update-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << output->text;
        out.close();
        ASSERT_TRUE(out) << "cannot write " << temporary;
    }
    std::error_code error;
    fs::rename(temporary, c.expected, error);
    if (error) {
        fs::remove(temporary, error);
        FAIL() << "cannot write " << c.expected;
    }
    ADD_FAILURE() << "rewrote " << c.expected
                  << " from the current output; review it with git diff, then run the tests without "
                     "BRAX_UPDATE_GOLDEN";
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, FormatsToExpectedIdempotentAndValid) {
    const GoldenCase& c = GetParam();
    const std::string input = brax_test::read_file(c.input);
    const braxwell::FormatOptions options = options_from_args(c.args);
    if (updating_goldens()) update_golden(c, input, options);
    ASSERT_TRUE(fs::exists(c.expected)) << "missing " << c.expected;
    const std::string expected = brax_test::read_file(c.expected);

    std::vector<braxwell::Warning> warnings;
    EXPECT_EQ(brax_test::format_or_fail(input, options, &warnings), expected);
    // No statement is kept as written because its formatting would have
    // changed what it means.
    for (const auto& warning : warnings) {
        EXPECT_NE(warning.kind, braxwell::WarningKind::ChangedMeaning) << braxwell::display_warning(warning);
    }
    EXPECT_EQ(brax_test::format_or_fail(expected, options), expected) << "formatting the output changed it";
    if (brax_test::parses(input)) {
        EXPECT_TRUE(brax_test::parses(expected)) << "the output no longer parses";
    }
    if (!options.strip_comments) {
        EXPECT_EQ(brax_test::comment_texts(expected), brax_test::comment_texts(input)) << "a comment was lost";
    }
    for (const std::string* text : {&input, &expected}) {
        const auto twice = brax_test::piece_read_twice(*text);
        EXPECT_FALSE(twice) << "a piece of the script is read twice: " << twice.value_or("");
    }
    if (options.no_validate) {
        const auto lost = brax_test::lost_unparsable_statement(input, expected);
        EXPECT_FALSE(lost) << "a statement the parser rejects lost or gained tokens: " << lost.value_or("");
    }

    std::string out, err;
    const int status = brax_test::run_command(std::string(BRAX_BINARY) + " " + c.args, input, out, err);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(out, expected) << "brax binary output differs";
}

// Equal parse trees, statement by statement (pipeline/meaning.hpp).
TEST_P(Golden, MeansTheSame) {
    const GoldenCase& c = GetParam();
    const std::string input = brax_test::read_file(c.input);
    const std::string expected = brax_test::read_file(c.expected);
    const bool or_replace_dropped = options_from_args(c.args).strip_or_replace;
    EXPECT_EQ(braxwell::meaning::meaning_difference(input, expected, or_replace_dropped), "");
}

TEST_P(Golden, MessedUpInputGivesSameOutput) {
    const GoldenCase& c = GetParam();
    const braxwell::FormatOptions options = options_from_args(c.args);
    const std::string input = brax_test::read_file(c.input);
    const std::string messed = mess_up(input, options);
    EXPECT_EQ(braxwell::meaning::meaning_difference(input, messed), "") << "the messed-up copy means something else";
    EXPECT_EQ(brax_test::format_or_fail(messed, options), brax_test::read_file(c.expected)) << "messed-up input:\n"
                                                                                            << messed;
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(golden_cases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

}  // namespace
