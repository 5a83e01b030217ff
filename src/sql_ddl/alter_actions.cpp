#include "sql_ddl/alter_actions.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "base/ascii.hpp"
#include "definitions/fragment.hpp"
#include "definitions/option_lists.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/alter_routine.hpp"
#include "sql_ddl/operators.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// The actions every kind knows, tried in this order (a longer phrase before
// the shorter one it begins with).
constexpr std::array<std::string_view, 31> ALTER_ACTION_PHRASES = {
    "drop mapping if exists",
    "refresh collation version",
    "add tables in schema",
    "set tables in schema",
    "drop tables in schema",
    "alter mapping",
    "drop mapping",
    "add mapping",
    "validate constraint",
    "alter constraint",
    "add constraint",
    "drop constraint",
    "refresh publication",
    "connection limit",
    "rename column",
    "set data type",
    "alter column",
    "add column",
    "drop column",
    "set tablespace",
    "no validator",
    "set schema",
    "no inherit",
    "no handler",
    "add table",
    "set table",
    "drop table",
    "rename to",
    "owner to",
    "no depends on extension",
    "depends on extension",
};

// The further actions of one kind, tried after the common ones.
std::span<const std::string_view> kind_action_phrases(std::string_view kind) {
    static constexpr std::array<std::string_view, 7> TYPE = {
        "rename attribute", "alter attribute", "drop attribute", "add attribute", "rename value", "add value", "set",
    };
    static constexpr std::array<std::string_view, 3> OPERATOR_CLASS = {"using", "add", "drop"};
    static constexpr std::array<std::string_view, 1> SET = {"set"};
    static constexpr std::array<std::string_view, 2> SET_RESET = {"set", "reset"};
    static constexpr std::array<std::string_view, 1> STATISTICS = {"set statistics"};
    static constexpr std::array<std::string_view, 17> SEQUENCE = {
        "no minvalue", "no maxvalue",  "no cycle", "restart with", "increment by", "start with",
        "set logged",  "set unlogged", "owned by", "increment",    "minvalue",     "maxvalue",
        "restart",     "start",        "cache",    "cycle",        "as",
    };
    static constexpr std::array<std::string_view, 1> COLLATION = {"refresh"};
    static constexpr std::array<std::string_view, 5> DATABASE = {"set", "reset", "with", "allow_connections",
                                                                 "is_template"};
    static constexpr std::array<std::string_view, 4> EVENT_TRIGGER = {"enable replica", "enable always", "enable",
                                                                      "disable"};
    static constexpr std::array<std::string_view, 11> SUBSCRIPTION = {
        "add publication",
        "drop publication",
        "set publication",
        "connection",
        "publication",
        "refresh",
        "enable",
        "disable",
        "skip",
        "set",
        "with",
    };
    static constexpr std::array<std::string_view, 2> PUBLICATION = {"set", "with"};
    static constexpr std::array<std::string_view, 3> TEXT_SEARCH_CONFIGURATION = {"replace", "with", "for"};
    static constexpr std::array<std::string_view, 1> TRIGGER = {"on"};
    static constexpr std::array<std::string_view, 1> OPTIONS = {"options"};
    static constexpr std::array<std::string_view, 2> USER_MAPPING = {"server", "options"};
    static constexpr std::array<std::string_view, 3> FOREIGN_DATA_WRAPPER = {"handler", "validator", "options"};
    static constexpr std::array<std::string_view, 2> SERVER = {"version", "options"};
    if (kind == "type") return TYPE;
    if (kind == "operator class" || kind == "operator family") return OPERATOR_CLASS;
    if (kind == "operator") return SET;
    if (kind == "index" || kind == "tablespace" || kind == "materialized view") return SET_RESET;
    if (kind == "statistics") return STATISTICS;
    if (kind == "sequence") return SEQUENCE;
    if (kind == "collation") return COLLATION;
    if (kind == "database") return DATABASE;
    if (kind == "event trigger") return EVENT_TRIGGER;
    if (kind == "subscription") return SUBSCRIPTION;
    if (kind == "publication") return PUBLICATION;
    if (kind == "text search configuration") return TEXT_SEARCH_CONFIGURATION;
    if (kind == "trigger") return TRIGGER;
    if (kind == "foreign table") return OPTIONS;
    if (kind == "user mapping") return USER_MAPPING;
    if (kind == "foreign data wrapper") return FOREIGN_DATA_WRAPPER;
    if (kind == "server") return SERVER;
    return {};
}

struct AlterAction {
    std::string phrase;  // lower-case words and single blanks; "" for the object's name
    std::vector<const Token*> tokens;
};

// How many tokens from i on spell the phrase, each an unquoted word; 0 when
// they do not.
std::size_t phrase_length_at(std::span<const Token* const> tokens, std::size_t i, std::string_view phrase) {
    std::size_t n = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t blank = phrase.find(' ', start);
        const std::string_view word =
            phrase.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
        const Token* token = token_at(tokens, i + n);
        if (token == nullptr || !token_is_word(*token, word)) return 0;
        ++n;
        if (blank == std::string_view::npos) return n;
        start = blank + 1;
    }
}

// The tokens cut into actions at the phrases that stand outside brackets.
// The first token always belongs to the first action, the object's name.
std::vector<AlterAction> split_actions(std::span<const Token* const> tokens,
                                       std::span<const std::string_view> kind_phrases) {
    std::vector<AlterAction> actions(1);
    int depth = 0;
    std::size_t i = 0;
    while (i < tokens.size()) {
        // Every token is tried against every phrase: the first letter of
        // the word it spells tells most apart without reading the phrase.
        const std::string_view text = tokens[i]->text;
        if (i > 0 && depth == 0 && !text.empty()) {
            const char first = ascii_lower(text[0]);
            std::size_t length = 0;
            std::string_view found;
            for (const auto& phrases : {std::span<const std::string_view>(ALTER_ACTION_PHRASES), kind_phrases}) {
                for (const std::string_view phrase : phrases) {
                    if (phrase.empty() || phrase[0] != first) continue;
                    length = phrase_length_at(tokens, i, phrase);
                    if (length > 0) {
                        found = phrase;
                        break;
                    }
                }
                if (length > 0) break;
            }
            if (length > 0) {
                actions.push_back({std::string(found), {}});
                i += length;
                continue;
            }
        }
        actions.back().tokens.push_back(tokens[i]);
        depth += bracket_step(*tokens[i]);
        ++i;
    }
    return actions;
}

// SET or WITH standing alone joins the phrase after it (WITH CONNECTION
// LIMIT); an action with neither phrase nor tokens is dropped.
std::vector<AlterAction> merge_actions(std::vector<AlterAction> actions) {
    std::vector<AlterAction> kept;
    kept.reserve(actions.size());
    std::optional<std::string> pending;
    for (AlterAction& action : actions) {
        if (pending) {
            action.phrase = *pending + " " + action.phrase;
            pending.reset();
        }
        if (action.tokens.empty() && (action.phrase == "set" || action.phrase == "with")) {
            pending = std::move(action.phrase);
            continue;
        }
        if (action.tokens.empty() && action.phrase.empty()) continue;
        kept.push_back(std::move(action));
    }
    if (pending) kept.push_back({std::move(*pending), {}});
    return kept;
}

// The words of all actions' phrases, in order, which every action's
// fragment reads as the words before it. The fragment looks only at the
// last few of them and at whether a word is among them at all, so in a
// long action list the words before the last RECENT_WORDS are each written
// once: every action then hands over a phrase of bounded length, and a
// statement of many actions is not formatted in quadratic time.
std::string joined_phrase_words(std::span<const AlterAction> actions) {
    constexpr std::size_t RECENT_WORDS = 8;
    std::vector<std::string_view> words;
    for (const AlterAction& action : actions) {
        const std::string_view phrase = action.phrase;
        std::size_t start = 0;
        while (start < phrase.size()) {
            const std::size_t blank = std::min(phrase.find(' ', start), phrase.size());
            words.push_back(phrase.substr(start, blank - start));
            start = blank + 1;
        }
    }
    const std::size_t recent = words.size() > RECENT_WORDS ? words.size() - RECENT_WORDS : 0;
    std::vector<std::string_view> earlier;
    for (std::size_t i = 0; i < recent; ++i) {
        if (std::find(earlier.begin(), earlier.end(), words[i]) == earlier.end()) earlier.push_back(words[i]);
    }
    std::string joined;
    const auto append = [&joined](std::string_view word) {
        if (!joined.empty()) joined += ' ';
        joined += word;
    };
    for (const std::string_view word : earlier) append(word);
    for (std::size_t i = recent; i < words.size(); ++i) append(words[i]);
    return joined;
}

struct ActionContext {
    std::string_view text;
    std::string_view kind;
    std::span<const std::string_view> bare_words;
    std::string joined_phrases;  // joined_phrase_words of the actions
    std::string_view head_word;
};

// The tokens as one canonical line, the words of all phrases and of this
// action's phrase standing before them; a comma list one item per line.
std::string action_fragment(const ActionContext& context, std::span<const Token* const> tokens,
                            std::string_view phrase) {
    std::string words = context.joined_phrases;
    if (!words.empty()) words += ' ';
    words += phrase;
    return wrap_list_at_value_column(format_sql_fragment(tokens, context.text, words, context.bare_words));
}

// ADD and DROP of an operator family: the items one per line.
std::optional<std::string> operator_family_items(const ActionContext& context, std::span<const Token* const> tokens) {
    const auto items = format_operator_class_items(tokens, context.text);
    if (!items) return std::nullopt;
    return wrap_list_at_value_column(join_texts(*items, ", "));
}

// The object's name: a signature followed by any routine actions, or a
// text search object's name followed by its option list.
std::optional<std::string> name_text(const ActionContext& context, std::span<const Token* const> tokens) {
    std::optional<std::size_t> open;
    for (std::size_t i = 0; i < tokens.size() && !open; ++i) {
        if (is_punct_at(tokens, i, ")")) break;
        if (is_punct_at(tokens, i, "(")) open = i;
    }
    if (open) {
        if (const auto close = find_closing_paren(tokens, *open)) {
            if (auto designator = format_object_designator(context.kind, tokens.first(*close + 1), context.text)) {
                const auto rest = tokens.subspan(*close + 1);
                if (rest.empty()) return designator;
                if (const auto actions = format_alter_routine_actions(rest, context.text)) {
                    return *designator + "\n" + *actions;
                }
                // The signature's ")" stands before the actions, not the
                // kind of the routine, whose name the signature holds.
                return *designator + " " + action_fragment(context, rest, ")");
            }
        }
    }
    if (context.kind.starts_with("text search ") && tokens.size() >= 2) {
        if (const auto options = format_object_option_list(context.kind, "", tokens.subspan(1))) {
            return action_fragment(context, tokens.first(1), context.head_word) + " " + *options;
        }
    }
    return std::nullopt;
}

// A type's attribute action: name, TYPE or SET DATA TYPE, the type in its
// canonical form and the rest (COLLATE, CASCADE).
std::optional<std::string> type_attribute_text(const ActionContext& context, std::span<const Token* const> tokens,
                                               std::string_view phrase) {
    if (context.kind != "type") return std::nullopt;
    std::vector<std::string> parts;
    std::size_t i = 0;
    if (phrase == "alter attribute" || phrase == "add attribute") {
        if (tokens.empty()) return std::nullopt;
        auto name = quote_name_token(*tokens[0]);
        if (!name) return std::nullopt;
        parts.push_back(std::move(*name));
        i = 1;
    } else if (phrase != "set data type") {
        return std::nullopt;
    }
    if (phrase_length_at(tokens, i, "set data type") > 0) {
        parts.emplace_back("set data type");
        i += 3;
    } else if (phrase_length_at(tokens, i, "type") > 0) {
        parts.emplace_back("type");
        i += 1;
    }
    std::size_t end = i;
    while (end < tokens.size() && !token_is_word(*tokens[end], "restrict") && !token_is_word(*tokens[end], "cascade") &&
           !token_is_word(*tokens[end], "collate")) {
        ++end;
    }
    const std::vector<Token> type_tokens = copy_tokens(tokens.subspan(i, end - i));
    auto type = format_argument_type(type_tokens);
    if (!type) return std::nullopt;
    parts.push_back(std::move(*type));
    static constexpr std::array<std::string_view, 2> TAIL_WORDS = {"cascade", "restrict"};
    std::string tail = format_sql_fragment(tokens.subspan(end), context.text, std::nullopt, TAIL_WORDS);
    if (!tail.empty()) parts.push_back(std::move(tail));
    return join_texts(parts, " ");
}

std::string action_text(const ActionContext& context, const AlterAction& action, std::span<const Token* const> tokens,
                        bool first) {
    if (first) {
        if (auto text = name_text(context, tokens)) return std::move(*text);
        return action_fragment(context, tokens, context.head_word);
    }
    if (auto list = format_object_option_list(context.kind, action.phrase, tokens)) return std::move(*list);
    if (auto attribute = type_attribute_text(context, tokens, action.phrase)) return std::move(*attribute);
    return action_fragment(context, tokens, action.phrase);
}

}  // namespace

std::string format_alter_object_actions(std::string_view head, std::span<const Token* const> tokens,
                                        std::string_view text, std::string_view kind,
                                        std::span<const std::string_view> bare_words) {
    const std::vector<AlterAction> actions = merge_actions(split_actions(tokens, kind_action_phrases(kind)));
    ActionContext context{text, kind, bare_words, {}, head};
    const std::size_t last_blank = head.rfind(' ');
    if (last_blank != std::string_view::npos) context.head_word = head.substr(last_blank + 1);
    context.joined_phrases = joined_phrase_words(actions);

    std::string out = keyword_cell(head);
    for (std::size_t k = 0; k < actions.size(); ++k) {
        const AlterAction& action = actions[k];
        std::span<const Token* const> own = action.tokens;
        bool comma = false;
        if (!own.empty() && own.back()->is(TokenKind::Punct, ",")) {
            own = own.first(own.size() - 1);
            comma = true;
        }
        std::string value;
        if (kind == "operator family" && (action.phrase == "add" || action.phrase == "drop")) {
            if (auto items = operator_family_items(context, own)) {
                value = std::move(*items);
                comma = false;
            } else {
                value = action_text(context, action, own, false);
            }
        } else {
            value = action_text(context, action, own, k == 0);
        }
        if (comma) value += ',';
        if (k == 0) {
            out += value;
            continue;
        }
        const bool deeper = kind == "text search configuration" &&
                            (action.phrase == "replace" || action.phrase == "with" || action.phrase == "for");
        const std::size_t depth = deeper ? 2 : 1;
        out += '\n';
        if (value.empty()) {
            out.append(depth, '\t');
            out += action.phrase;
        } else {
            out += keyword_line(action.phrase, depth);
            out += value;
        }
    }
    return out;
}

}  // namespace braxwell::sql_ddl
