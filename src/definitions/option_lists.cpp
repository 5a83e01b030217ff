#include "definitions/option_lists.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "base/words.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::sql_ddl {

namespace {

constexpr std::array<std::string_view, 5> TEXT_SEARCH_PARSER_OPTIONS = {"start", "gettoken", "end", "lextypes",
                                                                        "headline"};
constexpr std::array<std::string_view, 2> TEXT_SEARCH_TEMPLATE_OPTIONS = {"init", "lexize"};
constexpr std::array<std::string_view, 1> TEXT_SEARCH_DICTIONARY_OPTIONS = {"template"};
constexpr std::array<std::string_view, 2> TEXT_SEARCH_CONFIGURATION_OPTIONS = {"parser", "copy"};

// CREATE OPERATOR's SORT1, SORT2, LTCMP and GTCMP make the operator
// mergeable, as MERGES does, and of these five the last one written wins:
// they take the place of MERGES in the order, among themselves as written.
constexpr std::array<std::string_view, 4> MERGES_SYNONYMS = {"sort1", "sort2", "ltcmp", "gtcmp"};

// The place of an item in the order table: that of its name, or of MERGES
// for one of its synonyms.
std::size_t option_item_rank(std::span<const std::string_view> order, std::string_view item) {
    for (const std::string_view synonym : MERGES_SYNONYMS) {
        if (ascii_iequals(item.substr(0, synonym.size()), synonym) &&
            (item.size() == synonym.size() || item[synonym.size()] == ' ')) {
            return option_order_index(order, "merges");
        }
    }
    return option_order_index(order, item);
}

// The items sorted stably by the order table; one in brackets, several
// one per line at four TABs with ")" after three.
std::string bracket_option_items(std::vector<std::string> items, std::span<const std::string_view> order) {
    std::vector<std::pair<std::size_t, std::string>> keyed;
    keyed.reserve(items.size());
    for (std::string& item : items) {
        const std::size_t rank = option_item_rank(order, item);
        keyed.emplace_back(rank, std::move(item));
    }
    std::ranges::stable_sort(keyed, {}, &std::pair<std::size_t, std::string>::first);
    std::vector<std::string> sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed) sorted.push_back(std::move(entry.second));
    if (sorted.size() == 1) return "(" + sorted.front() + ")";
    return format_bracket_block('(', sorted, 3);
}

// A type value: a literal or a bare reserved word (which the server reads
// as the type of that name) as written, anything else as a canonical type.
std::optional<std::string> format_type_value(std::span<const Token> value) {
    if (value.size() == 1 && is_literal_token(value.front())) return token_text(value.front());
    if (value.size() == 1 && is_bare_reserved_word(value.front())) return ascii_lowered(value.front().text);
    return format_argument_type(value);
}

// A routine value: its name quoted, or a literal or a type keyword as
// written; with its bracketed argument types when they follow the name.
std::optional<std::string> format_function_value(std::span<const Token> value) {
    if (begins_keyword_type(value)) return format_type_as_written(value);
    if (value.size() == 1) {
        if (is_literal_token(value.front())) return token_text(value.front());
        return quote_name_token(value.front());
    }
    std::optional<std::string> name = quote_name_token(value.front());
    if (!name || !value[1].is(TokenKind::Punct, "(")) return std::nullopt;
    const std::optional<std::size_t> close = find_closing_paren(value, 1);
    if (!close || *close + 1 != value.size()) return std::nullopt;

    const std::span<const Token> arguments = value.subspan(2, *close - 2);
    std::string out = std::move(*name);
    out += " (";
    bool first = true;
    for (const Range& range : comma_separated_ranges(arguments)) {
        const std::optional<std::string> argument =
            format_argument_type(arguments.subspan(range.start, range.end - range.start));
        if (!argument) return std::nullopt;
        if (!first) out += ", ";
        out += *argument;
        first = false;
    }
    out += ')';
    return out;
}

// Any other value: one word, name, literal, number or operator, a sign
// glued to its number, or a type keyword as written.
std::optional<std::string> format_other_value(std::span<const Token> value) {
    if (begins_keyword_type(value)) return format_type_as_written(value);
    if (value.size() == 2) {
        const Token& sign = value[0];
        if ((sign.is(TokenKind::Operator, "+") || sign.is(TokenKind::Operator, "-")) &&
            value[1].kind == TokenKind::Number) {
            return sign.text + value[1].text;
        }
        return std::nullopt;
    }
    if (value.size() != 1) return std::nullopt;
    const Token& token = value.front();
    switch (token.kind) {
        case TokenKind::Keyword:
            return ascii_lowered(token.text);
        case TokenKind::Identifier:
            return is_bare_reserved_word(token) ? ascii_lowered(token.text) : quote_identifier_if_needed(token.text);
        case TokenKind::QualifiedName:
            return join_name_parts_with(token.parts, quote_identifier_if_needed);
        case TokenKind::StringLiteral:
        case TokenKind::DollarQuoted:
        case TokenKind::Number:
            return token_text(token);
        case TokenKind::Operator:
            return format_operator_value(token.text);
        case TokenKind::Punct:
        case TokenKind::Whitespace:
        case TokenKind::Comment:
            return std::nullopt;
    }
    return std::nullopt;
}

// One item of a definition list: a bare option name, or name = value with
// the value written by the kind the classifier gives for the name.
std::optional<std::string> format_definition_option(const OptionClassifier& classify, std::span<const Token> item) {
    if (item.empty()) return std::nullopt;
    std::optional<std::string> written_name = format_bare_name(item[0]);
    if (!written_name) return std::nullopt;
    std::string name = std::move(*written_name);
    if (item.size() == 1) return name;
    if (!item[1].is(TokenKind::Operator, "=")) return std::nullopt;

    const std::optional<std::string> written = format_definition_value(classify(name), item.subspan(2));
    if (!written) return std::nullopt;
    name += " = ";
    name += *written;
    return name;
}

}  // namespace

std::optional<std::string> format_definition_value(OptionValueKind kind, std::span<const Token> value) {
    if (value.empty()) return std::nullopt;
    if (kind != OptionValueKind::Type && value.size() == 1 && token_is_keyword(value.front(), "none")) return "none";
    switch (kind) {
        case OptionValueKind::Type:
            return format_type_value(value);
        case OptionValueKind::Function:
            return format_function_value(value);
        case OptionValueKind::Other:
            return format_other_value(value);
    }
    return std::nullopt;
}

OptionValueKind type_option_value_kind(std::string_view name) {
    static constexpr std::array<std::string_view, 8> FUNCTIONS = {"input",     "output",     "receive", "send",
                                                                  "typmod_in", "typmod_out", "analyze", "subscript"};
    static constexpr std::array<std::string_view, 2> TYPES = {"like", "element"};
    if (is_one_of(name, FUNCTIONS)) return OptionValueKind::Function;
    if (is_one_of(name, TYPES)) return OptionValueKind::Type;
    return OptionValueKind::Other;
}

OptionValueKind operator_option_value_kind(std::string_view name) {
    static constexpr std::array<std::string_view, 4> FUNCTIONS = {"function", "procedure", "restrict", "join"};
    static constexpr std::array<std::string_view, 2> TYPES = {"leftarg", "rightarg"};
    if (is_one_of(name, FUNCTIONS)) return OptionValueKind::Function;
    if (is_one_of(name, TYPES)) return OptionValueKind::Type;
    return OptionValueKind::Other;
}

OptionValueKind aggregate_option_value_kind(std::string_view name) {
    static constexpr std::array<std::string_view, 9> FUNCTIONS = {"sfunc",       "sfunc1",     "msfunc",
                                                                  "minvfunc",    "finalfunc",  "mfinalfunc",
                                                                  "combinefunc", "serialfunc", "deserialfunc"};
    static constexpr std::array<std::string_view, 4> TYPES = {"stype", "stype1", "mstype", "basetype"};
    if (is_one_of(name, FUNCTIONS)) return OptionValueKind::Function;
    if (is_one_of(name, TYPES)) return OptionValueKind::Type;
    return OptionValueKind::Other;
}

OptionValueKind text_search_option_value_kind(std::string_view kind, std::string_view name) {
    // Every option a text search kind orders names one of its routines
    // (or, for a dictionary, its template; for a configuration, its parser
    // or the configuration it copies).
    const std::span<const std::string_view> options = text_search_option_order(kind);
    return std::ranges::find(options, name) != options.end() ? OptionValueKind::Function : OptionValueKind::Other;
}

std::span<const std::string_view> text_search_option_order(std::string_view kind) {
    if (kind == "parser") return TEXT_SEARCH_PARSER_OPTIONS;
    if (kind == "template") return TEXT_SEARCH_TEMPLATE_OPTIONS;
    if (kind == "dictionary") return TEXT_SEARCH_DICTIONARY_OPTIONS;
    if (kind == "configuration") return TEXT_SEARCH_CONFIGURATION_OPTIONS;
    return {};
}

std::optional<std::string> format_definition_options(const OptionClassifier& classify, std::span<const Token> kinds,
                                                     std::size_t open, std::span<const std::string_view> order) {
    if (open + 1 >= kinds.size() || !kinds[open].is(TokenKind::Punct, "(")) return std::nullopt;
    const std::optional<std::size_t> close = find_closing_paren(kinds, open);
    if (!close) return std::nullopt;

    // The items are the runs between the commas outside round and square
    // brackets; each run is a stretch of `kinds`, so it is read in place.
    const std::span<const Token> inner = kinds.subspan(open + 1, *close - open - 1);
    std::vector<const Token*> refs;
    refs.reserve(inner.size());
    for (const Token& token : inner) refs.push_back(&token);

    std::vector<std::string> items;
    for (const std::vector<const Token*>& piece : split_tokens_at_commas(refs)) {
        if (piece.empty()) return std::nullopt;
        std::optional<std::string> item =
            format_definition_option(classify, std::span<const Token>(piece.front(), piece.size()));
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return bracket_option_items(std::move(items), order);
}

std::optional<std::string> format_parenthesized_list(std::span<const Token> kinds, std::size_t open, bool bare_names,
                                                     std::span<const std::string_view> order) {
    std::optional<std::vector<std::string>> items = format_parenthesized_items(kinds, open, bare_names);
    if (!items) return std::nullopt;
    return bracket_option_items(std::move(*items), order);
}

std::optional<std::string> format_object_option_list(std::string_view kind, std::string_view phrase,
                                                     std::span<const Token* const> refs) {
    if (!is_punct_at(refs, 0, "(")) return std::nullopt;
    const std::optional<std::size_t> close = find_closing_paren(refs, 0);
    if (!close || *close + 1 != refs.size()) return std::nullopt;
    const std::vector<Token> kinds = copy_tokens(refs);

    while (phrase.ends_with(' ')) phrase.remove_suffix(1);
    const std::size_t blank = phrase.rfind(' ');
    const std::string_view last_word = blank == std::string_view::npos ? phrase : phrase.substr(blank + 1);
    if (last_word == "options") return format_parenthesized_list(kinds, 0, true, {});

    if (kind == "type") return format_definition_options(type_option_value_kind, kinds, 0, TYPE_OPTION_ORDER);
    if (kind == "operator") {
        return format_definition_options(operator_option_value_kind, kinds, 0, OPERATOR_OPTION_ORDER);
    }
    constexpr std::string_view TEXT_SEARCH = "text search ";
    if (kind.starts_with(TEXT_SEARCH)) {
        const std::string_view text_search_kind = kind.substr(TEXT_SEARCH.size());
        return format_definition_options(
            [text_search_kind](std::string_view name) { return text_search_option_value_kind(text_search_kind, name); },
            kinds, 0, text_search_option_order(text_search_kind));
    }
    const bool bare_names = kind == "database" || kind == "publication" || kind == "subscription";
    return format_parenthesized_list(kinds, 0, bare_names, {});
}

std::string format_operator_value(std::string_view text) {
    constexpr std::string_view PREFIX = "operator(";
    if (text.size() < 10 || !ascii_iequals(text.substr(0, PREFIX.size()), PREFIX) || !text.ends_with(')')) {
        return std::string(text);
    }
    const std::string_view inner = text.substr(PREFIX.size(), text.size() - PREFIX.size() - 1);
    const std::size_t dot = inner.rfind('.');
    if (dot == std::string_view::npos) return std::string(text);
    const std::string_view schema = trim_sql_space(inner.substr(0, dot));
    if (schema.find_first_of("\"(.") != std::string_view::npos) return std::string(text);
    // An unquoted schema name means its lower-case spelling, as PostgreSQL
    // folds it; quoting it as written would name another schema.
    std::string out = "operator(";
    out += quote_identifier(ascii_lowered(schema));
    out += '.';
    out += trim_sql_space(inner.substr(dot + 1));
    out += ')';
    return out;
}

}  // namespace braxwell::sql_ddl
