/*
 * Reads the signatures that name routines, aggregates, operators, casts and transforms and writes
 * them in one canonical spelling, also as the object list of a DROP statement. Two routes lead in:
 * token spans, whose texts are joined again, and token references, whose offsets cut the argument
 * text out of the source. Both end in parse_argument_declaration, which splits one argument into
 * mode, name and type, and the list, aggregate and designator functions build on it. The functions
 * share no state. Those that return an optional give nothing as soon as one piece cannot be read,
 * so a caller gets a whole signature or none.
 */
#include "definitions/signatures.hpp"

#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "base/words.hpp"
#include "definitions/fragment.hpp"
#include "ir/expr.hpp"
#include "layout/layout.hpp"
#include "text/keywords.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::sql_ddl {

namespace {

// A byte of the form 10xxxxxx continues a UTF-8 character, so a cut in front of it would split
// that character. The end of the text counts as a clean cut, which lets a range run up to
// text.size().
bool splits_utf8_sequence(std::string_view text, std::size_t pos) {
    return pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80;
}

// The source text from `from` to `to`; nothing when the range runs
// backwards, leaves the text or cuts a character in two (offsets of tokens
// from another text).
std::optional<std::string_view> source_between(std::string_view text, std::size_t from, std::size_t to) {
    // The order test comes first because to - from is unsigned and would wrap. With from <= to <=
    // size, the substr below cannot throw.
    if (from > to || to > text.size() || splits_utf8_sequence(text, from) || splits_utf8_sequence(text, to)) {
        return std::nullopt;
    }
    return text.substr(from, to - from);
}

// The index of the first "(" when the parentheses opened from there close
// exactly at the last ref and no ")" comes before it: the shape of a name
// followed by one bracketed list, or of one bracketed list.
std::optional<std::size_t> bracketed_to_end(std::span<const Token* const> refs) {
    for (std::size_t i = 0; i < refs.size(); ++i) {
        if (token_is_punct(refs[i], ")")) return std::nullopt;
        if (!token_is_punct(refs[i], "(")) continue;
        // For "f (a) (b)" the first bracket closes before the last ref, so the shape is refused
        // instead of losing "(b)". The loop runs with at least one ref, so size() - 1 cannot wrap.
        if (find_closing_paren(refs, i) != refs.size() - 1) return std::nullopt;
        return i;
    }
    return std::nullopt;
}

// A name and its bracketed arguments: "f" (int4).
std::string parenthesized(std::string_view name, std::string_view arguments) {
    std::string out(name);
    out += " (";
    out += arguments;
    out += ')';
    return out;
}

}  // namespace

// Takes off a leading mode, then has the remaining tokens read as a type. Unlike
// parse_argument_declaration it looks for no argument name, and it keeps a written "in" in the
// output.
std::optional<std::string> format_argument_type(std::span<const Token> kinds) {
    const auto keyword = [&](std::size_t i) {
        return i < kinds.size() && kinds[i].kind == TokenKind::Keyword ? ascii_lowered(kinds[i].text) : std::string();
    };
    // A type follows the mode.
    std::optional<ArgumentMode> mode = argument_mode(keyword(0), keyword(1));
    // A mode that uses up all the tokens leaves no type, so the word is tried as the type itself:
    // for the single token "out", words is 1 and size is 1, and the mode is dropped.
    if (mode && mode->words >= kinds.size()) mode.reset();
    const std::optional<std::string> text = format_type_as_written(kinds.subspan(mode ? mode->words : 0));
    if (!text) return std::nullopt;
    return (mode ? std::string(mode->mode) + " " : std::string()) + format_type_name(*text);
}

// Gives half-open index ranges, split at commas outside round brackets. For the tokens a , b ( c ,
// d ) these are {0, 1} and {2, 8}, as the comma at 5 stands at depth 1.
std::vector<Range> comma_separated_ranges(std::span<const Token> kinds) {
    std::vector<Range> ranges;
    long depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i].kind != TokenKind::Punct) continue;
        if (kinds[i].text == "(") {
            ++depth;
        } else if (kinds[i].text == ")") {
            --depth;
        } else if (kinds[i].text == "," && depth == 0) {
            ranges.push_back({start, i});
            start = i + 1;
        }
    }
    // Nothing after a last comma adds no range, whereas two commas in a row do leave an empty one
    // between them.
    if (start < kinds.size()) ranges.push_back({start, kinds.size()});
    return ranges;
}

std::vector<std::vector<const Token*>> split_refs_at_commas(std::span<const Token* const> refs) {
    return split_tokens_at_commas(refs, CommaDepth::RoundOnly);
}

// Expects lower-case words, as the comparison is exact. The mode returned points at a string
// literal and not at the arguments, so callers such as format_argument_type may pass temporary
// strings.
std::optional<ArgumentMode> argument_mode(std::string_view first, std::string_view second) {
    // The pair is tested before the single words; otherwise "in out int4" would be read as mode
    // "in", with "out" left over as part of the name or type.
    if (first == "in" && second == "out") return ArgumentMode{"inout", 2};
    for (const std::string_view mode : {"in", "out", "inout", "variadic"}) {
        if (first == mode) return ArgumentMode{mode, 1};
    }
    return std::nullopt;
}

// An item that is not a plain word counts as an empty string, which matches no mode.
std::optional<ArgumentMode> argument_mode_at(std::span<const ir::TreeItem> items, std::size_t index) {
    const auto word = [&](std::size_t i) -> std::string_view {
        const ir::TreeItem* item = ir::item_at(items, i);
        return ir::is_atom(item, ir::AtomKind::Word) ? std::string_view(item->atom.text) : std::string_view();
    };
    return argument_mode(word(index), word(index + 1));
}

// Decides whether a written IN survives in the output: procedure p (in int4) keeps its "in", while
// a function, an aggregate or a further kind loses it.
ModeIn designator_mode_in(std::string_view kind) {
    return kind == "procedure" || kind == "routine" ? ModeIn::Kept : ModeIn::Dropped;
}

// Reads [mode] [name] [mode] type, where e is the index of the first item not yet used. For "a
// inout int4" no mode stands first, "a" becomes the name, the mode is found at 1, and e = 2 points
// at the type.
std::optional<ArgumentDeclaration> parse_argument_declaration(std::string_view text, ModeIn in) {
    const std::vector<ir::TreeItem> items = ir::parse_tree(text);
    ArgumentDeclaration declaration;
    std::optional<ArgumentMode> mode = argument_mode_at(items, 0);
    std::size_t e = mode ? mode->words : 0;
    // Empty text, or a mode with nothing after it, holds no type.
    if (e >= items.size()) return std::nullopt;
    // The rest is tried as one whole type before a name is looked for, so that the first word of
    // "double precision" is not taken for an argument name.
    if (ir::scan_type_name(items, e) != items.size()) {
        // The name stands first, or after the mode; a mode may follow it.
        // SETOF is no name but part of the type, which has no canonical
        // form that keeps it.
        if (ir::is_word(items[e], "setof")) return std::nullopt;
        if (ir::is_word_or_name(items[e])) declaration.name = quote_identifier(items[e].atom.text);
        ++e;
        // A second mode is looked for just when none stood first. The name is then item 0, which
        // is why the search starts at 1.
        if (!mode) {
            mode = argument_mode_at(items, 1);
            if (mode) e = 1 + mode->words;
        }
        // What follows must be exactly one type: anything else is not read,
        // and guessing would name another routine.
        if (e >= items.size() || ir::scan_type_name(items, e) != items.size()) return std::nullopt;
    }
    // After this a dropped IN looks the same as no mode at all; a caller that must tell them apart
    // has to look at the text, as format_cast_signature does.
    if (mode && !(mode->mode == "in" && in == ModeIn::Dropped)) declaration.mode = std::string(mode->mode);
    declaration.type = ir::render_type_name_items(std::span<const ir::TreeItem>(items).subspan(e));
    return declaration;
}

// Writes the mode before the name whatever the input order: "a inout int4" becomes inout "a" int4
// with names kept, and inout int4 without.
std::optional<std::string> format_signature_argument(std::string_view text, ArgumentNames names, ModeIn in) {
    auto declaration = parse_argument_declaration(text, in);
    if (!declaration) return std::nullopt;
    std::string out;
    if (declaration->mode) out = *declaration->mode + " ";
    if (names == ArgumentNames::Kept && declaration->name) out += *declaration->name + " ";
    out += declaration->type;
    return out;
}

// One unreadable argument voids the whole list, since a shortened list would name another routine.
// An empty list is an empty string and not a failure; format_aggregate_arguments relies on that
// difference.
std::optional<std::string> format_signature_argument_list(std::string_view text, ArgumentNames names, ModeIn in) {
    std::vector<std::string> arguments;
    for (const std::string& piece : split_top_level_commas(text)) {
        auto argument = format_signature_argument(piece, names, in);
        if (!argument) return std::nullopt;
        arguments.push_back(std::move(*argument));
    }
    return join_texts(arguments, ", ");
}

std::optional<std::string> format_aggregate_arguments(std::string_view text, ArgumentNames names, ModeIn in) {
    const std::string_view trimmed = trim_sql_space(text);
    if (trimmed == "*") return std::string("*");
    if (const auto order = find_top_level_keyword(trimmed, "order")) {
        // Steps over the five letters of "order". In "float8 order by int4" the keyword is at 7,
        // so the list after it starts at "by"; the part before 7 holds the direct arguments. An
        // "order" without "by" falls through to the plain list.
        const std::string_view after = trim_sql_space_start(trimmed.substr(*order + 5));
        if (starts_with_word(after, "by")) {
            const auto direct = format_signature_argument_list(trimmed.substr(0, *order), names, in);
            const auto ordered = format_signature_argument_list(after.substr(2), names, in);
            // ORDER BY with nothing after it is no argument list.
            if (!direct || !ordered || ordered->empty()) return std::nullopt;
            if (direct->empty()) return "order by " + *ordered;
            return *direct + " order by " + *ordered;
        }
    }
    return format_signature_argument_list(trimmed, names, in);
}

std::optional<std::string> format_signature_arguments(std::span<const Token> kinds) {
    return format_aggregate_arguments(join_texts(token_texts(kinds), " "));
}

std::optional<std::string> format_routine_signature(std::span<const Token> kinds) {
    if (kinds.empty()) return std::nullopt;
    auto name = quote_name_token(kinds[0]);
    // A name alone is a full signature without an argument list, and is written without brackets.
    if (!name || kinds.size() == 1) return name;
    if (!kinds[1].is(TokenKind::Punct, "(") || find_closing_paren(kinds, 1) != kinds.size() - 1) return std::nullopt;
    // Leaves out three tokens: the name and both brackets. For f ( int4 ) that is subspan(2, 1),
    // and for f ( ) an empty span.
    const auto arguments = format_signature_arguments(kinds.subspan(2, kinds.size() - 3));
    if (!arguments) return std::nullopt;
    return parenthesized(*name, *arguments);
}

std::optional<std::string> format_routine_signature_from_refs(std::span<const Token* const> refs, std::string_view text,
                                                              ModeIn in) {
    if (refs.empty()) return std::nullopt;
    auto name = quote_name_token(*refs[0]);
    if (!name) return std::nullopt;
    if (refs.size() == 1) return name;
    // Compared with 1, an empty optional is unequal too, so this refuses a missing bracket as well
    // as one that does not directly follow the name.
    if (bracketed_to_end(refs) != 1) return std::nullopt;
    // The arguments as written: a type of several words (double precision)
    // is read from the text, not from tokens written back one by one.
    const auto inside = source_between(text, refs[1]->end, refs.back()->start);
    if (!inside) return std::nullopt;
    const auto arguments = format_aggregate_arguments(*inside, ArgumentNames::Dropped, in);
    if (!arguments) return std::nullopt;
    return parenthesized(*name, *arguments);
}

std::optional<std::string> format_cast_signature(std::string_view text) {
    const auto as = find_top_level_keyword(text, "as");
    if (!as) return std::nullopt;
    const std::string_view source = trim_sql_space(text.substr(0, *as));
    const std::string_view target = trim_sql_space(text.substr(*as + 2));
    if (source.empty() || target.empty()) return std::nullopt;
    // A cast names two types and nothing else: a word read as an argument's
    // name or mode would be dropped from the output.
    const auto source_type = parse_argument_declaration(source);
    const auto target_type = parse_argument_declaration(target);
    const auto type_alone = [](const std::optional<ArgumentDeclaration>& declaration, std::string_view written) {
        // The mode IN is not kept in the declaration; it is seen in the text.
        return declaration && !declaration->name && !declaration->mode && !starts_with_word(written, "in");
    };
    // Both sides must pass before either type is read: "x int4 as text" is refused because x would
    // be parsed as a name and then lost.
    if (!type_alone(source_type, source) || !type_alone(target_type, target)) {
        return std::nullopt;
    }
    return "(" + source_type->type + " as " + target_type->type + ")";
}

namespace {

// (source AS target), the brackets first and last.
std::optional<std::string> format_cast_designator(std::span<const Token* const> refs, std::string_view text) {
    // Tests whether an index was found, not its value: for a cast the bracket normally opens at 0,
    // which is a valid result.
    if (!bracketed_to_end(refs)) return std::nullopt;
    const auto inside = source_between(text, refs.front()->end, refs.back()->start);
    if (!inside) return std::nullopt;
    return format_cast_signature(*inside);
}

// An operator name (a symbol, possibly schema-qualified) and its bracketed
// argument types.
std::optional<std::string> format_operator_designator(std::span<const Token* const> refs, std::string_view text) {
    const auto open = bracketed_to_end(refs);
    // An index of 0 means that no operator symbol stands before the bracket.
    if (!open || *open == 0) return std::nullopt;
    const auto inside = source_between(text, refs[*open]->end, refs.back()->start);
    if (!inside) return std::nullopt;
    const auto arguments = format_aggregate_arguments(*inside);
    if (!arguments) return std::nullopt;
    return parenthesized(format_sql_fragment(refs.first(*open), text, std::nullopt, {}), *arguments);
}

// FOR type LANGUAGE name. A language name written in double quotes keeps
// its quotes and letter case: it names another language than the folded
// word.
std::optional<std::string> format_transform_designator(std::span<const Token* const> refs) {
    std::size_t language = 0;
    while (language < refs.size() && !token_is_word(*refs[language], "language")) ++language;
    // Exactly one word must follow "language". If the word is not found, language equals
    // refs.size() and the first test already fails, before refs[0] is touched. As refs[0] must be
    // "for", language is at least 1 below and language - 1 cannot wrap.
    if (language + 2 != refs.size() || !token_is_word(*refs[0], "for") || !is_word_token(*refs.back())) {
        return std::nullopt;
    }
    const auto type = format_argument_type(copy_tokens(refs.subspan(1, language - 1)));
    if (!type) return std::nullopt;
    const Token& name = *refs.back();
    return "for " + *type + " language " + format_word_as_written(name);
}

}  // namespace

// These are the kinds format_object_designator has a branch for; a kind added to one belongs in
// the other too.
bool has_object_designator(std::string_view kind) {
    return is_one_of(kind, {"cast", "function", "procedure", "aggregate", "routine", "operator", "transform"});
}

// The offsets of refs must index text, because the arguments of casts, routines and operators are
// cut out of it. The kind is compared exactly, in lower case, and an unlisted one gives nothing.
std::optional<std::string> format_object_designator(std::string_view kind, std::span<const Token* const> refs,
                                                    std::string_view text) {
    if (refs.empty()) return std::nullopt;
    if (kind == "cast") return format_cast_designator(refs, text);
    if (kind == "function" || kind == "procedure" || kind == "aggregate" || kind == "routine") {
        return format_routine_signature_from_refs(refs, text, designator_mode_in(kind));
    }
    if (kind == "operator") return format_operator_designator(refs, text);
    if (kind == "transform") return format_transform_designator(refs);
    return std::nullopt;
}

// Expects DROP and a one-word kind as the first two refs. In drop function if exists f(int4), g
// cascade; start is 4 and end shrinks from 12 to 10, leaving the six tokens of f(int4), g. The
// result carries no ";".
std::optional<std::string> format_drop_objects(std::span<const Token* const> refs, std::string_view text,
                                               std::string_view kind) {
    if (refs.size() < 3) return std::nullopt;
    std::string head = "drop " + std::string(kind);
    std::size_t start = 2;
    // Without "exists" after it, "if" is taken as the name of the routine and start stays at 2.
    if (token_is_word(*refs[2], "if")) {
        if (refs.size() == 3) return std::nullopt;
        if (token_is_keyword(refs[3], "exists")) {
            head += " if exists";
            start = 4;
        }
    }
    std::size_t end = refs.size();
    while (end > start && token_is_punct(refs[end - 1], ";")) --end;
    std::string behaviour;
    // Must run after the semicolons are cut, as it looks at the last token left.
    if (end > start && (token_is_word(*refs[end - 1], "cascade") || token_is_word(*refs[end - 1], "restrict"))) {
        behaviour = ascii_lowered(refs[end - 1]->text);
        --end;
    }
    // Nothing is left when the behaviour word was the sole token, as in "drop function cascade".
    if (end <= start) return std::nullopt;

    std::vector<std::string> objects;
    for (const auto& group : split_refs_at_commas(refs.subspan(start, end - start))) {
        auto object = format_routine_signature_from_refs(group, text, designator_mode_in(kind));
        if (!object) return std::nullopt;
        objects.push_back(std::move(*object));
    }
    std::string out = keyword_cell(head) + join_texts(objects, LIST_CONTINUATION);
    if (!behaviour.empty()) out += "\n\t" + behaviour;
    return out;
}

namespace {

bool contains_whitespace_or_paren(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return c == '(' || is_ascii_space(c); });
}

}  // namespace

// Writes a name or an operator symbol token by token. Other text holding white space or "(" is no
// plain name and comes back trimmed but otherwise unchanged.
std::string format_name_designator(std::string_view text, bool bare_keywords) {
    const std::string_view t = trim_sql_space(text);
    if (t.empty()) return std::string(t);
    const std::vector<Token> tokens = tokenize_without_whitespace(t);
    // A quoted name such as "my table" is a single token, so the space inside it does not make it
    // count as other text.
    const bool one_name =
        tokens.size() == 1 && (is_word_token(tokens.front()) || tokens.front().kind == TokenKind::QualifiedName);
    if (!one_name && contains_whitespace_or_paren(t)) return std::string(t);
    std::string out;
    // The tokens are joined without a separator, which fits because text of several tokens gets
    // here only if it holds no white space. A keyword is quoted as a name unless the caller wants
    // it bare.
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::Keyword && !bare_keywords) {
            out += quote_identifier(token.text);
        } else {
            out += token_text(token);
        }
    }
    return out;
}

}  // namespace braxwell::sql_ddl
