#include "definitions/settings.hpp"

#include <array>

#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "definitions/fragment.hpp"
#include "layout/layout.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell {

namespace {

// ---- Parameter names ----

// The parts of a dotted name as PostgreSQL reads them: split at "." outside
// quoted names, a quoted part unwrapped, a plain part folded.
std::vector<std::string> dotted_name_parts(std::string_view text) {
    const std::string_view trimmed = trim_sql_space(text);
    std::vector<std::string> parts;
    for (const Range& range : split_at_top_level(trimmed, '.')) {
        parts.push_back(fold_identifier(trim_sql_space(trimmed.substr(range.start, range.end - range.start))));
    }
    return parts;
}

// The parameter name that the parts spell (joined by "."), written split
// at every "." with each piece in double quotes: "MyApp.Flag" and
// "MyApp"."Flag" name the same parameter. The pieces keep their case: a
// parameter's name is found regardless of ASCII case, but the name of one
// that no module defines is stored as written in a routine's and a role's
// settings and matched there as written (RESET "MyApp.Flag" keeps
// "myapp.flag"). Where a piece would be empty, the parts are quoted as
// they are.
std::string quote_setting_name(const std::vector<std::string>& parts) {
    const std::string name = join_texts(parts, ".");
    std::vector<std::string> quoted;
    std::size_t pos = 0;
    while (true) {
        const std::size_t dot = name.find('.', pos);
        const std::string_view piece = std::string_view(name).substr(pos, dot == std::string::npos ? dot : dot - pos);
        if (piece.empty()) {
            quoted.clear();
            for (const auto& part : parts) quoted.push_back(sql_ddl::quote_identifier(part));
            break;
        }
        quoted.push_back(sql_ddl::quote_identifier(piece));
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return join_texts(quoted, ".");
}

}  // namespace

// ---- SET and RESET ----

std::optional<std::string> format_set_statement(std::span<const Token* const> tokens) {
    std::string leading = "set";
    std::size_t index = 1;
    if (const Token* second = token_at(tokens, 1); second != nullptr && is_word_token(*second)) {
        if (ascii_iequals(second->text, "session") || ascii_iequals(second->text, "local")) {
            leading += " " + ascii_lowered(second->text);
            index = 2;
        }
    }
    const Token* name_token = token_at(tokens, index);
    if (name_token == nullptr) return std::nullopt;
    std::string name;
    if (name_token->kind == TokenKind::Identifier) {
        name = quote_setting_name({name_token->text});
    } else if (name_token->kind == TokenKind::QualifiedName) {
        name = quote_setting_name(name_token->parts);
    } else {
        return std::nullopt;
    }

    const Token* next = token_at(tokens, index + 1);
    if (next == nullptr) return std::nullopt;
    std::string value;
    if (token_is_keyword(next, "to") || next->is(TokenKind::Operator, "=")) {
        const auto values = format_setting_values(tokens.subspan(index + 2));
        if (!values) return std::nullopt;
        value = "to " + join_texts(*values, ", ");
    } else if (token_is_keyword(next, "from") && token_at(tokens, index + 2) != nullptr &&
               is_word_token(*tokens[index + 2]) && ascii_iequals(tokens[index + 2]->text, "current") &&
               ends_at(tokens, index + 2)) {
        value = "from current";
    } else {
        return std::nullopt;
    }
    return keyword_cell(leading) + name + " " + value + ";";
}

std::optional<std::vector<std::string>> format_setting_values(std::span<const Token* const> tokens) {
    std::vector<std::string> items(1);
    bool last_was_string = false;
    const auto append = [&](std::string piece, bool is_string) {
        std::string& item = items.back();
        if (!item.empty()) item += ' ';
        item += piece;
        last_was_string = is_string;
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = *tokens[i];
        switch (token.kind) {
            case TokenKind::Keyword:
                append(ascii_lowered(token.text), false);
                break;
            case TokenKind::Identifier:
                if (token.text == "on" || token.text == "no" || token.text == "off" || token.text == "yes") {
                    append(token.text, false);
                } else {
                    append(sql_ddl::quote_identifier(token.text), false);
                }
                break;
            case TokenKind::QualifiedName:
                append(sql_ddl::join_quoted_name_parts(token.parts), false);
                break;
            case TokenKind::StringLiteral:
                // Two literals in a row stand on one line (a constant
                // continued over a line break is one token): two constants,
                // which no setting takes.
                if (last_was_string && !items.back().empty()) return std::nullopt;
                append(sql_ddl::token_text(token), true);
                break;
            case TokenKind::DollarQuoted:
                append(sql_ddl::token_text(token), false);
                break;
            case TokenKind::Number:
                append(token.text, false);
                break;
            case TokenKind::Operator: {
                if (token.text != "+" && token.text != "-") return std::nullopt;
                std::size_t j = i + 1;
                while (j < tokens.size() && tokens[j]->kind == TokenKind::Whitespace) ++j;
                if (j == tokens.size() || tokens[j]->kind != TokenKind::Number) return std::nullopt;
                append(token.text + tokens[j]->text, false);
                i = j;
                break;
            }
            case TokenKind::Punct:
                if (token.text == ",") {
                    items.emplace_back();
                    last_was_string = false;
                } else if (token.text != ";") {
                    return std::nullopt;
                }
                break;
            case TokenKind::Whitespace:
                break;
            case TokenKind::Comment:
                return std::nullopt;
        }
    }
    std::vector<std::string> values;
    for (auto& item : items) {
        if (!item.empty()) values.push_back(std::move(item));
    }
    if (values.empty()) return std::nullopt;
    return values;
}

std::optional<std::string> format_set_or_reset(std::span<const Token* const> tokens, std::string_view source) {
    if (tokens.empty() || !is_word_token(*tokens[0])) return std::nullopt;
    const std::string command = ascii_lowered(tokens[0]->text);
    const auto is_name = [](const Token& token) {
        return token.kind == TokenKind::Keyword || token.kind == TokenKind::Identifier ||
               token.kind == TokenKind::QualifiedName;
    };
    if (command == "set" && tokens.size() >= 3 && is_name(*tokens[1])) {
        const std::string name = source_of(source, *tokens[1]);
        if (tokens.size() == 4 && token_spells(tokens[2], "from") && token_spells(tokens[3], "current")) {
            return format_set_clause(name, std::nullopt);
        }
        if ((token_spells(tokens[2], "to") || tokens[2]->is(TokenKind::Operator, "=")) && tokens.size() >= 4) {
            const std::string_view value = source_from(tokens, 3, source);
            if (value.empty()) return std::nullopt;
            return format_set_clause(name, value);
        }
        return std::nullopt;
    }
    if (command == "reset" && tokens.size() == 2) {
        // Only the keyword resets everything; a quoted "all" is a name.
        if (token_is_keyword(tokens[1], "all")) return std::string("\treset\t\tall");
        if (is_name(*tokens[1])) return "\treset\t\t" + quote_qualified_name(source_of(source, *tokens[1]));
    }
    return std::nullopt;
}

std::string format_set_clause(std::string_view name, std::optional<std::string_view> value) {
    std::string out = "\tset\t\t" + quote_qualified_name(name);
    if (!value) return out + "\n\t\tfrom current";
    const std::vector<Token> tokens = tokenize(*value);
    std::vector<const Token*> refs;
    refs.reserve(tokens.size());
    for (const Token& token : tokens) refs.push_back(&token);
    std::vector<std::string> values;
    if (auto formatted = format_setting_values(refs)) {
        values = std::move(*formatted);
    } else {
        values.emplace_back(trim_sql_space(*value));
    }
    return out + "\n\t\tto\t" + join_texts(values, LIST_CONTINUATION);
}

std::string format_set_time_zone_clause(std::string_view value) {
    // LOCAL is a word of its own here, the same as DEFAULT; in double quotes
    // it would name a time zone.
    static constexpr std::array<std::string_view, 1> BARE_WORDS = {"local"};
    const std::vector<Token> tokens = tokenize_without_whitespace(value);
    const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
    return keyword_line("set", 1) + "time zone " +
           sql_ddl::format_sql_fragment(refs, value, "set time zone", BARE_WORDS);
}

std::string quote_qualified_name(std::string_view text) { return quote_setting_name(dotted_name_parts(text)); }

}  // namespace braxwell
