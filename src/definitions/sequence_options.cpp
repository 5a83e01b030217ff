/*
 * Parses the options of a sequence or identity column from tokens and writes them back with one
 * spelling for each option, sorted by kind. parse_sequence_options steps through the tokens with
 * option_at and gives typed options, or nothing if one option does not fit. sequence_option_parts
 * then splits an option into keyword and value for both writers: one line per option, or a single
 * line joined by blanks for the brackets after IDENTITY. Text that does not parse goes through
 * format_sequence_fragment instead, so these formatters still return text for it. No state is kept
 * between calls.
 */
#include "definitions/sequence_options.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "base/ascii.hpp"
#include "definitions/fragment.hpp"
#include "layout/layout.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::sql_ddl {

namespace {

// An index past the end counts as "not this word", so option_at can look ahead without checking
// the length first.
bool word_at(std::span<const Token> kinds, std::size_t i, std::string_view word) {
    return i < kinds.size() && token_spells(kinds[i], word);
}

// A number with an optional "-" or "+" before it, starting at i: its text
// ("-" glued to the number, "+" dropped) and the count of tokens it spans.
struct SignedNumber {
    std::string text;
    std::size_t length = 0;
};

std::optional<SignedNumber> signed_number_at(std::span<const Token> kinds, std::size_t i) {
    if (i >= kinds.size()) return std::nullopt;
    const Token& first = kinds[i];
    if (first.kind == TokenKind::Number) return SignedNumber{first.text, 1};
    const bool minus = first.is(TokenKind::Operator, "-");
    if (!minus && !first.is(TokenKind::Operator, "+")) return std::nullopt;
    if (i + 1 >= kinds.size() || kinds[i + 1].kind != TokenKind::Number) return std::nullopt;
    // "- 5" gives "-5" and "+ 5" gives "5", both with length 2; a lone "5" has length 1. The
    // length must count the sign, because the caller adds it to its index to find the next option.
    return SignedNumber{minus ? "-" + kinds[i + 1].text : kinds[i + 1].text, 2};
}

// The name after OWNED BY or SEQUENCE NAME; OWNED BY also takes NONE.
std::optional<std::string> option_name_at(std::span<const Token> kinds, std::size_t i, bool none_allowed) {
    if (i >= kinds.size()) return std::nullopt;
    // Tested before quoting, since NONE after OWNED BY is a keyword here and not a name. After
    // SEQUENCE NAME the same word goes on to be quoted as a name.
    if (none_allowed && token_spells(kinds[i], "none")) return std::string("none");
    return quote_name_token(kinds[i]);
}

// One option starting at i (a word): the option and the index after it.
std::optional<std::pair<SequenceOption, std::size_t>> option_at(std::span<const Token> kinds, std::size_t i) {
    using Kind = SequenceOptionKind;
    // Reads kinds[i] without a bounds check: the loop in parse_sequence_options calls this only
    // with i inside the list and on a word token.
    const std::string word = ascii_lowered(kinds[i].text);
    // An option whose value is a signed number starting at `at`.
    auto numbered = [&](Kind kind, std::size_t at) -> std::optional<std::pair<SequenceOption, std::size_t>> {
        // `at` already lies past an optional WITH or BY. For "start with - 5" at i = 0, `at` is 2
        // and the number spans 2 tokens, so the next option begins at 4.
        std::optional<SignedNumber> number = signed_number_at(kinds, at);
        if (!number) return std::nullopt;
        return std::pair{SequenceOption{kind, std::move(number->text)}, at + number->length};
    };
    // An option that is its words alone.
    auto bare = [](Kind kind, std::size_t end, bool cycle = true) {
        // The value stays empty, and sequence_option_parts relies on that to tell NO MINVALUE from
        // MINVALUE 1 and RESTART from RESTART WITH 1. Only NO CYCLE passes cycle as false.
        return std::optional{std::pair{SequenceOption{kind, {}, cycle}, end}};
    };
    if (word == "as") {
        if (i + 1 >= kinds.size()) return std::nullopt;
        // The type is exactly one token. Whatever follows it is read as the next option, and the
        // whole parse fails if that is not one.
        return std::pair{SequenceOption{Kind::As, format_type_name(token_text(kinds[i + 1]))}, i + 2};
    }
    if (word == "no") {
        if (word_at(kinds, i + 1, "cycle")) return bare(Kind::Cycle, i + 2, false);
        if (word_at(kinds, i + 1, "minvalue")) return bare(Kind::MinValue, i + 2);
        if (word_at(kinds, i + 1, "maxvalue")) return bare(Kind::MaxValue, i + 2);
        return std::nullopt;
    }
    // WITH here and BY below are optional, so "start 10" and "start with 10" give the same option.
    if (word == "start") return numbered(Kind::StartWith, word_at(kinds, i + 1, "with") ? i + 2 : i + 1);
    if (word == "increment") return numbered(Kind::IncrementBy, word_at(kinds, i + 1, "by") ? i + 2 : i + 1);
    if (word == "cache") return numbered(Kind::Cache, i + 1);
    if (word == "minvalue") return numbered(Kind::MinValue, i + 1);
    if (word == "maxvalue") return numbered(Kind::MaxValue, i + 1);
    if (word == "cycle") return bare(Kind::Cycle, i + 1);
    if (word == "logged" || word == "unlogged") return std::pair{SequenceOption{Kind::Logging, word}, i + 1};
    if (word == "restart") {
        const bool with = word_at(kinds, i + 1, "with");
        // The number is tried first because it is optional after a plain RESTART. In "restart
        // cache 5" no number stands at i + 1, so the bare form is returned and parsing resumes at
        // "cache".
        if (std::optional<std::pair<SequenceOption, std::size_t>> option =
                numbered(Kind::Restart, with ? i + 2 : i + 1)) {
            return option;
        }
        // RESTART WITH needs its number.
        if (with) return std::nullopt;
        return bare(Kind::Restart, i + 1);
    }
    if (word == "owned" || word == "sequence") {
        const bool owned = word == "owned";
        if (!word_at(kinds, i + 1, owned ? "by" : "name")) return std::nullopt;
        std::optional<std::string> name = option_name_at(kinds, i + 2, owned);
        if (!name) return std::nullopt;
        return std::pair{SequenceOption{owned ? Kind::OwnedBy : Kind::SequenceName, std::move(*name)}, i + 3};
    }
    // An unknown word fails the whole list, not just this option.
    return std::nullopt;
}

}  // namespace

// All or nothing: one token that fits no option discards the options read so far. Empty input is a
// success with an empty list. The loop ends because each option returns an index beyond its own
// first word.
std::optional<std::vector<SequenceOption>> parse_sequence_options(std::span<const Token> kinds) {
    std::vector<SequenceOption> options;
    std::size_t i = 0;
    while (i < kinds.size()) {
        if (!is_word_token(kinds[i])) return std::nullopt;
        std::optional<std::pair<SequenceOption, std::size_t>> option = option_at(kinds, i);
        if (!option) return std::nullopt;
        options.push_back(std::move(option->first));
        i = option->second;
    }
    // The order written is the declaration order of SequenceOptionKind, so moving an enumerator
    // changes the output. Repeated options are all kept, and being stable the sort leaves them as
    // entered: "minvalue 1 no minvalue" stays in that order.
    std::stable_sort(options.begin(), options.end(),
                     [](const SequenceOption& a, const SequenceOption& b) { return a.kind < b.kind; });
    return options;
}

SequenceOptionParts sequence_option_parts(const SequenceOption& option) {
    using Kind = SequenceOptionKind;
    const std::string_view value = option.value;
    switch (option.kind) {
        case Kind::SequenceName:
            return {"sequence name", value};
        case Kind::Logging:
            // The stored value is the word itself, logged or unlogged, so it is returned as the
            // keyword with no value after it.
            return {value, {}};
        case Kind::As:
            return {"as", value};
        case Kind::IncrementBy:
            return {"increment by", value};
        case Kind::MinValue:
            return {value.empty() ? "no minvalue" : "minvalue", value};
        case Kind::MaxValue:
            return {value.empty() ? "no maxvalue" : "maxvalue", value};
        case Kind::StartWith:
            return {"start with", value};
        case Kind::Restart:
            return {value.empty() ? "restart" : "restart with", value};
        case Kind::Cache:
            return {"cache", value};
        case Kind::Cycle:
            return {option.cycle ? "cycle" : "no cycle", {}};
        case Kind::OwnedBy:
            return {"owned by", value};
    }
    return {{}, value};
}

std::vector<std::string> collect_sequence_option_lines(std::span<const SequenceOption> options) {
    std::vector<std::string> lines;
    lines.reserve(options.size());
    for (const SequenceOption& option : options) {
        const SequenceOptionParts parts = sequence_option_parts(option);
        // Options without a value, such as "no cycle", get one TAB and bypass keyword_line, which
        // is used only where a value follows.
        if (parts.value.empty()) {
            lines.push_back("\t" + std::string(parts.keyword));
        } else {
            lines.push_back(keyword_line(parts.keyword, 1) + std::string(parts.value));
        }
    }
    return lines;
}

std::string format_identity_options(std::string_view text) {
    std::vector<Token> kinds = tokenize_without_whitespace(text);
    if (const std::optional<std::vector<SequenceOption>> options = parse_sequence_options(kinds)) {
        std::string out;
        for (const SequenceOption& option : *options) {
            const SequenceOptionParts parts = sequence_option_parts(option);
            if (!out.empty()) out += ' ';
            out += parts.keyword;
            if (parts.value.empty()) continue;
            out += ' ';
            out += parts.value;
        }
        return out;
    }
    // The refs point into `kinds`, which must stay alive and unchanged until the fragment is
    // written.
    std::vector<const Token*> refs;
    refs.reserve(kinds.size());
    for (const Token& token : kinds) refs.push_back(&token);
    return format_sequence_fragment(refs, text, std::nullopt);
}

// Splits at the first IDENTITY that "(" follows directly: the tokens up to and including that word
// are written as a fragment with the phrase, and the text between the brackets by
// format_identity_options. This needs the matching ")" to be the last token; otherwise everything
// is written as one fragment.
std::string format_sequence_options(std::span<const Token* const> refs, std::string_view source,
                                    std::optional<std::string_view> phrase) {
    const auto identity =
        std::find_if(refs.begin(), refs.end(), [](const Token* token) { return token_spells(*token, "identity"); });
    const auto word = static_cast<std::size_t>(identity - refs.begin());
    if (identity == refs.end() || !is_punct_at(refs, word + 1, "(")) {
        return format_sequence_fragment(refs, source, phrase);
    }
    const std::optional<std::size_t> close = find_closing_paren(refs, word + 1);
    if (!close || *close + 1 != refs.size()) return format_sequence_fragment(refs, source, phrase);
    const Token& open = *refs[word + 1];
    // Token offsets are used to cut `source`, so they must belong to it. Without the check below,
    // the length could wrap around or substr could throw.
    const Token& closing = *refs[*close];
    // Tokens of another text than source: the options cannot be cut out.
    if (open.end > closing.start || closing.start > source.size())
        return format_sequence_fragment(refs, source, phrase);
    std::string out = format_sequence_fragment(refs.first(word + 1), source, phrase);
    out += " (";
    out += format_identity_options(source.substr(open.end, closing.start - open.end));
    out += ')';
    return out;
}

std::string format_sequence_fragment(std::span<const Token* const> refs, std::string_view source,
                                     std::optional<std::string_view> phrase) {
    return canonicalize_sequence_as_type(format_sql_fragment(refs, source, phrase, SEQUENCE_OPTION_WORDS));
}

// Replaces an integer type keyword only directly after AS and copies all other text unchanged. In
// "as int cache 5" the type spans offsets 3 to 6: "as " is copied, the canonical name is added,
// `copied` becomes 6, and " cache 5" follows at the end.
std::string canonicalize_sequence_as_type(std::string_view text) {
    static constexpr std::array<std::string_view, 4> INTEGER_TYPES = {"int", "integer", "smallint", "bigint"};
    // Each of the types holds "int": a text without it needs no tokens.
    if (!ascii_icontains(text, "int")) return std::string(text);
    const std::vector<Token> tokens = tokenize_without_whitespace(text);
    std::string out;
    std::size_t copied = 0;  // text before this offset is in out
    const Token* previous = nullptr;
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::Whitespace) continue;
        const bool integer_type =
            token.kind == TokenKind::Keyword &&
            std::ranges::any_of(INTEGER_TYPES, [&](std::string_view type) { return ascii_iequals(token.text, type); });
        if (integer_type && previous != nullptr && token_is_keyword(*previous, "as") && token.start >= copied &&
            token.end <= text.size()) {
            out.append(text.substr(copied, token.start - copied));
            out += format_type_name(ascii_lowered(token.text));
            copied = token.end;
        }
        previous = &token;
    }
    // Zero means nothing was replaced, since a replaced token has AS before it and so ends beyond
    // offset 0.
    if (copied == 0) return std::string(text);
    out.append(text.substr(copied));
    return out;
}

}  // namespace braxwell::sql_ddl
