#include "sql_ddl/operators.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "base/unicode.hpp"
#include "braxwell/braxwell.hpp"
#include "definitions/fragment.hpp"
#include "definitions/option_lists.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "text/statement_head.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// Option names that PostgreSQL reads into one setting, the later one
// winning. Sorting the options could put such a pair the other way round
// and change which one wins, so a list that spells one setting two ways is
// not rewritten.
constexpr std::array<std::array<std::string_view, 2>, 4> OPTION_SYNONYMS = {{
    {"function", "procedure"},
    {"sfunc", "sfunc1"},
    {"stype", "stype1"},
    {"initcond", "initcond1"},
}};

bool spells_one_setting_twice(std::span<const Token> list) {
    std::vector<std::string> names;
    for (const std::span<const Token> item : split_token_run_at_commas(list)) {
        if (item.empty() || !is_word_token(item.front())) continue;
        // The option's name as the server reads it: folded unless quoted.
        const Token& name = item.front();
        names.push_back(written_quoted(name) ? name.text : ascii_lowered(name.text));
    }
    return std::ranges::any_of(OPTION_SYNONYMS, [&names](const auto& pair) {
        return std::ranges::find(names, pair[0]) != names.end() && std::ranges::find(names, pair[1]) != names.end();
    });
}

// The name = value list whose "(" stands at open and whose ")" ends the
// statement, options in the order table's order.
std::optional<std::string> format_trailing_definition_options(std::span<const Token> kinds, std::size_t open,
                                                              const OptionClassifier& classify,
                                                              std::span<const std::string_view> order) {
    const auto close = find_closing_paren(kinds, open);
    if (!close || *close + 1 != kinds.size()) return std::nullopt;
    if (spells_one_setting_twice(kinds.subspan(open + 1, *close - open - 1))) return std::nullopt;
    return format_definition_options(classify, kinds, open, order);
}

// CREATE OPERATOR name (options); nothing for any other shape.
std::optional<std::string> format_create_operator_parts(std::string_view text) {
    const std::string_view body = statement_body(text);
    std::vector<Token> tokens = tokenize_code(body);
    if (tokens.size() < 4 || !token_is_word(tokens[0], "create") || !token_is_word(tokens[1], "operator")) {
        return std::nullopt;
    }
    std::size_t open = 2;
    while (open < tokens.size() && !tokens[open].is(TokenKind::Punct, "(")) ++open;
    if (open == 2 || open == tokens.size()) return std::nullopt;

    std::vector<const Token*> name_refs;
    for (std::size_t i = 2; i < open; ++i) name_refs.push_back(&tokens[i]);
    const std::string name = format_sql_fragment(name_refs, body, std::nullopt, {});
    const auto options =
        format_trailing_definition_options(tokens, open, operator_option_value_kind, OPERATOR_OPTION_ORDER);
    if (!options) return std::nullopt;
    return keyword_cell("create operator") + name + " " + *options + ";";
}

// The head of CREATE [OR REPLACE] AGGREGATE: the index of the name, and
// whether OR REPLACE was written. Nothing for another head.
struct AggregateHead {
    std::size_t name = 0;
    bool or_replace = false;
};

std::optional<AggregateHead> read_aggregate_head(std::span<const Token> tokens) {
    if (tokens.empty() || !token_is_word(tokens[0], "create")) return std::nullopt;
    if (tokens.size() > 1 && token_is_word(tokens[1], "aggregate")) return AggregateHead{2, false};
    if (tokens.size() > 3 && token_is_word(tokens[1], "or") && token_is_word(tokens[2], "replace") &&
        token_is_word(tokens[3], "aggregate")) {
        return AggregateHead{4, true};
    }
    return std::nullopt;
}

// The argument list of an aggregate, cut from the source between its
// brackets: " (*)", " ()", or the arguments with their modes and names,
// ORDER BY kept. Nothing when an argument cannot be read.
std::optional<std::string> format_aggregate_argument_list(std::span<const Token> tokens, std::size_t open,
                                                          std::size_t close, std::string_view body) {
    if (close == open + 1) return std::string(" ()");
    const std::size_t from = tokens[open].end;
    const std::size_t to = tokens[close].start;
    if (from > to || to > body.size()) return std::nullopt;
    const auto arguments = format_aggregate_arguments(body.substr(from, to - from), ArgumentNames::Kept);
    if (!arguments) return std::nullopt;
    return " (" + *arguments + ")";
}

// CREATE [OR REPLACE] AGGREGATE name [(arguments)] (options); nothing for
// any other shape.
std::optional<std::string> format_create_aggregate_parts(std::string_view text, const FormatOptions& options) {
    const std::string_view body = statement_body(text);
    std::vector<Token> tokens = tokenize_code(body);
    const auto head = read_aggregate_head(tokens);
    if (!head || head->name + 1 >= tokens.size()) return std::nullopt;
    const auto name = format_routine_signature(std::span<const Token>(tokens).subspan(head->name, 1));
    if (!name) return std::nullopt;

    std::size_t open = head->name + 1;
    if (!tokens[open].is(TokenKind::Punct, "(")) return std::nullopt;
    const auto close = find_closing_paren(tokens, open);
    if (!close) return std::nullopt;
    std::string arguments;
    // With a second bracket the first one holds the arguments; alone it is
    // the option list of the old form, whose BASETYPE names the input.
    if (*close + 1 < tokens.size() && tokens[*close + 1].is(TokenKind::Punct, "(")) {
        auto written = format_aggregate_argument_list(tokens, open, *close, body);
        if (!written) return std::nullopt;
        arguments = std::move(*written);
        open = *close + 1;
    }
    const auto list =
        format_trailing_definition_options(tokens, open, aggregate_option_value_kind, AGGREGATE_OPTION_ORDER);
    if (!list) return std::nullopt;
    const bool or_replace = head->or_replace && !options.strip_or_replace;
    return keyword_cell(or_replace ? "create or replace aggregate" : "create aggregate") + *name + arguments + " " +
           *list + ";";
}

}  // namespace

std::optional<std::string> format_create_operator(std::string_view text, const FormatOptions& /*options*/) {
    if (auto formatted = format_create_operator_parts(text)) return formatted;
    return keep_statement(text);
}

std::optional<std::string> format_create_aggregate(std::string_view text, const FormatOptions& options) {
    if (auto formatted = format_create_aggregate_parts(text, options)) return formatted;
    return keep_statement(text);
}

namespace {

// " (types)" for the bracketed list whose "(" stands at open, and the index
// after its ")"; nothing when no "(" stands there (the index unchanged) or
// the list cannot be read.
struct BracketedTypes {
    std::string text;
    std::size_t next = 0;
};

std::optional<BracketedTypes> bracketed_types(std::span<const Token* const> item, std::size_t open) {
    if (!is_punct_at(item, open, "(")) return BracketedTypes{"", open};
    const auto close = find_closing_paren(item, open);
    if (!close) return std::nullopt;
    const std::vector<Token> inside = copy_tokens(item.subspan(open + 1, *close - open - 1));
    const auto types = format_signature_arguments(inside);
    if (!types) return std::nullopt;
    return BracketedTypes{" (" + *types + ")", *close + 1};
}

std::optional<std::string> format_storage_item(std::span<const Token* const> item) {
    if (item.size() != 2) return std::nullopt;
    const std::vector<Token> type = copy_tokens(item.subspan(1));
    const auto text = format_argument_type(type);
    if (!text) return std::nullopt;
    return "storage " + *text;
}

std::optional<std::string> format_operator_item(std::span<const Token* const> item, std::string_view text) {
    std::string out = "operator " + item[1]->text;
    std::size_t i = 2;
    while (i < item.size() && !is_punct_at(item, i, "(") && !token_is_word(*item[i], "for")) ++i;
    // The operator's name, schema-qualified or not, as every designator of
    // an operator writes it.
    if (i > 2) out += " " + format_sql_fragment(item.subspan(2, i - 2), text, std::nullopt, {});
    const auto types = bracketed_types(item, i);
    if (!types) return std::nullopt;
    out += types->text;
    i = types->next;
    if (i == item.size()) return out;
    if (!token_is_word(*item[i], "for")) return std::nullopt;
    if (i + 2 == item.size() && token_is_word(*item[i + 1], "search")) return out + " for search";
    if (i + 4 == item.size() && token_is_word(*item[i + 1], "order") && token_is_word(*item[i + 2], "by")) {
        const auto family = quote_name_token(*item[i + 3]);
        if (!family) return std::nullopt;
        return out + " for order by " + *family;
    }
    return std::nullopt;
}

std::optional<std::string> format_function_item(std::span<const Token* const> item) {
    std::string out = "function " + item[1]->text;
    const auto types = bracketed_types(item, 2);
    if (!types) return std::nullopt;
    out += types->text;
    std::size_t i = types->next;
    if (i >= item.size()) return std::nullopt;
    const auto name = quote_name_token(*item[i]);
    if (!name) return std::nullopt;
    out += " " + *name;
    ++i;
    if (i == item.size()) return out;
    const auto arguments = bracketed_types(item, i);
    if (!arguments || arguments->next == i || arguments->next != item.size()) return std::nullopt;
    return out + arguments->text;
}

// CREATE OPERATOR CLASS or FAMILY laid out, or nothing for a shape it does
// not model. Clause words are read from unquoted tokens only: a quoted
// "as" names a family, it does not start the item list.
std::optional<std::string> format_operator_class_parts(std::string_view text) {
    const std::string_view body = statement_body(text);
    const std::vector<Token> tokens = tokenize_without_whitespace(body);
    const std::vector<const Token*> refs = code_token_refs(tokens);
    const std::span<const Token* const> all(refs);
    if (!is_word_at(all, 0, "create") || !is_word_at(all, 1, "operator")) return std::nullopt;
    std::string_view kind;
    if (is_word_at(all, 2, "class")) {
        kind = "class";
    } else if (is_word_at(all, 2, "family")) {
        kind = "family";
    } else {
        return std::nullopt;
    }
    const auto name = quote_name_token(token_at(all, 3));
    if (!name) return std::nullopt;
    std::string out = keyword_cell("create operator " + std::string(kind)) + *name;
    std::size_t i = 4;
    if (is_word_at(all, i, "default")) {
        out += "\n\tdefault";
        ++i;
    }
    if (is_word_at(all, i, "for") && is_word_at(all, i + 1, "type") && i + 2 < all.size()) {
        const auto type = format_argument_type(copy_tokens(all.subspan(i + 2, 1)));
        if (!type) return std::nullopt;
        out += "\n" + keyword_line("for type", 1) + *type;
        i += 3;
    }
    const Token* method = token_at(all, i + 1);
    if (!is_word_at(all, i, "using") || method == nullptr || !is_word_token(*method)) return std::nullopt;
    out += "\n" + keyword_line("using", 1) + quote_identifier(method->text);
    i += 2;
    if (is_word_at(all, i, "family")) {
        const auto family = quote_name_token(token_at(all, i + 1));
        if (!family) return std::nullopt;
        out += "\n" + keyword_line("family", 1) + *family;
        i += 2;
    }
    if (i < all.size()) {
        if (!is_word_at(all, i, "as")) return std::nullopt;
        const auto items = format_operator_class_items(all.subspan(i + 1), body);
        if (!items) return std::nullopt;
        out += "\n" + format_keyword_list_line("as", *items);
    }
    return out + ";";
}

}  // namespace

std::optional<std::string> format_create_operator_class(std::string_view text, const FormatOptions& /*options*/) {
    if (auto formatted = format_operator_class_parts(text)) return formatted;
    return keep_statement(text);
}

std::optional<std::string> format_operator_class_item(std::span<const Token* const> item, std::string_view text) {
    // The item words are unquoted: "storage" in quotes is a name.
    if (is_word_at(item, 0, "storage")) return format_storage_item(item);
    if (item.size() < 2 || item[1]->kind != TokenKind::Number) return std::nullopt;
    if (is_word_at(item, 0, "operator")) return format_operator_item(item, text);
    if (is_word_at(item, 0, "function")) return format_function_item(item);
    return std::nullopt;
}

std::optional<std::vector<std::string>> format_operator_class_items(std::span<const Token* const> list,
                                                                    std::string_view text) {
    std::vector<std::string> items;
    for (const auto& group : split_refs_at_commas(list)) {
        auto item = format_operator_class_item(group, text);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return items;
}

}  // namespace braxwell::sql_ddl
