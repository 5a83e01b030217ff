#include "plpgsql/cursors.hpp"

#include <algorithm>
#include <utility>

#include "base/ascii.hpp"
#include "base/columns.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "ir/stmt/query.hpp"
#include "layout/layout.hpp"
#include "pg/pg_parser.hpp"
#include "plpgsql/declare.hpp"
#include "plpgsql/dynamic.hpp"
#include "plpgsql/engine.hpp"
#include "plpgsql/expressions.hpp"
#include "plpgsql/plpgsql.hpp"
#include "plpgsql/statements.hpp"
#include "text/scan.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::plpgsql {

namespace {

using Tokens = std::span<const Token>;

bool is_sign(const Token& token) {
    return token.kind == TokenKind::Operator && (token.text == "+" || token.text == "-");
}

// The index ranges (end exclusive) between the commas at bracket depth 0,
// round and square brackets counted; the last range is always there.
std::vector<Range> comma_pieces(Tokens tokens) {
    std::vector<Range> pieces;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        depth += bracket_step(tokens[i]);
        if (depth == 0 && tokens[i].is(TokenKind::Punct, ",")) {
            pieces.push_back({start, i});
            start = i + 1;
        }
    }
    pieces.push_back({start, tokens.size()});
    return pieces;
}

Tokens piece_of(Tokens tokens, Range range) { return tokens.subspan(range.start, range.end - range.start); }

// The index of the bracket that closes the one at `open`; nothing when it
// is never closed.
std::optional<std::size_t> closing_bracket(Tokens tokens, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < tokens.size(); ++i) {
        depth += bracket_step(tokens[i]);
        if (depth == 0) return i;
    }
    return std::nullopt;
}

// The last blank-separated word of the text.
std::string_view last_word(std::string_view text) {
    while (text.ends_with(' ')) text.remove_suffix(1);
    const std::size_t blank = text.rfind(' ');
    return blank == std::string_view::npos ? text : text.substr(blank + 1);
}

// A type written by its tokens as a declaration writes them, each white
// space run one blank.
std::string type_text(Tokens tokens) {
    std::string text;
    const Token* previous = nullptr;
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::Whitespace) {
            if (!text.empty() && text.back() != ' ') text += ' ';
        } else {
            text += declaration_token_text(token, previous);
            previous = &token;
        }
    }
    return std::string(trim_sql_space(text));
}

// The arguments of a cursor declaration (the tokens inside its brackets):
// each its name, a blank and its type in its canonical name, joined with
// ", ". Nothing when an argument is not a name and a type, or its type is
// none PL/pgSQL reads as one (a template's placeholder: the tokens here are
// written anew, so its text as written is not at hand).
std::optional<std::string> cursor_arguments(Tokens inside) {
    std::string out;
    for (const Range range : comma_pieces(inside)) {
        const Tokens piece = piece_of(inside, range);
        const auto name = next_significant(piece, 0);
        if (!name || !is_word_token(piece[*name])) return std::nullopt;
        const std::string type = type_text(piece.subspan(*name + 1));
        if (type.empty() || !pg::is_declared_type_name(type)) return std::nullopt;
        if (!out.empty()) out += ", ";
        out += sql_ddl::token_text(piece[*name]) + " " + canonical_declared_type(type);
    }
    return out;
}

// The words of the tokens in lower case, as token_text writes them.
std::vector<std::string> lowercase_token_words(Tokens tokens) {
    std::vector<std::string> words;
    for (const Token& token : tokens) {
        if (token.kind != TokenKind::Whitespace) words.push_back(ascii_lowered(sql_ddl::token_text(token)));
    }
    return words;
}

// The significant tokens' positions, leaving out a statement-ending ";".
std::vector<std::size_t> cursor_word_positions(Tokens tokens) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Whitespace && !tokens[i].is(TokenKind::Punct, ";")) positions.push_back(i);
    }
    return positions;
}

// The query after a cursor's FOR in the query layout; nothing without one or
// when the query formatter keeps it as written.
std::optional<std::string> cursor_query(Tokens tokens) {
    if (!next_significant(tokens, 0)) return std::nullopt;
    return laid_out_query(plpgsql_token_text(tokens));
}

// --- Plain cursor words of a body -----------------------------------------------

// The tokens written on one line by the cursor token writer, when every one
// is a word, a name, a literal, a number, a comma, a sign or white space.
std::optional<std::string> cursor_words_text(Tokens tokens) {
    for (const Token& token : tokens) {
        switch (token.kind) {
            case TokenKind::Keyword:
            case TokenKind::Identifier:
            case TokenKind::QualifiedName:
            case TokenKind::StringLiteral:
            case TokenKind::DollarQuoted:
            case TokenKind::Number:
            case TokenKind::Whitespace:
                break;
            case TokenKind::Punct:
                if (token.text != ",") return std::nullopt;
                break;
            case TokenKind::Operator:
                if (!is_sign(token)) return std::nullopt;
                break;
            default:
                return std::nullopt;
        }
    }
    std::string text = format_cursor_tokens(tokens);
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::string> words_at(Tokens tokens, std::span<const std::size_t> positions) {
    const std::vector<Token> picked = tokens_at(tokens, positions);
    return cursor_words_text(picked);
}

// The targets after FETCH ... INTO, one text each.
std::optional<std::vector<std::string>> fetch_into_targets(Tokens targets) {
    std::vector<std::string> texts;
    for (const Range range : comma_pieces(targets)) {
        const auto text = cursor_words_text(piece_of(targets, range));
        if (!text) return std::nullopt;
        texts.push_back(*text);
    }
    return texts;
}

// The arguments of OPEN cursor (...): positional ones as expressions, named
// ones as name := value, joined with ", ".
std::optional<std::string> format_open_arguments(Tokens inside, std::uint32_t depth) {
    std::string out;
    for (const Range range : comma_pieces(inside)) {
        const Tokens piece = piece_of(inside, range);
        if (!next_significant(piece, 0)) return std::nullopt;
        std::optional<std::size_t> named;
        int brackets = 0;
        for (std::size_t i = 0; i < piece.size() && !named; ++i) {
            brackets += bracket_step(piece[i]);
            if (brackets == 0 && piece[i].is(TokenKind::Operator, ":=")) named = i;
        }
        std::string argument;
        if (named) {
            const std::vector<std::size_t> name = significant_token_indices(piece, 0, *named);
            const auto name_text = words_at(piece, name);
            const auto value = format_expression_unindented(piece.subspan(*named + 1), depth);
            if (!name_text || !value) return std::nullopt;
            argument = *name_text + " := " + *value;
        } else {
            const auto value = format_expression_unindented(piece, depth);
            if (!value) return std::nullopt;
            argument = *value;
        }
        if (!out.empty()) out += ", ";
        out += argument;
    }
    return out;
}

// OPEN cursor [[NO] SCROLL] FOR query or FOR EXECUTE ...; nothing when what
// follows FOR is neither (the plain forms are tried next).
std::optional<std::optional<std::string>> format_open_for(Tokens tokens, std::size_t for_position,
                                                          std::uint32_t depth) {
    const std::string indent(depth, '\t');
    const auto after = next_significant(tokens, for_position + 1);
    if (!after) return std::optional<std::string>();
    const auto cursor = words_at(tokens, cursor_word_positions(tokens.first(for_position)));
    if (!cursor) return std::optional<std::string>();
    if (is_query_keyword(tokens[*after])) {
        const auto query = cursor_query(tokens.subspan(for_position + 1));
        if (!query) return std::optional<std::string>();
        return std::optional<std::string>(indent + *cursor + " for\n" +
                                          indent_block(*query, std::string(depth + 1, '\t')) + ";");
    }
    if (token_is_keyword(tokens[*after], "execute")) {
        const auto clauses = format_dynamic_clauses(tokens.subspan(*after + 1), depth);
        if (!clauses) return std::optional<std::string>();
        return std::optional<std::string>(
            indent + prefix_with_gap(*cursor + " for execute", clauses->text, clauses->aligned) + ";");
    }
    return std::nullopt;
}

// OPEN cursor (arguments); nothing when the statement is no such call (the
// plain forms are tried next).
std::optional<std::optional<std::string>> format_open_call(Tokens tokens, std::span<const std::size_t> significant,
                                                           std::uint32_t depth) {
    const auto open = std::find_if(significant.begin(), significant.end(),
                                   [&](std::size_t i) { return tokens[i].is(TokenKind::Punct, "("); });
    if (open == significant.end()) return std::nullopt;
    const auto close = std::find_if(significant.rbegin(), significant.rend(),
                                    [&](std::size_t i) { return tokens[i].is(TokenKind::Punct, ")"); });
    if (close == significant.rend()) return std::optional<std::string>();
    if (*close != significant.back() || *close < *open) return std::nullopt;
    if (closing_bracket(tokens, *open) != *close) return std::optional<std::string>();
    const auto cursor = words_at(tokens, std::span(significant.begin(), open));
    const auto arguments = format_open_arguments(tokens.subspan(*open + 1, *close - *open - 1), depth);
    if (!cursor || !arguments) return std::optional<std::string>();
    return std::optional<std::string>(std::string(depth, '\t') + *cursor + " (" + *arguments + ");");
}

// --- Top-level statements ---------------------------------------------------------

// FETCH, MOVE or CLOSE: the statement word, the direction, IN or FROM and
// the cursor, each part in its place.
std::optional<std::string> format_cursor_motion(Tokens tokens, std::size_t word, const std::string& statement) {
    std::optional<std::size_t> from;
    for (std::size_t i = word + 1; i < tokens.size(); ++i) {
        if (token_is_keyword(tokens[i], "in") || token_is_keyword(tokens[i], "from")) {
            from = i;
            break;
        }
    }
    if (!from) {
        const std::string rest = format_cursor_tokens(tokens.subspan(word + 1));
        if (rest.empty()) return std::nullopt;
        return keyword_cell(statement) + rest;
    }
    const std::string name = format_cursor_tokens(tokens.subspan(*from + 1));
    if (name.empty()) return std::nullopt;
    const std::string from_word = ascii_lowered(tokens[*from].text);
    const std::string direction = format_cursor_tokens(tokens.subspan(word + 1, *from - word - 1));
    if (direction.empty()) return keyword_cell(statement + " " + from_word) + name;
    return keyword_cell(statement) + direction + "\n" + keyword_line(from_word, 1) + name;
}

// DECLARE name [options] CURSOR [WITH | WITHOUT HOLD] FOR query.
std::optional<std::string> format_cursor_declaration(std::vector<Token>& tokens, std::span<const std::size_t> words) {
    auto for_position = find_top_level_keyword_token(tokens, "for");
    if (!for_position) return std::nullopt;
    const auto cursor = std::find_if(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(*for_position),
                                     [](const Token& token) { return token_is_keyword(token, "cursor"); });
    if (cursor == tokens.begin() + static_cast<std::ptrdiff_t>(*for_position)) return std::nullopt;
    const auto cursor_position = static_cast<std::size_t>(cursor - tokens.begin());
    if (words.size() >= 2 && words[1] < cursor_position) {
        order_cursor_options(tokens, words[1] + 1, cursor_position);
        for_position = find_top_level_keyword_token(tokens, "for");
        if (!for_position) return std::nullopt;
    }
    std::optional<std::string> text = cursor_declaration_text(tokens, *for_position, 0);
    if (!text) return std::nullopt;
    if (text->size() >= 8 && text->starts_with("declare ")) text->replace(0, 8, keyword_cell("declare"));
    return text;
}

// The tokens inside the bracket after CURSOR, a cursor declaration's
// arguments, with the position of that bracket; nothing without one.
std::optional<std::pair<std::size_t, Tokens>> argument_list(Tokens tokens) {
    const Token* previous = nullptr;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Whitespace) continue;
        if (tokens[i].is(TokenKind::Punct, "(") && token_is_keyword(previous, "cursor")) {
            const auto close = closing_bracket(tokens, i);
            if (!close) return std::nullopt;
            return std::pair{i, tokens.subspan(i + 1, *close - i - 1)};
        }
        previous = &tokens[i];
    }
    return std::nullopt;
}

}  // namespace

std::string format_cursor_tokens(std::span<const Token> tokens) {
    const auto arguments = argument_list(tokens);
    std::string text;
    bool after_sign = false;
    const auto blank_if_needed = [&] {
        if (!text.empty() && text.back() != ' ' && text.back() != '(' && !after_sign) text += ' ';
    };
    const auto drop_blank = [&] {
        if (!text.empty() && text.back() == ' ') text.pop_back();
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.kind == TokenKind::Whitespace) {
            if (!text.empty() && text.back() != ' ' && !after_sign) text += ' ';
            continue;
        }
        if (arguments && i == arguments->first) {
            // A declaration's arguments: each type is read whole, since its
            // words and modifier mean one type only together.
            if (const auto written = cursor_arguments(arguments->second)) {
                blank_if_needed();
                text += "(" + *written + ")";
                i += arguments->second.size() + 1;
                after_sign = false;
                continue;
            }
        }
        if (token.kind == TokenKind::Keyword) {
            blank_if_needed();
            text += format_type_name(ascii_lowered(token.text));
        } else if (token.is(TokenKind::Punct, "(")) {
            blank_if_needed();
            text += '(';
        } else if (token.is(TokenKind::Punct, ")")) {
            drop_blank();
            text += ')';
        } else if (token.is(TokenKind::Punct, ",")) {
            drop_blank();
            text += ", ";
        } else if (token.kind == TokenKind::Identifier && !written_quoted(token) && ascii_iequals(token.text, "hold") &&
                   (last_word(text) == "with" || last_word(text) == "without")) {
            blank_if_needed();
            text += "hold";
        } else {
            blank_if_needed();
            text += sql_ddl::token_text(token);
        }
        after_sign = is_sign(token);
    }
    // Only the ends can carry a blank: every rule above writes at most one
    // between tokens, and literals and quoted names keep theirs.
    return std::string(trim_sql_space(text));
}

int cursor_option_rank(std::span<const std::string> option) {
    if (option.empty()) return 3;
    const std::string& last = option.back();
    if (last == "binary") return 0;
    if (last == "insensitive" || last == "asensitive") return 1;
    if (last == "scroll") return 2;
    return 3;
}

bool order_cursor_options(std::vector<Token>& tokens, std::size_t from, std::size_t to) {
    to = std::min(to, tokens.size());
    if (from > to) return false;
    const Tokens range = Tokens(tokens).subspan(from, to - from);
    // The options are keywords only; a name there is no option to move.
    for (const Token& token : range) {
        if (token.kind != TokenKind::Whitespace && token.kind != TokenKind::Keyword) return false;
    }
    std::vector<std::vector<std::string>> groups;
    for (std::string& word : lowercase_token_words(range)) {
        if (!groups.empty() && groups.back().size() == 1 && groups.back().front() == "no") {
            groups.back().push_back(std::move(word));
        } else {
            groups.push_back({std::move(word)});
        }
    }
    if (groups.size() >= 2) {
        std::ranges::stable_sort(
            groups, [](const auto& a, const auto& b) { return cursor_option_rank(a) < cursor_option_rank(b); });
    }
    std::vector<Token> written;
    const auto blank = [&] { written.push_back(Token{TokenKind::Whitespace, 0, 0, " ", {}}); };
    blank();
    for (const auto& group : groups) {
        for (const std::string& word : group) {
            written.push_back(Token{TokenKind::Keyword, 0, 0, word, {}});
            blank();
        }
    }
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.begin() + static_cast<std::ptrdiff_t>(to));
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(from), written.begin(), written.end());
    return true;
}

void demote_keyword_to_identifier(std::vector<Token>& tokens, std::size_t position) {
    if (position >= tokens.size() || !keyword_may_stand_as_name(tokens[position])) return;
    tokens[position].kind = TokenKind::Identifier;
    tokens[position].text = ascii_lowered(tokens[position].text);
}

std::optional<std::string> cursor_declaration_text(std::span<const Token> tokens, std::size_t for_position,
                                                   std::size_t column) {
    if (for_position >= tokens.size()) return std::nullopt;
    const Tokens head_tokens = tokens.first(for_position + 1);
    if (const auto arguments = argument_list(head_tokens); arguments && !cursor_arguments(arguments->second)) {
        return std::nullopt;
    }
    std::string head = format_cursor_tokens(head_tokens);
    if (column > 0) {
        if (const std::size_t blank = head.find(' '); blank != std::string::npos) {
            head.replace(blank, 1, tabs(tabs_between(column_after(std::string_view(head).substr(0, blank)), column)));
        }
    }
    const auto query = cursor_query(tokens.subspan(for_position + 1));
    if (!query) return std::nullopt;
    std::string text = head + "\n" + indent_block(*query, tabs(column / TAB_WIDTH + 1));
    text.erase(trim_sql_space_end(text).size());
    return text;
}

std::optional<std::string> format_cursor_statement_in_body(std::span<const Token> input, std::uint32_t depth) {
    std::vector<Token> tokens(input.begin(), input.end());
    const std::vector<std::size_t> significant = cursor_word_positions(tokens);
    if (significant.empty()) return std::nullopt;
    const std::string word = ascii_lowered(tokens[significant.front()].text);
    // The position among the significant tokens of FETCH's INTO; the end
    // when there is none.
    std::size_t into = significant.size();
    if (word == "fetch") {
        for (std::size_t k = 0; k < significant.size() && into == significant.size(); ++k) {
            if (token_is_keyword(tokens[significant[k]], "into")) into = k;
        }
    }
    const bool has_into = into < significant.size();

    // The cursor (and FETCH's targets) may be named like a keyword that
    // stands as a name; written quoted they name the same variable.
    std::size_t name = 0;
    if ((word == "open" || word == "close") && significant.size() > 1) name = 1;
    if (word == "move" || (word == "fetch" && !has_into)) name = significant.size() - 1;
    if (has_into && into > 0) name = into - 1;
    if (name > 0) demote_keyword_to_identifier(tokens, significant[name]);
    if (has_into) {
        for (std::size_t i = significant[into] + 1; i < tokens.size(); ++i) demote_keyword_to_identifier(tokens, i);
    }

    const Tokens all(tokens);
    if (word == "open") {
        if (const auto for_position = find_top_level_keyword_token(all, "for")) {
            if (auto result = format_open_for(all, *for_position, depth)) return std::move(*result);
        } else if (auto result = format_open_call(all, significant, depth)) {
            return std::move(*result);
        }
    }
    for (const std::size_t i : significant) {
        if (tokens[i].is(TokenKind::Punct, "(") || tokens[i].is(TokenKind::Punct, "[")) return std::nullopt;
    }
    const std::string indent(depth, '\t');
    if (has_into) {
        if (into < 2) return std::nullopt;
        const auto targets = fetch_into_targets(all.subspan(significant[into] + 1));
        const auto head = words_at(all, std::span(significant).first(into - 1));
        const auto cursor = words_at(all, std::span(significant).subspan(into - 1, 1));
        if (!targets || !head || !cursor) return std::nullopt;
        return indent + *head + tabs_to_value_column(head->size()) + *cursor + "\n" + indent + "\tinto\t\t" +
               join_texts(*targets, ",\n" + tabs(depth + 3)) + ";";
    }
    const auto text = words_at(all, significant);
    if (!text) return std::nullopt;
    return indent + *text + ";";
}

std::optional<std::string> format_cursor_call(std::span<const Token> tokens, std::uint32_t depth) {
    const auto name = next_significant(tokens, 0);
    if (!name) return std::nullopt;
    const auto open = next_significant(tokens, *name + 1);
    if (!open || !tokens[*open].is(TokenKind::Punct, "(")) return std::nullopt;
    const auto close = closing_bracket(tokens, *open);
    if (!close || next_significant(tokens, *close + 1)) return std::nullopt;
    // A cursor named like a keyword is written quoted, as OPEN writes it.
    std::vector<Token> cursor_name{tokens[*name]};
    demote_keyword_to_identifier(cursor_name, 0);
    const auto cursor = cursor_words_text(cursor_name);
    const auto arguments = format_open_arguments(tokens.subspan(*open + 1, *close - *open - 1), depth);
    if (!cursor || !arguments) return std::nullopt;
    return *cursor + " (" + *arguments + ")";
}

std::optional<std::string> format_cursor_statement(std::string_view input, const FormatOptions& /*options*/) {
    std::string_view text = trim_sql_space(input);
    const bool semicolon = text.ends_with(';');
    if (semicolon) text = trim_sql_space_end(text.substr(0, text.size() - 1));
    std::vector<Token> tokens = tokenize(text);
    if (has_comment_token(tokens)) return std::nullopt;
    std::vector<std::size_t> words;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (is_word_token(tokens[i])) words.push_back(i);
    }
    if (words.empty()) return std::nullopt;
    const std::string statement = ascii_lowered(tokens[words.front()].text);

    // The cursor's name, when it is a keyword that may stand as a name, is
    // written quoted: FETCH and MOVE end with it, CLOSE and DECLARE have it
    // second (CLOSE ALL names none).
    if (words.size() >= 2) {
        if (statement == "fetch" || statement == "move") {
            if (const auto last = previous_significant(tokens, tokens.size()); last && *last != words.front()) {
                demote_keyword_to_identifier(tokens, *last);
            }
        } else if (statement == "declare" || (statement == "close" && !token_is_keyword(tokens[words[1]], "all"))) {
            demote_keyword_to_identifier(tokens, words[1]);
        }
    }

    std::optional<std::string> result;
    if (statement == "fetch" || statement == "move" || statement == "close") {
        result = format_cursor_motion(tokens, words.front(), statement);
    } else if (statement == "declare") {
        result = format_cursor_declaration(tokens, words);
    }
    if (!result) return std::nullopt;
    if (semicolon) *result += ';';
    return result;
}

}  // namespace braxwell::plpgsql
