/*
 * Lays out PostgreSQL utility statements: SET, SHOW, RESET, savepoint commands, COMMENT ON,
 * EXPLAIN, COPY and the maintenance commands. Apart from COMMENT ON, which works on the text
 * itself, the statement formatters walk a list of tokens without white space, using an index that
 * moves past what a helper has read. When they meet something they cannot write they return
 * nothing rather than partial output; COMMENT ON falls back to the text as written or to the
 * generic formatter. EXPLAIN and COPY pass their inner statement to the dispatcher, guarded by a
 * nesting counter per thread.
 */
#include "utility.hpp"
#include "ascii.hpp"

#include <array>

#include "common.hpp"
#include "dispatch.hpp"
#include "format_passes.hpp"
#include "ir/layout.hpp"
#include "report.hpp"
#include "scan.hpp"
#include "sql_ddl/common.hpp"
#include "sql_ddl/general.hpp"
#include "sql_statement.hpp"
#include "unicode.hpp"

namespace braxwell {

namespace {

bool is_word_token(const Token& token) {
    return token.kind == TokenKind::Keyword || token.kind == TokenKind::Identifier;
}

// The word must be given in lower case, since folding is applied to the token's text alone. A
// missing token is no match, so callers can pass the result of token_at unchecked.
bool is_word(const Token* token, std::string_view word) {
    return token != nullptr && is_word_token(*token) && ascii_lowered(token->text) == word;
}

// Stricter than is_word: an identifier of the same spelling does not match, and the text is
// compared as stored, without folding.
bool is_keyword(const Token* token, std::string_view word) {
    return token != nullptr && token->kind == TokenKind::Keyword && token->text == word;
}

bool is_semicolon(const Token* token) { return token != nullptr && token->is(TokenKind::Punct, ";"); }

const Token* token_at(std::span<const Token* const> tokens, std::size_t i) {
    return i < tokens.size() ? tokens[i] : nullptr;
}

// True when nothing follows position i but, at most, one final ";".
bool ends_at(std::span<const Token* const> tokens, std::size_t i) {
    return i + 1 == tokens.size() || (i + 2 == tokens.size() && is_semicolon(tokens[i + 1]));
}

std::string source_of(std::string_view source, const Token& token) {
    if (token.start > token.end || token.end > source.size()) return token.text;
    return std::string(source.substr(token.start, token.end - token.start));
}

// ---- Parameter names ----

// The parts of a dotted name as PostgreSQL reads them: split at "." outside
// quoted names, a quoted part unwrapped, a plain part folded.
std::vector<std::string> dotted_name_parts(std::string_view text) {
    const std::string_view trimmed = trim_unicode(text);
    std::vector<std::string> parts;
    for (const Range& range : split_at_top_level(trimmed, '.')) {
        // The ranges are offsets into trimmed, not into text, so the substring has to be taken
        // from trimmed.
        parts.push_back(fold_identifier(trim_unicode(trimmed.substr(range.start, range.end - range.start))));
    }
    return parts;
}

// The parameter name written from a text split at every "." (the text may
// hold quotes, which are taken off each piece), unless that changes the
// name that `parts` spells: then each of `parts` is quoted as it is.
std::string quote_setting_name(std::string_view text, const std::vector<std::string>& parts) {
    std::vector<std::string> pieces;
    bool sound = true;
    std::size_t pos = 0;
    while (true) {
        std::size_t dot = text.find('.', pos);
        const bool last = dot == std::string_view::npos;
        // The last piece runs to the end of the text. The loop body runs at least once, so an
        // empty text yields one empty piece, which makes the split unsound and leaves the result
        // to parts.
        if (last) dot = text.size();
        std::string_view piece = trim_unicode(text.substr(pos, dot - pos));
        while (!piece.empty() && piece.front() == '"') piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == '"') piece.remove_suffix(1);
        // An empty piece, as in a..b, could not be written as a name between dots, so the split is
        // given up here even though the joined texts would agree.
        if (piece.empty()) sound = false;
        pieces.push_back(ascii_lowered(piece));
        if (last) break;
        pos = dot + 1;
    }
    if (sound) {
        std::vector<std::string> lowered;
        lowered.reserve(parts.size());
        for (const auto& part : parts) lowered.push_back(ascii_lowered(part));
        // A quoted part may hold dots: splitting it is harmless exactly when
        // the pieces spell the same name again.
        sound = join_texts(pieces, ".") == join_texts(lowered, ".");
    }
    std::vector<std::string> quoted;
    if (sound) {
        for (const auto& piece : pieces) quoted.push_back(sql_ddl::quote_identifier(piece));
    } else {
        for (const auto& part : parts) quoted.push_back(sql_ddl::quote_identifier(ascii_lowered(part)));
    }
    return join_texts(quoted, ".");
}

// ---- Session statements ----

constexpr std::array<std::string_view, 3> SHOW_RESET_PHRASES = {"transaction isolation level",
                                                                 "session authorization", "time zone"};

// For "show time zone;" and from 1, time matches token 1 and zone token 2, which leaves i at 3 on
// the final ";". Any further word after the phrase makes the answer false, so nothing the user
// wrote is dropped.
bool tokens_spell_phrase(std::span<const Token* const> tokens, std::size_t from, std::string_view phrase) {
    std::size_t i = from;
    for (const std::string_view word : split_unicode_whitespace(phrase)) {
        if (!is_word(token_at(tokens, i), word)) return false;
        ++i;
    }
    return i == tokens.size() || (i + 1 == tokens.size() && is_semicolon(tokens[i]));
}

std::optional<std::string> format_show_or_reset(std::span<const Token* const> tokens, std::string_view command) {
    // The phrases of several words come first; the single-name path below demands that the
    // statement ends at token 1 and would refuse them.
    for (const std::string_view phrase : SHOW_RESET_PHRASES) {
        if (tokens_spell_phrase(tokens, 1, phrase)) return keyword_cell(command) + std::string(phrase) + ";";
    }
    if (tokens.size() < 2 || !ends_at(tokens, 1)) return std::nullopt;
    const Token& token = *tokens[1];
    // ALL as a keyword is written as a word. An identifier spelled all goes on to quote_name_token
    // and is treated as a name.
    if (is_keyword(&token, "all")) return keyword_cell(command) + "all;";
    const auto name = sql_ddl::quote_name_token(token);
    if (!name) return std::nullopt;
    return keyword_cell(command) + *name + ";";
}

// "{leading words}\t...{name};" when the name token at `index` is a plain
// (unqualified) name and nothing but ";" follows it.
std::optional<std::string> format_named_command(std::span<const Token* const> tokens, std::size_t index,
                                                std::string_view leading) {
    const Token* token = token_at(tokens, index);
    if (token == nullptr || token->kind == TokenKind::QualifiedName || !ends_at(tokens, index)) return std::nullopt;
    const auto name = sql_ddl::quote_name_token(*token);
    if (!name) return std::nullopt;
    return keyword_cell(leading) + *name + ";";
}

std::optional<std::string> format_release(std::span<const Token* const> tokens) {
    const Token* third = token_at(tokens, 2);
    // SAVEPOINT is an optional word here but can also be the name itself. "release savepoint a"
    // has a name at index 2, so the word belongs to the command; in "release savepoint;" index 2
    // is the semicolon, so savepoint is the name and index 1 is used.
    if (is_word(token_at(tokens, 1), "savepoint") && third != nullptr && !is_semicolon(third)) {
        return format_named_command(tokens, 2, "release savepoint");
    }
    return format_named_command(tokens, 1, "release");
}

std::optional<std::string> format_rollback_to(std::span<const Token* const> tokens) {
    // A plain ROLLBACK ends the transaction; only ROLLBACK TO is handled here.
    if (!is_word(token_at(tokens, 1), "to")) return std::nullopt;
    const Token* fourth = token_at(tokens, 3);
    // The same choice as in format_release, one token further on because of TO: "rollback to
    // savepoint;" goes back to a savepoint called savepoint.
    if (is_word(token_at(tokens, 2), "savepoint") && fourth != nullptr && !is_semicolon(fourth)) {
        return format_named_command(tokens, 3, "rollback to savepoint");
    }
    return format_named_command(tokens, 2, "rollback to");
}

// ---- COMMENT ON ----

constexpr std::array<std::string_view, 4> ROUTINE_KINDS = {"function", "procedure", "aggregate", "routine"};

bool contains_whitespace_or_paren(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '(') return true;
        // decode_utf8 takes pos by reference and moves it past the character it reads; this is
        // what advances the loop. Testing whole characters also finds white space outside ASCII.
        if (is_unicode_space(decode_utf8(text, pos))) return true;
    }
    return false;
}

// The designator of a plain name. With bare_keywords, keyword tokens are
// written bare: in a type name a keyword such as int or char names a
// built-in type, and the quoted word would name another type.
std::string comment_target(std::string_view text, bool bare_keywords) {
    const std::string_view t = trim_unicode(text);
    // Text with blanks or brackets is more than a plain name, such as a signature, and goes back
    // trimmed but otherwise untouched, so it is not tokenized and its words are not quoted one by
    // one.
    if (t.empty() || contains_whitespace_or_paren(t)) return std::string(t);
    std::string out;
    for (const Token& token : tokenize(t)) {
        if (token.kind == TokenKind::Whitespace) continue;
        if (token.kind == TokenKind::Keyword && !bare_keywords) {
            out += sql_ddl::quote_identifier(token.text);
        } else {
            out += sql_ddl::token_text(token);
        }
    }
    return out;
}

// Only the bare word NULL is folded to lower case. Any other value is copied as it is, since the
// case inside a string constant is part of the comment.
std::string comment_value_text(std::string_view value) {
    return ascii_iequals(value, "null") ? std::string("null") : std::string(value);
}

bool is_domain_word(std::string_view text) { return ascii_iequals(text, "domain"); }

// The texts before and after the first " word " that stands in plain code,
// each trimmed; the word is compared ignoring ASCII case.
std::optional<std::pair<std::string, std::string>> split_at_spaced_word(std::string_view text,
                                                                         std::string_view word) {
    RunCache runs;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Stepping over whole segments keeps a blank inside a string or comment from starting a
        // match.
        if (const auto segment = scan_segment(text, pos, runs)) {
            pos = segment->end;
            continue;
        }
        const std::size_t after = pos + 1 + word.size();
        // In "r on t" the blank at 1 gives after = 1 + 1 + 2 = 4, where the second blank stands,
        // so the halves are "r" and "t". One plain blank is required on each side;
        // format_comment_on collapses the white space of the target before it gets here.
        if (text[pos] == ' ' && after < text.size() && text[after] == ' ' &&
            ascii_iequals(text.substr(pos + 1, word.size()), word)) {
            return std::pair{std::string(trim_unicode(text.substr(0, pos))),
                             std::string(trim_unicode(text.substr(after + 1)))};
        }
        ++pos;
    }
    return std::nullopt;
}

// The IS that separates the object from its comment: the first one at
// bracket depth 0 outside literals, passing over an "is" written right
// after a "." (t.is names a column called is).
std::optional<std::size_t> find_is_separator(std::string_view text) {
    std::size_t from = 0;
    while (from < text.size()) {
        const auto found = find_top_level_keyword(text.substr(from), "is");
        if (!found) return std::nullopt;
        // The search runs on a suffix, so its result is shifted back by from. Restarting behind a
        // rejected "is" is sound because that word stood at bracket depth 0, the depth a new
        // search begins with.
        const std::size_t pos = from + *found;
        std::size_t back = pos;
        while (back > 0 && (text[back - 1] == ' ' || text[back - 1] == '\t' || text[back - 1] == '\n' ||
                            text[back - 1] == '\r' || text[back - 1] == '\f')) {
            --back;
        }
        // In "column t.is is 'x'" the first hit at 9 has a dot at 8 and is rejected, and the
        // search resumes at 11 and returns 12. White space before the word is skipped first, so
        // "t. is" is read as a column too.
        if (back == 0 || text[back - 1] != '.') return pos;
        from = pos + 2;
    }
    return std::nullopt;
}

// The designators of casts, operators, transforms and routine signatures
// belong to the definition formatters, which do not write them yet; until
// they do, such targets are written as plain names (a target with blanks or
// brackets stays as written).
std::optional<std::string> object_designator(std::string_view /*kind*/, const std::vector<const Token*>& /*tokens*/,
                                             std::string_view /*target*/) {
    return std::nullopt;
}

// The argument list of a routine signature, until the definition
// formatters' canonical argument writer takes over: "*" alone, or the
// arguments at top-level commas with their white space collapsed, joined
// by ", ".
std::string routine_arguments(std::string_view text) {
    const std::string_view trimmed = trim_unicode(text);
    if (trimmed == "*") return "*";
    std::vector<std::string> items;
    for (const std::string& item : split_top_level_commas(trimmed)) items.push_back(collapse_whitespace(item));
    return join_texts(items, ", ");
}

// Hands the statement back without layout. The warning carries the same trimmed text that is
// returned, so what is reported and what is written agree.
std::string keep_with_warning(std::string_view text) {
    const std::string_view trimmed = trim_unicode_end(text);
    record_warning(WarningKind::Statement, trimmed);
    return std::string(trimmed);
}

// COMMENT ON FUNCTION, PROCEDURE, AGGREGATE and ROUTINE: the name and the
// argument list; the statement's own ";" stays part of the value.
std::string format_comment_on_routine(std::string_view text, std::string_view rest, const LeadingWord& kind) {
    const std::string_view after = trim_unicode_start(rest.substr(kind.end));
    const std::vector<std::size_t> brackets = delimiter_positions(after, "(");
    const auto is = find_is_separator(after);
    // Without a bracket or an IS there is no signature to split, and the whole statement goes to
    // the generic formatter, not just the part after the kind.
    if (brackets.empty() || !is) return format_generic_statement(text);
    const std::size_t open = brackets.front();
    const auto close = find_matching_bracket(after, open);
    // Nothing may stand between the argument list and IS: it would be lost.
    if (!close || *is < *close || !is_unicode_blank(after.substr(*close + 1, *is - *close - 1))) {
        return format_generic_statement(text);
    }
    const std::string name = sql_ddl::quote_qualified_name_text(trim_unicode(after.substr(0, open)));
    const std::string args = routine_arguments(after.substr(open + 1, *close - open - 1));
    const std::string value = comment_value_text(trim_unicode(after.substr(*is + 2)));
    // For "f(int) is 'x';" the name is f, the arguments int and the value 'x'; with its semicolon.
    // No ";" is added here, unlike in format_comment_on, because the value still has the
    // statement's own.
    return keyword_cell("comment on " + kind.word) + name + " (" + args + ")\n\tis\t\t" + value;
}

std::string comment_designator(std::string_view kind, std::string_view target) {
    if (kind == "rule" || kind == "policy" || kind == "trigger" || kind == "constraint") {
        if (const auto split = split_at_spaced_word(target, "on")) {
            // The bindings refer to strings inside split, which stays alive until the end of this
            // if statement.
            const auto& [name, table] = *split;
            std::string table_text;
            const std::size_t blank = table.find(' ');
            // A constraint may belong to a domain: "c on domain d" splits into c and "domain d",
            // whose first word is then written as a word and d as the name. A table that is itself
            // called domain has no blank after it and takes the other branch.
            if (blank != std::string::npos && is_domain_word(std::string_view(table).substr(0, blank))) {
                table_text = "domain " + format_comment_target(std::string_view(table).substr(blank + 1));
            } else {
                table_text = format_comment_target(table);
            }
            return format_comment_target(name) + "\n" + keyword_line("on", 1) + table_text;
        }
    } else if (kind == "operator class" || kind == "operator family") {
        if (const auto split = split_at_spaced_word(target, "using")) {
            return format_comment_target(split->first) + " using " + format_comment_target(split->second);
        }
    }
    // When no split was found above, the target falls through to here and is treated as one name.
    // The token vector has a name of its own because the references passed on point into it.
    std::vector<Token> tokens = tokenize(target);
    if (auto designator = object_designator(kind, non_whitespace_token_refs(tokens), target)) return *designator;
    // For a type or domain the keywords stay bare, so int still means the built-in type.
    return comment_target(target, kind == "type" || kind == "domain");
}

}  // namespace

// ---- Session statements and SET / RESET clauses ----

std::optional<std::string> format_session_statement(std::string_view text) {
    // all owns the tokens and tokens merely points at them, so the vector must stay in place until
    // the chosen formatter has returned its string.
    const std::vector<Token> all = tokenize(text);
    const std::vector<const Token*> tokens = non_whitespace_token_refs(all);
    if (tokens.empty() || !is_word_token(*tokens[0])) return std::nullopt;
    // The first word picks the formatter, and the full list goes along with it, which is why the
    // formatters count from token 1. An unknown first word gives nothing.
    const std::string command = ascii_lowered(tokens[0]->text);
    if (command == "set") return format_set_statement(tokens);
    if (command == "show" || command == "reset") return format_show_or_reset(tokens, command);
    if (command == "savepoint") return format_named_command(tokens, 1, "savepoint");
    if (command == "release") return format_release(tokens);
    if (command == "rollback") return format_rollback_to(tokens);
    return std::nullopt;
}

// The first token is taken to be SET without a check; format_session_statement has made sure of it
// before the call. The rest is read as an optional SESSION or LOCAL, a name, and then a value list
// or FROM CURRENT.
std::optional<std::string> format_set_statement(std::span<const Token* const> tokens) {
    std::string leading = "set";
    std::size_t index = 1;
    if (const Token* second = token_at(tokens, 1); second != nullptr && is_word_token(*second)) {
        if (ascii_iequals(second->text, "session") || ascii_iequals(second->text, "local")) {
            // SESSION or LOCAL joins the leading words and moves the name one place on: "set local
            // a to 1" has its name at index 2, "set a to 1" at index 1.
            leading += " " + ascii_lowered(second->text);
            index = 2;
        }
    }
    const Token* name_token = token_at(tokens, index);
    if (name_token == nullptr) return std::nullopt;
    std::string name;
    if (name_token->kind == TokenKind::Identifier) {
        // The identifier's text serves both as the text to split and as the single part to compare
        // with, so a name quoted as a whole with a dot in it can come out as two quoted pieces.
        name = quote_setting_name(name_token->text, {name_token->text});
    } else if (name_token->kind == TokenKind::QualifiedName) {
        // The parts are joined with dots to give the text; parts that hold dots or quotes of their
        // own are caught by the comparison in quote_setting_name. A keyword in this place, as
        // opposed to a name, ends in the branch below and gives nothing.
        name = quote_setting_name(join_texts(name_token->parts, "."), name_token->parts);
    } else {
        return std::nullopt;
    }

    const Token* next = token_at(tokens, index + 1);
    if (next == nullptr) return std::nullopt;
    std::string value;
    if (is_keyword(next, "to") || next->is(TokenKind::Operator, "=")) {
        // Both TO and "=" come out as "to". next stands at index + 1, so index + 2 is at most the
        // size of the list and the subspan is valid, if perhaps empty; an empty one yields no
        // values and ends the formatting.
        const auto values = format_setting_values(tokens.subspan(index + 2));
        if (!values) return std::nullopt;
        value = "to " + join_texts(*values, ", ");
    } else if (is_keyword(next, "from") && token_at(tokens, index + 2) != nullptr &&
               is_word_token(*tokens[index + 2]) && ascii_iequals(tokens[index + 2]->text, "current") &&
               ends_at(tokens, index + 2)) {
        value = "from current";
    } else {
        return std::nullopt;
    }
    return keyword_cell(leading) + name + " " + value + ";";
}

// Collects the tokens between commas into one string per value, with single blanks between them:
// interval '1' stays one item, while "a, b" becomes two. The references may include white space
// tokens, as they do when format_set_clause calls, or leave them out.
std::optional<std::vector<std::string>> format_setting_values(std::span<const Token* const> tokens) {
    std::vector<std::string> items(1);
    bool last_was_string = false;
    // The lambda writes to the last item, so a comma needs to do no more than add an empty item.
    // last_was_string is set with each piece, which lets a string after another kind of token
    // pass.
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
                // These words stay bare because they are switch values; other identifiers are
                // quoted.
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
                // Two literals in a row were continued over a line break;
                // joined on one line they would no longer parse.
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
                // The number has been consumed with its sign. The loop's own increment then moves
                // past it, so it is not appended a second time.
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
                // Joining the items on one line has no place for a comment, and dropping it would
                // lose text, so the caller gets nothing.
                return std::nullopt;
        }
    }
    std::vector<std::string> values;
    for (auto& item : items) {
        // Items left empty are skipped, and with none left the result is nothing rather than an
        // empty list, so callers can rely on at least one value.
        if (!item.empty()) values.push_back(std::move(item));
    }
    if (values.empty()) return std::nullopt;
    return values;
}

// Writes the indented SET or RESET clause that is part of a larger statement. The tokens must come
// from source, because the name and the value are cut out of it by offset. No final ";" is allowed
// for: FROM CURRENT needs exactly 4 tokens and RESET exactly 2.
std::optional<std::string> format_set_or_reset(std::span<const Token* const> tokens, std::string_view source) {
    if (tokens.empty() || !is_word_token(*tokens[0])) return std::nullopt;
    const std::string command = ascii_lowered(tokens[0]->text);
    const auto is_name = [](const Token& token) {
        return token.kind == TokenKind::Keyword || token.kind == TokenKind::Identifier ||
               token.kind == TokenKind::QualifiedName;
    };
    if (command == "set" && tokens.size() >= 3 && is_name(*tokens[1])) {
        const std::string name = source_of(source, *tokens[1]);
        // FROM CURRENT has no value, and this is passed on as an empty optional, which
        // format_set_clause turns into its own line.
        if (tokens.size() == 4 && is_word(tokens[2], "from") && is_word(tokens[3], "current")) {
            return format_set_clause(name, std::nullopt);
        }
        if ((is_word(tokens[2], "to") || tokens[2]->is(TokenKind::Operator, "=")) && tokens.size() >= 4) {
            const std::size_t start = tokens[3]->start;
            const std::size_t end = tokens.back()->end;
            if (start > end || end > source.size()) return std::nullopt;
            // The value is the source from the fourth token to the end of the last one, so its
            // spacing and quoting reach format_set_clause as written and are tokenized there
            // again.
            return format_set_clause(name, source.substr(start, end - start));
        }
        return std::nullopt;
    }
    if (command == "reset" && tokens.size() == 2) {
        // Only the keyword resets everything; a quoted "all" is a name.
        if (is_keyword(tokens[1], "all")) return std::string("\treset\t\tall");
        if (is_name(*tokens[1])) return "\treset\t\t" + quote_qualified_name(source_of(source, *tokens[1]));
    }
    return std::nullopt;
}

std::string format_set_clause(std::string_view name, std::optional<std::string_view> value) {
    std::string out = "\tset\t\t" + quote_qualified_name(name);
    if (!value) return out + "\n\t\tfrom current";
    // The tokens must live in a named vector while refs points at them. White space tokens are
    // included here, which format_setting_values passes over.
    const std::vector<Token> tokens = tokenize(*value);
    std::vector<const Token*> refs;
    refs.reserve(tokens.size());
    for (const Token& token : tokens) refs.push_back(&token);
    std::vector<std::string> values;
    if (auto formatted = format_setting_values(refs)) {
        values = std::move(*formatted);
    } else {
        // A value that cannot be laid out, for instance one holding a comment, is kept as a single
        // trimmed text instead of failing the clause.
        values.emplace_back(trim_unicode(*value));
    }
    return out + "\n\t\tto\t" + join_texts(values, ",\n\t\t\t");
}

std::string quote_qualified_name(std::string_view text) { return quote_setting_name(text, dotted_name_parts(text)); }

// ---- Object kinds ----

std::optional<ObjectKindMatch> find_object_kind(ObjectKindUse use, std::span<const std::string> words,
                                                std::size_t start) {
    std::optional<ObjectKindMatch> best;
    for (const ObjectKind& kind : OBJECT_KINDS) {
        if (!kind.allows(use) || !sql_ddl::phrase_matches_words(kind.name, words, start)) continue;
        const std::size_t count = split_unicode_whitespace(kind.name).size();
        // Among the kinds that match at start the one with more words wins: where both operator
        // and operator class match, the counts are 1 and 2 and the second is kept. With equal
        // counts the later entry of the table replaces the earlier one.
        if (!best || count >= best->word_count) best = ObjectKindMatch{kind.name, count};
    }
    return best;
}

// ---- COMMENT ON ----

std::string format_comment_target(std::string_view text) { return comment_target(text, false); }

std::string format_comment_on(std::string_view text) {
    const std::vector<LeadingWord> head = leading_words(text, 2);
    // The words are compared in lower case. A text that does not begin with COMMENT ON is returned
    // unchanged and untrimmed, with a warning.
    if (head.size() != 2 || head[0].word != "comment" || head[1].word != "on") {
        record_warning(WarningKind::Statement, text);
        return std::string(text);
    }
    // From here on positions are offsets into rest, not into text; the ends of the kind words and
    // the position of IS can be compared because both are measured there.
    const std::string_view rest = trim_unicode_start(text.substr(head[1].end));

    const std::vector<LeadingWord> first = leading_words(rest, 1);
    if (!first.empty()) {
        // Routines are dealt with before the table of kinds is asked, since their brackets have to
        // be split into name and arguments, which the general path below does not do.
        for (const std::string_view routine : ROUTINE_KINDS) {
            if (first[0].word == routine) return format_comment_on_routine(text, rest, first[0]);
        }
    }

    const std::vector<LeadingWord> words = leading_words(rest, 3);
    std::vector<std::string> word_texts;
    for (const LeadingWord& word : words) word_texts.push_back(word.word);
    std::string kind;
    std::size_t kind_end = 0;
    if (const auto found = find_object_kind(ObjectKindUse::CommentOrDrop, word_texts)) {
        kind = found->name;
        // find_object_kind searched from the first word, so the last word of the kind has index
        // word_count - 1: a kind of two words ends where words[1] ends.
        kind_end = words[found->word_count - 1].end;
    } else {
        // COLUMN and CONSTRAINT are no kinds of the table; any other first
        // word is taken as the kind as well.
        if (words.empty() || words[0].word.empty()) return keep_with_warning(text);
        kind = words[0].word;
        kind_end = words[0].end;
    }

    const auto is = find_is_separator(rest);
    // An IS among the kind words leaves no target to lay out.
    if (!is || *is < kind_end) return keep_with_warning(text);
    // Collapsing the white space puts names that were spread over several lines on one line, and
    // gives comment_designator the blanks it looks for around ON and USING.
    const std::string target = collapse_whitespace(rest.substr(kind_end, *is - kind_end));
    const std::string designator = comment_designator(kind, target);

    // The 2 is the length of IS. The semicolons are taken off the value and one is added at the
    // end, so the result has a ";" whether or not the statement had one.
    std::string_view value = trim_unicode(rest.substr(*is + 2));
    while (!value.empty() && value.back() == ';') value.remove_suffix(1);
    value = trim_unicode_end(value);

    return keyword_cell("comment on " + kind) + designator + "\n\tis\t\t" + comment_value_text(value) + ";";
}

// ---- Utility option lists ----

namespace {

// A name written in double quotes reaches the formatters as an identifier
// whose text is shorter than its source by at least the two quotes; an
// unquoted word keeps its length (only ASCII letters are folded). A quoted
// name is never a keyword: "verbose" in quotes names a table.
bool written_quoted(const Token& token) {
    // "a b" in quotes spans 5 bytes for 3 bytes of text, so 5 >= 3 + 2 holds. The first comparison
    // keeps a token with reversed offsets from wrapping the difference.
    return token.kind == TokenKind::Identifier && token.end >= token.start &&
           token.end - token.start >= token.text.size() + 2;
}

bool is_punct(const Token* token, std::string_view text) {
    return token != nullptr && token->is(TokenKind::Punct, text);
}

bool is_literal(const Token* token) {
    return token != nullptr && (token->kind == TokenKind::StringLiteral || token->kind == TokenKind::DollarQuoted);
}

bool token_is_word_at(std::span<const Token* const> tokens, std::size_t i, std::string_view word) {
    const Token* token = token_at(tokens, i);
    return token != nullptr && token_is_word(*token, word);
}

// EXPLAIN and COPY hand the statement they hold back to the dispatcher.
// Valid SQL nests neither in the other nor in itself, but text that does
// (with validation off) would recurse once per level and rescan the rest of
// the text each time; past a few levels the inner statement is left to the
// generic formatter instead.
constexpr int MAX_STATEMENT_NESTING = 8;
// One counter per thread, so statements formatted at the same time on other threads do not use up
// each other's levels.
thread_local int statement_nesting = 0;

std::optional<std::string> dispatch_nested(std::string_view statement, const FormatOptions& options) {
    // The limit is tested before the level is entered, so 8 nested calls may be open and the ninth
    // gets nothing. The caller then returns nothing too, and its own dispatcher decides what
    // becomes of that statement.
    if (statement_nesting >= MAX_STATEMENT_NESTING) return std::nullopt;
    struct Level {
        // The counter is tied to the lifetime of level, so it goes down again on return and also
        // when dispatch_statement throws. Copying is forbidden because a copy would lower the
        // counter twice for one raise.
        Level() { ++statement_nesting; }
        ~Level() { --statement_nesting; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
    } level;
    return dispatch_statement(statement, options, false);
}

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& table, std::string_view word) {
    // The comparison is exact and the tables are in lower case, so the word has to be folded
    // before the call.
    for (const std::string_view entry : table) {
        if (entry == word) return true;
    }
    return false;
}

// The order of the entries matters: it is handed to sort_strings_by, so moving an entry changes
// how the options of a statement are arranged.
constexpr std::array<std::string_view, 12> EXPLAIN_OPTIONS = {
    "analyze",   "verbose", "costs",  "settings", "generic_plan", "buffers",
    "serialize", "wal",     "timing", "summary",  "memory",       "format",
};

}  // namespace

std::string normalize_option_name(std::string_view word) {
    std::string name = ascii_lowered(word);
    // Both spellings end up as analyze, so one entry in the option tables is enough for the two.
    if (name == "analyse") name = "analyze";
    return name;
}

bool token_is_word(const Token& token, std::string_view word) {
    return is_word_token(token) && !written_quoted(token) && ascii_iequals(token.text, word);
}

// Takes the tokens between the outer brackets, without those brackets, and builds one string per
// option. Commas at depth 0 separate options; commas deeper down belong to an option's own list.
// The finished items are sorted by order, so the written order is not kept.
std::optional<std::vector<std::string>> parse_option_items(std::span<const Token* const> tokens,
                                                           std::span<const std::string_view> order) {
    std::vector<std::string> items;
    std::string item;
    std::size_t depth = 0;
    bool after_string = false;
    const auto separate = [&item] {
        // No blank goes in at the start of an item, after an opening bracket or after the ", " of
        // an inner list. This way x ( 1 , 2 ) is written as x (1, 2).
        if (!item.empty() && item.back() != '(' && item.back() != ' ') item += ' ';
    };
    for (const Token* token : tokens) {
        const bool string = token->kind == TokenKind::StringLiteral;
        // Two literals in a row were continued over a line break; written
        // on one line they would no longer parse.
        if (string && after_string) return std::nullopt;
        after_string = string;
        switch (token->kind) {
            case TokenKind::Keyword:
                // The first keyword of an item at depth 0 is the option's name, the one place
                // where analyse is respelled. A keyword after it is part of the value.
                if (item.empty() && depth == 0) {
                    item = normalize_option_name(token->text);
                } else if (depth > 0 || item == "tablespace") {
                    // Inside brackets stand column names, after TABLESPACE a
                    // tablespace: names, which keep their meaning quoted.
                    separate();
                    item += sql_ddl::quote_identifier(ascii_lowered(token->text));
                } else {
                    separate();
                    item += ascii_lowered(token->text);
                }
                break;
            case TokenKind::Identifier:
                if (depth > 0 || item == "tablespace") {
                    separate();
                    item += sql_ddl::quote_identifier(token->text);
                } else if (item.empty() && !written_quoted(*token) &&
                           ascii_iequals(token->text, "analyse")) {
                    item = "analyze";
                } else {
                    separate();
                    item += sql_ddl::quote_identifier_if_needed(token->text);
                }
                break;
            case TokenKind::StringLiteral:
            case TokenKind::DollarQuoted:
                separate();
                item += sql_ddl::token_text(*token);
                break;
            case TokenKind::Number:
            case TokenKind::Operator:
                separate();
                item += token->text;
                break;
            case TokenKind::Punct:
                if (token->text == "(") {
                    separate();
                    item += '(';
                    ++depth;
                } else if (token->text == ")") {
                    // A closer without an opener is refused before the decrement, since depth is
                    // unsigned and would wrap. A missing closer is not looked for; the callers
                    // here cut the list at a bracket that matching_paren_index has paired.
                    if (depth == 0) return std::nullopt;
                    item += ')';
                    --depth;
                } else if (token->text == ",") {
                    if (depth == 0) {
                        items.push_back(std::move(item));
                        // A string that was moved from has an unspecified value, so it is cleared
                        // before the next option is built in it.
                        item.clear();
                    } else {
                        item += ", ";
                    }
                } else {
                    return std::nullopt;
                }
                break;
            case TokenKind::Whitespace:
                break;
            case TokenKind::QualifiedName:
            case TokenKind::Comment:
                return std::nullopt;
        }
    }
    // The last item has no comma behind it to store it. An empty list gives no items at all.
    if (!item.empty()) items.push_back(std::move(item));
    return sort_strings_by(std::move(items), order);
}

std::optional<std::string> format_option_list(std::span<const Token* const> tokens,
                                              std::span<const std::string_view> order) {
    const auto items = parse_option_items(tokens, order);
    if (!items) return std::nullopt;
    return join_texts(*items, ", ");
}

// The token at open has to be a "(", otherwise there is no answer. The result is an index into the
// same list, so the content lies from open + 1 and has close - open - 1 tokens.
std::optional<std::size_t> matching_paren_index(std::span<const Token* const> tokens, std::size_t open) {
    if (!is_punct(token_at(tokens, open), "(")) return std::nullopt;
    std::size_t depth = 0;
    for (std::size_t i = open; i < tokens.size(); ++i) {
        if (is_punct(tokens[i], "(")) {
            ++depth;
        } else if (is_punct(tokens[i], ")")) {
            if (depth == 0) return std::nullopt;
            if (--depth == 0) return i;
        }
    }
    return std::nullopt;
}

// In "( a , b ) x" with open 0, the name at 1 is followed by a comma, so i goes to 3. The name
// there is followed by the bracket at 4, and next becomes 5, the token after the list. Two names
// without a comma, or a list cut short, give nothing.
std::optional<NameList> parse_name_list(std::span<const Token* const> tokens, std::size_t open) {
    if (!is_punct(token_at(tokens, open), "(")) return std::nullopt;
    NameList list;
    std::size_t i = open + 1;
    while (true) {
        const Token* token = token_at(tokens, i);
        if (token == nullptr) return std::nullopt;
        auto name = sql_ddl::quote_name_token(*token);
        if (!name) return std::nullopt;
        list.names.push_back(std::move(*name));
        const Token* after = token_at(tokens, i + 1);
        if (is_punct(after, ",")) {
            i += 2;
        } else if (is_punct(after, ")")) {
            list.next = i + 2;
            return list;
        } else {
            return std::nullopt;
        }
    }
}

// ---- EXPLAIN ----

std::optional<std::string> format_explain(std::string_view text, const FormatOptions& options) {
    // Text that ends inside an open string or comment is refused before it is tokenized, since the
    // layout that follows could not tell code from text.
    if (ends_in_open_segment(text)) return std::nullopt;
    const std::vector<Token> all = tokenize(text);
    const std::vector<const Token*> tokens = non_whitespace_token_refs(all);
    if (tokens.empty() || !token_is_word(*tokens[0], "explain")) return std::nullopt;
    std::string out = "explain";
    std::size_t next = 1;
    if (is_punct(token_at(tokens, 1), "(")) {
        const auto close = matching_paren_index(tokens, 1);
        if (!close) return std::nullopt;
        // The options start at index 2, behind EXPLAIN and the bracket, and end before close,
        // which makes close - 2 tokens. With close at 5 those are tokens 2, 3 and 4.
        const auto list = format_option_list(std::span(tokens).subspan(2, *close - 2), EXPLAIN_OPTIONS);
        if (!list) return std::nullopt;
        out += " (" + *list + ")";
        next = *close + 1;
    } else {
        // The old form takes the two words in the order they were written.
        for (; next < tokens.size(); ++next) {
            // Either spelling is written as analyze. The words are matched unquoted, and the first
            // other token ends the options and begins the statement.
            if (token_is_word(*tokens[next], "analyze") || token_is_word(*tokens[next], "analyse")) {
                out += " analyze";
            } else if (token_is_word(*tokens[next], "verbose")) {
                out += " verbose";
            } else {
                break;
            }
        }
    }
    // A lone ";" is no statement to explain.
    if (next >= tokens.size() || is_semicolon(tokens[next])) return std::nullopt;
    // The inner statement is cut from the text and not rebuilt from tokens, so its comments and
    // spacing reach the dispatcher. It runs to the end of the text, any final ";" included, and
    // for that reason none is added below.
    const std::string_view statement = trim_unicode(text.substr(tokens[next]->start));
    if (statement.empty()) return std::nullopt;
    const auto formatted = dispatch_nested(statement, options);
    if (!formatted) return std::nullopt;
    return out + "\n" + *formatted;
}

namespace {

constexpr std::array<std::string_view, 14> COPY_OPTIONS = {
    "format", "freeze", "delimiter", "null", "default", "header", "quote",
    "escape", "force_quote", "force_not_null", "force_null", "on_error", "encoding", "log_verbosity",
};

// Options of the form without parentheses: a word alone, or a word, an
// optional AS and a literal.
constexpr std::array<std::string_view, 5> COPY_FLAG_OPTIONS = {"csv", "oids", "binary", "header", "freeze"};
// These take a literal, and an AS before it is accepted but not written out. Words in neither
// list, apart from FORCE, end the option part.
constexpr std::array<std::string_view, 5> COPY_VALUED_OPTIONS = {"null", "quote", "escape", "encoding", "delimiter"};

// A flag on a line of its own, or the name in a keyword cell at depth 1
// with its value at the value column (a list continued there).
std::string format_legacy_copy_option(std::string_view name, std::optional<std::string_view> value) {
    if (!value) return "\n\t" + std::string(name);
    return "\n" + keyword_line(name, 1) + wrap_list_at_value_column(*value);
}

// A piece of output together with the index of the first token it does not cover, so the caller
// knows where to read on.
struct ListAt {
    std::string text;
    std::size_t next = 0;
};

// The columns of FORCE QUOTE and FORCE NOT NULL: "*" alone, or names
// separated by commas.
std::optional<ListAt> legacy_column_list(std::span<const Token* const> tokens, std::size_t i) {
    const Token* first = token_at(tokens, i);
    if (first != nullptr && first->is(TokenKind::Operator, "*")) return ListAt{"*", i + 1};
    std::vector<std::string> names;
    while (true) {
        const Token* name = token_at(tokens, i);
        // A keyword in the place of a column name gives nothing, and with it the whole option is
        // refused.
        if (name == nullptr || name->kind != TokenKind::Identifier) return std::nullopt;
        names.push_back(sql_ddl::quote_identifier(name->text));
        if (!is_punct(token_at(tokens, i + 1), ",")) return ListAt{join_texts(names, ", "), i + 1};
        // Steps over the name and its comma. A comma with no name behind it is caught at the top
        // of the next round.
        i += 2;
    }
}

// The option lines of the form without parentheses from start on, with a
// WITH line first when WITH was written. Nothing when no option was read
// and WITH was not written, or when an option is malformed.
std::optional<ListAt> format_copy_legacy_options(std::span<const Token* const> tokens, std::size_t start,
                                                 bool with_written) {
    std::string out = with_written ? "\n\twith" : "";
    bool any = false;
    std::size_t i = start;
    // A quoted word ends the options: in quotes it would be a name and not one of the option
    // words.
    while (i < tokens.size() && is_word_token(*tokens[i]) && !written_quoted(*tokens[i])) {
        const std::string word = to_lower_unicode(tokens[i]->text);
        if (listed(COPY_FLAG_OPTIONS, word)) {
            out += format_legacy_copy_option(word, std::nullopt);
            ++i;
        } else if (listed(COPY_VALUED_OPTIONS, word)) {
            std::size_t j = i + 1;
            if (token_is_word_at(tokens, j, "as")) ++j;
            const Token* value = token_at(tokens, j);
            if (!is_literal(value)) return std::nullopt;
            out += format_legacy_copy_option(word, sql_ddl::token_text(*value));
            // For delimiter as ',' at i, AS moves j to i + 2 where the literal stands, and reading
            // goes on at i + 3. Without AS the literal is at i + 1 and reading goes on at i + 2.
            i = j + 1;
        } else if (word == "force") {
            std::string_view option;
            std::size_t list_start = 0;
            if (token_is_word_at(tokens, i + 1, "quote")) {
                option = "force quote";
                list_start = i + 2;
            } else if (token_is_word_at(tokens, i + 1, "not") && token_is_word_at(tokens, i + 2, "null")) {
                option = "force not null";
                list_start = i + 3;
            } else {
                return std::nullopt;
            }
            const auto list = legacy_column_list(tokens, list_start);
            if (!list) return std::nullopt;
            out += format_legacy_copy_option(option, list->text);
            i = list->next;
        } else {
            // An unknown word is not an error here. It stays unread at i for format_copy, which
            // accepts WHERE or a final ";" in that place.
            break;
        }
        any = true;
    }
    if (!any && !with_written) return std::nullopt;
    return ListAt{std::move(out), i};
}

// The parenthesised options, sorted: "(item)" for one, a block at depth 3
// for several.
std::optional<std::string> format_copy_option_list(std::span<const Token* const> tokens) {
    const auto items = parse_option_items(tokens, COPY_OPTIONS);
    if (!items) return std::nullopt;
    return parenthesize_list(*items, 3);
}

// The condition as the expression engine lays it out; a condition it does
// not handle is kept as written, with a warning.
std::string format_copy_where_condition(std::string_view condition) {
    if (auto formatted = ir::format_expression_text(condition)) return std::move(*formatted);
    record_warning(WarningKind::Condition, condition);
    return std::string(condition);
}

}  // namespace

// ---- COPY ----

std::optional<std::string> format_copy(std::string_view text, const FormatOptions& options) {
    if (ends_in_open_segment(text)) return std::nullopt;
    // Offsets of these tokens are used below to cut the query and the condition out of text, so
    // the text that is tokenized must be the same one, untrimmed.
    const std::vector<Token> all = tokenize(text);
    const std::vector<const Token*> tokens = non_whitespace_token_refs(all);
    if (tokens.empty() || !token_is_word(*tokens[0], "copy")) return std::nullopt;
    std::string out = "copy";
    std::size_t i = 1;
    // BINARY directly behind COPY belongs to the command and moves the target to index 2. It joins
    // the leading words, so the keyword cell is padded for both words.
    if (token_is_word_at(tokens, 1, "binary")) {
        out += " binary";
        i = 2;
    }
    const Token* target = token_at(tokens, i);
    if (target == nullptr) return std::nullopt;

    if (is_punct(target, "(")) {
        const auto close = matching_paren_index(tokens, i);
        if (!close) return std::nullopt;
        // The query lies between the end of "(" and the start of its partner, taken from the text
        // so that its comments survive.
        const std::size_t from = target->end;
        const std::size_t to = tokens[*close]->start;
        if (from > to || to > text.size()) return std::nullopt;
        // Dedented rather than only trimmed: a query that its formatter
        // keeps as written then reads the same after the indentation this
        // layout gave it, and formatting stays idempotent.
        const std::string query(trim_unicode(dedent_block(text.substr(from, to - from))));
        if (query.empty()) return std::nullopt;
        const auto formatted = dispatch_nested(query, options);
        if (!formatted) return std::nullopt;
        out += " (\n" + indent_block(*formatted, "\t") + "\n)";
        i = *close + 1;
    } else {
        const auto name = sql_ddl::quote_name_token(*target);
        if (!name) return std::nullopt;
        out = keyword_cell(out) + *name;
        ++i;
        if (is_punct(token_at(tokens, i), "(")) {
            const auto columns = parse_name_list(tokens, i);
            if (!columns) return std::nullopt;
            if (columns->names.size() == 1) {
                // A single column stays on the line of the table name; several columns get a block
                // of their own.
                out += " (" + columns->names.front() + ")";
            } else {
                out += " " + format_bracket_block('(', columns->names, 3);
            }
            i = columns->next;
        }
    }

    std::string_view direction;
    if (token_is_word_at(tokens, i, "from")) {
        direction = "from";
    } else if (token_is_word_at(tokens, i, "to")) {
        direction = "to";
    } else {
        return std::nullopt;
    }
    // One tab and the word stand before the padding, so the width passed on is 8 + 4 = 12 for from
    // and 8 + 2 = 10 for to. Counting the word in makes the values of both line up.
    out += "\n\t" + std::string(direction) + tabs_to_value_column(8 + direction.size());
    ++i;

    const Token* file = token_at(tokens, i);
    if (file == nullptr) return std::nullopt;
    if (token_is_word(*file, "stdin") || token_is_word(*file, "stdout")) {
        out += ascii_lowered(file->text);
        ++i;
    } else if (token_is_word(*file, "program")) {
        const Token* command = token_at(tokens, i + 1);
        // PROGRAM needs its command as a literal. A plain file name further down has the same
        // requirement, so a bare word other than stdin and stdout gives nothing.
        if (!is_literal(command)) return std::nullopt;
        out += "program " + sql_ddl::token_text(*command);
        i += 2;
    } else {
        if (!is_literal(file)) return std::nullopt;
        out += sql_ddl::token_text(*file);
        ++i;
    }

    bool with_written = false;
    if (token_is_word_at(tokens, i, "with")) {
        with_written = true;
        ++i;
    }
    // The bracketed form may come with or without WITH in the statement; the output has the word
    // in both cases. This test has to come before the older form, which does not read brackets.
    if (is_punct(token_at(tokens, i), "(")) {
        const auto close = matching_paren_index(tokens, i);
        if (!close) return std::nullopt;
        const auto list = format_copy_option_list(std::span(tokens).subspan(i + 1, *close - i - 1));
        if (!list) return std::nullopt;
        out += "\n\twith\t\t" + *list;
        // When the older form yields nothing, i stays where it is. Options that were malformed are
        // then still unread and make the final check fail, so they do not vanish from the output.
        i = *close + 1;
    } else if (auto legacy = format_copy_legacy_options(tokens, i, with_written)) {
        out += legacy->text;
        i = legacy->next;
    }

    if (token_is_word_at(tokens, i, "where")) {
        const Token* first = token_at(tokens, i + 1);
        if (first == nullptr || first->start > text.size()) return std::nullopt;
        std::string_view condition = trim_unicode(text.substr(first->start));
        while (!condition.empty() && condition.back() == ';') {
            // Trimming after each semicolon lets "a > 1 ; ;" lose both and end as "a > 1". The
            // condition is everything up to the end of the text, so no check for remaining tokens
            // follows on this path.
            condition = trim_unicode_end(condition.substr(0, condition.size() - 1));
        }
        if (condition.empty()) return std::nullopt;
        return out + "\n\twhere\t\t" + format_copy_where_condition(condition) + ";";
    }
    if (is_semicolon(token_at(tokens, i))) ++i;
    // A token left over at this point is something the steps above did not understand. Returning
    // nothing keeps it from being dropped silently.
    if (i < tokens.size()) return std::nullopt;
    return out + ";";
}

namespace {

// As with EXPLAIN and COPY, the entries are listed in the order that the sort of the bracketed
// options follows.
constexpr std::array<std::string_view, 14> VACUUM_OPTIONS = {
    "full", "freeze", "verbose", "analyze", "disable_page_skipping", "skip_locked", "index_cleanup",
    "process_main", "process_toast", "truncate", "parallel", "skip_database_stats", "only_database_stats",
    "buffer_usage_limit",
};
constexpr std::array<std::string_view, 3> ANALYZE_OPTIONS = {"verbose", "skip_locked", "buffer_usage_limit"};
constexpr std::array<std::string_view, 3> REINDEX_OPTIONS = {"concurrently", "tablespace", "verbose"};
constexpr std::array<std::string_view, 1> CLUSTER_OPTIONS = {"verbose"};

// The words of each command's own syntax. The keywords among them are
// written as words anyway; an unquoted identifier among them (VACUUM, LOCK
// MODE, ACCESS EXCLUSIVE) is written as a word too, never as a name.
constexpr std::array<std::string_view, 6> VACUUM_WORDS = {"vacuum", "full",    "freeze",
                                                         "verbose", "analyze", "analyse"};
constexpr std::array<std::string_view, 3> ANALYZE_WORDS = {"analyze", "analyse", "verbose"};
constexpr std::array<std::string_view, 2> CLUSTER_WORDS = {"cluster", "verbose"};
constexpr std::array<std::string_view, 3> REINDEX_WORDS = {"reindex", "verbose", "system"};
constexpr std::array<std::string_view, 4> LOCK_WORDS = {"lock", "exclusive", "access", "mode"};

// Phrases that start a line of their own once an object has been named.
constexpr std::array<std::string_view, 1> CLUSTER_BREAK_PHRASES = {"using"};
// NOWAIT is followed by nothing on its line, so the padding that keyword_line may add after it is
// removed at the end of format_maintenance.
constexpr std::array<std::string_view, 2> LOCK_BREAK_PHRASES = {"in", "nowait"};

// What sets one command apart from another in format_maintenance. The spans refer to the constant
// arrays above, which exist for the whole run of the program, so the struct can be passed by
// value.
struct MaintenanceCommand {
    std::span<const std::string_view> words;
    std::span<const std::string_view> options;
    std::span<const std::string_view> break_phrases;
};

// Expects the word in lower case and with the spelling analyze; analyse is not known here. LOCK
// has no bracketed options and gets an empty order.
std::optional<MaintenanceCommand> maintenance_command(std::string_view word) {
    if (word == "vacuum") return MaintenanceCommand{VACUUM_WORDS, VACUUM_OPTIONS, {}};
    if (word == "analyze") return MaintenanceCommand{ANALYZE_WORDS, ANALYZE_OPTIONS, {}};
    if (word == "cluster") return MaintenanceCommand{CLUSTER_WORDS, CLUSTER_OPTIONS, CLUSTER_BREAK_PHRASES};
    if (word == "reindex") return MaintenanceCommand{REINDEX_WORDS, REINDEX_OPTIONS, {}};
    if (word == "lock") return MaintenanceCommand{LOCK_WORDS, {}, LOCK_BREAK_PHRASES};
    return std::nullopt;
}

// Turns the output into a keyword cell followed by the first object name
// (the name alone when nothing precedes it) and gives where the name starts.
std::size_t start_object_list(std::string& out, std::string_view name) {
    if (!out.empty()) out = keyword_cell(out);
    // The offset is taken after the padding and before the name, so it marks the first character
    // of the list that is wrapped later.
    const std::size_t offset = out.size();
    out += name;
    return offset;
}

// The number of tokens from i on that spell the phrase's words.
std::optional<std::size_t> phrase_at(std::span<const Token* const> tokens, std::size_t i, std::string_view phrase) {
    // The count tells the caller how far to move on, so a phrase needs at least one word: with 0
    // the loop in format_maintenance would not advance.
    std::size_t count = 0;
    for (const std::string_view word : split_unicode_whitespace(phrase)) {
        if (!token_is_word_at(tokens, i + count, word)) return std::nullopt;
        ++count;
    }
    return count;
}

}  // namespace

// ---- Maintenance statements ----

std::optional<std::string> format_maintenance(std::string_view text) {
    if (ends_in_open_segment(text)) return std::nullopt;
    const std::vector<Token> all = tokenize(text);
    const std::vector<const Token*> tokens = non_whitespace_token_refs(all);
    if (tokens.empty() || !is_word_token(*tokens[0]) || written_quoted(*tokens[0])) return std::nullopt;
    const auto word = maintenance_keyword(to_lower_unicode(tokens[0]->text));
    if (!word) return std::nullopt;
    const auto command = maintenance_command(*word);
    if (!command) return std::nullopt;

    std::string out;
    // object_seen decides two things: whether a bracket opens the options or a column list, and
    // whether the break phrases are looked for. It turns true with the first name.
    bool object_seen = false;
    std::optional<std::size_t> list_start;
    bool after_string = false;
    const auto separate = [&out] {
        if (!out.empty() && out.back() != '\t' && out.back() != '\n') out += ' ';
    };
    const auto place_name = [&](std::string_view name) {
        // The first name turns what has been written so far into a keyword cell and fixes
        // list_start. Later names follow with a blank, so "vacuum a, b" has one cell and one list.
        if (!object_seen && !list_start) {
            list_start = start_object_list(out, name);
        } else {
            separate();
            out += name;
        }
        object_seen = true;
    };
    const auto is_command_word = [&command](const Token& token) {
        for (const std::string_view w : command->words) {
            if (token_is_word(token, w)) return true;
        }
        return false;
    };

    std::size_t i = 0;
    while (i < tokens.size()) {
        // Break phrases count from the first object on. In "lock table t in access exclusive mode
        // nowait" a line starts at in and another at nowait, and the words between them follow as
        // command words.
        if (object_seen && !command->break_phrases.empty()) {
            bool broke = false;
            for (const std::string_view phrase : command->break_phrases) {
                if (const auto count = phrase_at(tokens, i, phrase)) {
                    out += "\n" + keyword_line(phrase, 1);
                    i += *count;
                    broke = true;
                    break;
                }
            }
            if (broke) continue;
        }
        const Token& token = *tokens[i];
        const bool string = token.kind == TokenKind::StringLiteral;
        // A literal continued over a line break would not parse on one line.
        if (string && after_string) return std::nullopt;
        after_string = string;
        switch (token.kind) {
            case TokenKind::Keyword:
                separate();
                out += normalize_option_name(token.text);
                break;
            case TokenKind::Identifier:
                // An identifier is a command word when it is unquoted and on the command's own
                // list; in quotes it is placed as an object name.
                if (is_command_word(token)) {
                    separate();
                    out += normalize_option_name(token.text);
                } else {
                    place_name(sql_ddl::quote_identifier(token.text));
                }
                break;
            case TokenKind::QualifiedName:
                place_name(sql_ddl::join_quoted_name_parts(token.parts));
                break;
            case TokenKind::StringLiteral:
            case TokenKind::DollarQuoted:
                separate();
                out += sql_ddl::token_text(token);
                break;
            case TokenKind::Number:
                separate();
                out += token.text;
                break;
            case TokenKind::Operator:
                if (token.text != "*") return std::nullopt;
                out += " *";
                break;
            case TokenKind::Punct:
                if (token.text == "(") {
                    // Ahead of any object the bracket holds options, which are sorted. Behind one,
                    // as in "vacuum t (b, a)", it holds columns, which keep their order.
                    if (!object_seen) {
                        const auto close = matching_paren_index(tokens, i);
                        if (!close) return std::nullopt;
                        const auto list =
                            format_option_list(std::span(tokens).subspan(i + 1, *close - i - 1), command->options);
                        if (!list) return std::nullopt;
                        separate();
                        out += "(" + *list + ")";
                        object_seen = false;
                        i = *close + 1;
                    } else {
                        const auto columns = parse_name_list(tokens, i);
                        if (!columns) return std::nullopt;
                        separate();
                        out += break_parenthesized_list("(" + join_texts(columns->names, ", ") + ")", 3);
                        i = columns->next;
                    }
                    // i already stands behind the closing bracket, so the increment at the end of
                    // the loop has to be skipped or a token would be lost.
                    continue;
                }
                if (token.text == ",") {
                    // The comma goes directly behind the name, and the next name puts the blank in
                    // through separate.
                    out += ',';
                } else if (token.text != ";") {
                    return std::nullopt;
                }
                break;
            case TokenKind::Whitespace:
                break;
            case TokenKind::Comment:
                return std::nullopt;
        }
        ++i;
    }

    if (list_start) {
        const std::string_view rest = std::string_view(out).substr(*list_start);
        const std::vector<std::size_t> breaks = delimiter_positions(rest, "\n");
        // The list to wrap ends at the first line break, where a phrase such as in or a broken
        // column list continues. What follows keeps its own layout.
        const std::size_t end = breaks.empty() ? rest.size() : breaks.front();
        const std::string wrapped = wrap_list_at_value_column(rest.substr(0, end));
        // wrapped is a string of its own, so it can replace the stretch of out that rest was
        // looking at. After this line rest must not be used again.
        out.replace(*list_start, end, wrapped);
    }
    while (!out.empty() && out.back() == '\t') out.pop_back();
    return out + ";";
}

}  // namespace braxwell
