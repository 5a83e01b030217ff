#include "routines/sql_body.hpp"

#include <algorithm>
#include <cstddef>
#include <span>
#include <unordered_set>
#include <vector>

#include "base/ascii.hpp"
#include "base/limits.hpp"
#include "base/reentry.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "base/unicode.hpp"
#include "base/written_text.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "pg/pg_parser.hpp"
#include "plpgsql/plpgsql.hpp"
#include "text/comments.hpp"
#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "text/string_constants.hpp"
#include "text/token.hpp"
#include "vocab/cast_types.hpp"
#include "vocab/names.hpp"
#include "vocab/regclass_literals.hpp"

namespace braxwell::routines {

namespace {

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        char d = b[i];
        if (d >= 'A' && d <= 'Z') d = static_cast<char>(d - 'A' + 'a');
        if (c != d) return false;
    }
    return true;
}

// True when the last byte of the text stands in code, not inside a string,
// quoted name, dollar quote or comment (unterminated ones included).
bool last_byte_in_code(std::string_view text) {
    RunCache cache;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_segment(text, pos, cache)) {
            const std::size_t end = std::max(segment->end, pos + 1);
            if (end >= text.size()) return false;
            pos = end;
            continue;
        }
        ++pos;
    }
    return true;
}

// Trailing white space and then one final ";" removed. Only a ";" that ends
// the code counts: one that closes a trailing line comment is part of the
// comment, and taking it would change the comment on every run.
std::string drop_final_semicolon(std::string_view text) {
    std::string_view trimmed = trim_sql_space_end(text);
    // Every final ";", and the white space before it, or the next run would
    // find another to drop.
    while (trimmed.ends_with(';') && last_byte_in_code(trimmed)) {
        trimmed = trim_sql_space_end(trimmed.substr(0, trimmed.size() - 1));
    }
    return std::string(trimmed);
}

// A PL/pgSQL block takes one ";" after its END and no more. That one is
// dropped; a body that ends in two is kept as it is, since dropping both
// would make a block that does not compile run (and dropping one would leave
// another for the next run).
std::string drop_block_semicolon(std::string_view text) {
    const std::string_view trimmed = trim_sql_space_end(text);
    if (!trimmed.ends_with(';') || !last_byte_in_code(trimmed)) return std::string(trimmed);
    const std::string_view rest = trim_sql_space_end(trimmed.substr(0, trimmed.size() - 1));
    if (rest.ends_with(';') && last_byte_in_code(rest)) return std::string(trimmed);
    return std::string(rest);
}

// What a body that cannot be formatted comes back as.
std::string keep_body(std::string_view body) {
    return keep_with_warning(WarningKind::RoutineBody, trim_sql_space_end(body));
}

// Lines trimmed at their end, except where the white space belongs to a
// literal or comment that goes on to the next line; no final line feed.
std::string clean_line_ends(std::string_view text) { return tidy_code_lines(text, trim_sql_space_end); }

// The statements of a body without comments, each dispatched as an inner
// statement.
std::string normalize_statements(std::string_view body, const FormatOptions& options) {
    const std::vector<std::string_view> statements = split_statements(body, nullptr, false);
    if (statements.empty()) return std::string(body);
    const std::size_t kept_before = kept_count();
    std::string joined;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (i > 0) joined += ";\n";
        joined += drop_final_semicolon(dispatch_statement(trim_sql_space(statements[i]), options, false));
    }
    if (trim_sql_space_end(body).ends_with(';') && !trim_sql_space_end(joined).ends_with(';')) joined += ';';
    // A body that holds a statement kept as written is left as its
    // statements came: the pass cannot tell the kept text from the rest.
    if (kept_count() != kept_before) return clean_line_ends(joined);
    return clean_line_ends(canonicalize_regclass_literals(joined));
}

// The first tag that neither the body as written nor the body as it will be
// written contains: the formatted body may hold dollar quotes that the
// written one did not (an inner DO or routine body re-quoted), and a tag
// found inside the body would end the quote early.
std::string choose_do_tag(const std::optional<std::string>& written, std::string_view body, std::string_view new_body) {
    if (written && new_body.find(*written) == std::string_view::npos) return *written;
    const auto is_free = [&](std::string_view tag) {
        return body.find(tag) == std::string_view::npos && new_body.find(tag) == std::string_view::npos;
    };
    if (is_free("$$")) return "$$";
    if (is_free("$do$")) return "$do$";
    // The numbers n of the $do_n$ tags present; asking for each candidate in
    // turn would cost a scan per number, quadratic in a crafted body.
    std::unordered_set<std::string> taken;
    for (const std::string_view text : {body, new_body}) {
        std::size_t pos = 0;
        while ((pos = text.find("$do_", pos)) != std::string_view::npos) {
            pos += 4;
            std::size_t end = pos;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
            if (end > pos && end < text.size() && text[end] == '$') taken.emplace(text.substr(pos, end - pos));
        }
    }
    for (std::size_t n = 2;; ++n) {
        std::string number = std::to_string(n);
        if (!taken.contains(number)) return "$do_" + number + "$";
    }
}

// The language named by the token after LANGUAGE, as PostgreSQL reads it.
std::optional<std::string> language_name(const Token& token, std::string_view text) {
    std::optional<std::string> name;
    switch (token.kind) {
        case TokenKind::Keyword:
            name = to_lower_unicode(token.text);
            break;
        case TokenKind::Identifier:
            // The tokenizer has folded an unquoted name the way the server
            // does (ASCII letters only) and kept a quoted one as written.
            name = token.text;
            break;
        case TokenKind::StringLiteral: {
            const std::string_view literal = text.substr(token.start, token.end - token.start);
            name = unquote_routine_body(std::span(&literal, 1));
            break;
        }
        default:
            break;
    }
    // An empty name, possible only as the string '', has no spelling as a
    // name: "" is no identifier.
    if (name && name->empty()) return std::nullopt;
    return name;
}

}  // namespace

std::optional<std::string> laid_out_sql_body(std::string_view body, const FormatOptions& options) {
    // Bodies re-enter the dispatcher, whose DO and routine formatters call
    // back here, so the nesting follows the input.
    if (at_nesting_limit(Nesting::Body)) return std::nullopt;
    const NestingGuard guard(Nesting::Body);
    // What a statement of the body keeps is given back as the body has it.
    CopiedRuns cast_runs;
    const std::string normalized = normalize_cast_types(body, &cast_runs);
    const WrittenScope cast_layer(WrittenLayer{normalized, body, &cast_runs});
    if (!has_comment(normalized)) return normalize_statements(normalized, options);

    // Comments inside BEGIN ATOMIC bodies survive stripping; the stripped
    // text is formatted as it is rather than stripped again.
    CopiedRuns strip_runs;
    const std::string without = strip_comments(normalized, &strip_runs);
    const WrittenScope strip_layer(WrittenLayer{without, normalized, &strip_runs, true});
    CopiedRuns again_runs;
    const std::string stripped = normalize_cast_types(without, &again_runs);
    const WrittenScope again_layer(WrittenLayer{stripped, without, &again_runs});
    auto [formatted, warnings] = collect_warnings([&] { return normalize_statements(stripped, options); });
    std::optional<std::string> restored = restore_comments_checked(normalized, formatted, ir::format_extract_construct);
    if (!restored) return std::nullopt;
    record_warnings(std::move(warnings));
    return restored;
}

std::string normalize_sql_body(std::string_view body, const FormatOptions& options) {
    if (std::optional<std::string> laid_out = laid_out_sql_body(body, options)) return std::move(*laid_out);
    return keep_body(body);
}

std::optional<std::string> format_sql_language_body(std::string_view body, const FormatOptions& options) {
    // psql passes a body written as a string on unread.
    const StringBodyText string_body;
    const std::string_view trimmed = trim_sql_space(body);
    // A body that is no valid SQL has no statements to lay out, and is kept
    // as written: nothing checked it before it runs (a DO block, a routine
    // created without body checks).
    if (!pg::parse(trimmed).parses) {
        keep_body(trimmed);
        return std::nullopt;
    }
    const std::optional<std::string> laid_out = laid_out_sql_body(trimmed, options);
    if (!laid_out) {
        keep_body(trimmed);
        return std::nullopt;
    }
    return drop_final_semicolon(*laid_out);
}

std::optional<std::string> format_plpgsql_language_body(std::string_view body, std::string_view host) {
    const std::optional<std::string> laid_out = plpgsql::laid_out_plpgsql_body(trim_sql_space(body), host);
    if (!laid_out) return std::nullopt;
    return drop_block_semicolon(*laid_out);
}

std::string body_between_tags(const std::optional<std::string>& laid_out, std::string_view written) {
    if (!laid_out) return std::string(written);
    std::string text;
    text.reserve(laid_out->size() + 2);
    text += '\n';
    text += *laid_out;
    text += '\n';
    return text;
}

std::optional<std::string> format_do(std::string_view text, const FormatOptions& options) {
    const std::vector<Token> tokens = tokenize_without_whitespace(text);
    const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
    if (refs.size() < 2 || refs[0]->kind != TokenKind::Keyword || !equals_ignoring_ascii_case(refs[0]->text, "do")) {
        return std::nullopt;
    }

    std::optional<std::string> language;
    std::optional<std::string> body;
    std::optional<std::string> written_tag;
    std::string_view body_source;
    for (std::size_t i = 1; i < refs.size(); ++i) {
        const Token& token = *refs[i];
        const std::string_view source = text.substr(token.start, token.end - token.start);
        const bool is_word = token.kind == TokenKind::Keyword || token.kind == TokenKind::Identifier;
        if (is_word && equals_ignoring_ascii_case(token.text, "language") && i + 1 < refs.size()) {
            // A second LANGUAGE (refused when run) is not dropped: the
            // statement is kept as written.
            if (language) return std::nullopt;
            language = language_name(*refs[i + 1], text);
            if (!language) return std::nullopt;
            ++i;
        } else if (token.kind == TokenKind::StringLiteral && !body) {
            body = unquote_routine_body(std::span(&source, 1));
            if (!body) return std::nullopt;
            body_source = source;
        } else if (token.kind == TokenKind::DollarQuoted && !body) {
            // An unterminated quote would be closed by the output: not the
            // same statement.
            if (source.size() < 2 * token.text.size() || !source.ends_with(token.text)) return std::nullopt;
            body = token.parts.empty() ? std::string() : token.parts.front();
            written_tag = token.text;
            body_source = source;
        } else if (token.is(TokenKind::Punct, ";")) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!body) return std::nullopt;

    std::string head = "do";
    if (language) head += " language " + sql_ddl::quote_identifier_if_needed(*language);
    if (language && *language != "sql" && *language != "plpgsql") {
        return head + " " + std::string(body_source) + ";";
    }

    std::optional<std::string> laid_out;
    if (options.preserve_body) {
        // Kept as written, with no warning: it was asked for.
    } else if (language == "sql") {
        laid_out = format_sql_language_body(*body, options);
    } else {
        laid_out = format_plpgsql_language_body(*body, "do ");
    }
    const std::string new_body = body_between_tags(laid_out, *body);
    const std::string tag = choose_do_tag(written_tag, *body, new_body);
    return head + " " + tag + new_body + tag + ";";
}

}  // namespace braxwell::routines
