#include "plpgsql/plpgsql.hpp"

#include "base/limits.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "base/written_text.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "pg/pg_parser.hpp"
#include "plpgsql/engine.hpp"
#include "text/comments.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/cast_types.hpp"
#include "vocab/regclass_literals.hpp"

namespace braxwell::plpgsql {

namespace {

// The body formatted with its comments back in place; nothing when the
// engine declines or a comment cannot be placed.
std::optional<std::string> laid_out_body(std::string_view text) {
    // The body's tokens tell whether it has comments, and serve both to take
    // them out and to put them back.
    std::vector<Token> tokens;
    if (may_hold_comment(text)) tokens = tokenize_without_whitespace(text);
    if (!has_comment_token(tokens)) {
        const auto formatted = format_plpgsql(text);
        if (!formatted) return std::nullopt;
        return finish_plpgsql_text(*formatted);
    }
    const auto formatted = format_plpgsql(strip_comments(text, tokens));
    if (!formatted) return std::nullopt;
    return restore_comments_checked(text, tokens, finish_plpgsql_text(*formatted), ir::format_extract_construct);
}

// The re-parse check of the statement sees a body only as a string, so the
// body is checked here: the formatted body compiles in its host, and so does
// the body as written. One that compiles only once laid out was refused as
// written (a word the compile reserves, quoted into a name): nothing vouches
// for what it would mean. A body read without its host may fail on names
// only the host's header declares (an assignment to a parameter); then the
// formatted body must fail with the same error, so that nothing new went
// wrong in it.
bool as_valid_as(std::string_view formatted, std::string_view body, std::string_view host) {
    const std::optional<std::string> error = pg::plpgsql_body_error(formatted, host);
    if (!error) return !pg::plpgsql_body_error(body, host);
    return host.empty() && error == pg::plpgsql_body_error(body);
}

}  // namespace

std::optional<std::string> laid_out_plpgsql_body(std::string_view body, std::string_view host) {
    const auto keep = [&] {
        record_warning(WarningKind::RoutineBody, trim_sql_space_end(body));
        return std::nullopt;
    };
    // A body may hold statements that hold bodies of their own. A body that
    // PostgreSQL's scanner refuses has nothing to lay out; libpg_query's
    // compile would read it, and its layout would compile.
    if (at_nesting_limit(Nesting::Body) || holds_parameter_junk(body)) return keep();
    const NestingGuard guard(Nesting::Body);
    // A PL/pgSQL body is always written as a string, which psql passes on
    // unread.
    const StringBodyText string_body;
    CopiedRuns runs;
    const std::string normalized = normalize_cast_types(body, &runs);
    const WrittenScope layer(WrittenLayer{normalized, body, &runs});
    auto [formatted, warnings] = collect_warnings([&] { return laid_out_body(normalized); });
    if (!formatted) return keep();
    if (*formatted != body && !defer_body_check() && !as_valid_as(*formatted, body, host)) return keep();
    record_warnings(std::move(warnings));
    return formatted;
}

std::string format_plpgsql_body(std::string_view body, std::string_view host) {
    if (std::optional<std::string> laid_out = laid_out_plpgsql_body(body, host)) return std::move(*laid_out);
    return std::string(trim_sql_space_end(body));
}

std::string finish_plpgsql_text(std::string_view text) {
    std::string label;
    return tidy_code_lines(canonicalize_regclass_literals(text), [&label](std::string_view line) -> std::string_view {
        const std::string_view trimmed = trim_sql_space_end(line);
        // Only a line ending in ">>" can be a label to rewrite; the others
        // are taken as they stand, without a copy each.
        if (!trimmed.ends_with(">>")) return trimmed;
        label = normalize_block_label_line(trimmed);
        return label;
    });
}

std::string normalize_block_label_line(std::string_view line) {
    const std::string_view indent = leading_indent(line);
    const std::string_view rest = line.substr(indent.size());
    if (rest.size() < 4 || !rest.starts_with("<<") || !rest.ends_with(">>")) return std::string(line);
    const std::string_view name = trim_sql_space(rest.substr(2, rest.size() - 4));
    if (name.empty() || sql_word_end(name, 0) != name.size()) return std::string(line);
    std::string normalized(indent);
    normalized += "<<";
    normalized += name;
    normalized += ">>";
    return normalized;
}

}  // namespace braxwell::plpgsql
