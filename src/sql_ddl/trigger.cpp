/*
 * Reads a CREATE TRIGGER statement into a TriggerDefinition and writes it again with one clause
 * per line. read_trigger and its helpers share one TriggerReader, whose position moves forward as
 * tokens are taken; the first token that does not fit ends the reading with no result, so a
 * half-filled definition is never written. Names are quoted while reading, whereas the WHEN
 * condition stays a view into the statement body until write_trigger formats it.
 */
#include "sql_ddl/trigger.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

struct TriggerEvent {
    std::string_view kind;             // insert, delete, truncate, update, or "update of"
    std::vector<std::string> columns;  // quoted; present exactly for "update of"
};

// Absent means that the statement has no FOR clause; write_trigger then adds none.
enum class ForEach : std::uint8_t { Absent, Row, Statement };

struct Transition {
    std::string_view which;  // old or new
    std::string relation;    // quoted
};

// One CREATE TRIGGER read clause by clause in the only order it is
// written; names are kept quoted.
struct TriggerDefinition {
    bool or_replace = false;
    bool constraint = false;
    std::string name;
    std::string_view timing;  // before, after, "instead of"
    std::vector<TriggerEvent> events;
    std::string table;
    std::optional<std::string> from_table;
    std::optional<std::string_view> deferrable;  // deferrable, "not deferrable"
    std::optional<std::string_view> initially;   // deferred, immediate
    std::vector<Transition> transitions;
    ForEach for_each = ForEach::Absent;
    std::optional<std::string_view> condition;  // WHEN's source, its brackets included
    std::string function;
    std::vector<std::string> arguments;  // as PostgreSQL passes them (trigger_argument)
};

// One argument of the trigger function as written: PostgreSQL passes it
// as a string, a word written bare in lower case (f(A) passes 'a'), so a
// bare word is written so; a quoted name, a string and a number stay as
// written.
std::string trigger_argument(std::string_view written) {
    return is_bare_name(written) ? ascii_lowered(written) : std::string(written);
}

// The statement's tokens and the position of the next one to read.
struct TriggerReader {
    std::span<const Token* const> tokens;
    std::size_t at = 0;

    // Takes the next token when it is the unquoted word.
    bool take(std::string_view word) {
        // A failed take leaves the position alone, which lets callers try alternatives one after
        // another and treat optional words as a plain call.
        if (!is_word_at(tokens, at, word)) return false;
        ++at;
        return true;
    }
    // Takes the next token when it is a name, quoted.
    std::optional<std::string> take_name() {
        std::optional<std::string> name = quote_name_token(token_at(tokens, at));
        if (name) ++at;
        return name;
    }
    // Takes one of the words and gives it.
    template <std::size_t N>
    std::optional<std::string_view> take_one_of(const std::array<std::string_view, N>& words) {
        for (std::string_view word : words) {
            if (take(word)) return word;
        }
        return std::nullopt;
    }
};

std::optional<TriggerEvent> read_event(TriggerReader& reader) {
    static constexpr std::array<std::string_view, 3> PLAIN_EVENTS = {"insert", "delete", "truncate"};
    if (const auto kind = reader.take_one_of(PLAIN_EVENTS)) return TriggerEvent{*kind, {}};
    if (!reader.take("update")) return std::nullopt;
    // UPDATE without OF covers the whole row and keeps columns empty, which format_trigger_event
    // relies on.
    if (!reader.take("of")) return TriggerEvent{"update", {}};
    TriggerEvent event{"update of", {}};
    while (true) {
        std::optional<std::string> column = reader.take_name();
        if (!column) return std::nullopt;
        event.columns.push_back(std::move(*column));
        // The list ends at the first token that is no comma. After a comma another name must
        // follow, or the event is refused.
        if (!is_punct_at(reader.tokens, reader.at, ",")) return event;
        ++reader.at;
    }
}

// The clauses between the table and FOR EACH: FROM, the deferral words in
// any order (a later one wins) and REFERENCING.
bool read_constraint_clauses(TriggerReader& reader, TriggerDefinition& trigger) {
    if (reader.take("from")) {
        trigger.from_table = reader.take_name();
        if (!trigger.from_table) return false;
    }
    while (true) {
        if (reader.take("deferrable")) {
            trigger.deferrable = "deferrable";
        } else if (is_word_at(reader.tokens, reader.at, "not") &&
                   is_word_at(reader.tokens, reader.at + 1, "deferrable")) {
            // NOT is taken together with DEFERRABLE only after both were seen, so a NOT before
            // another word stays unread and ends the loop.
            reader.at += 2;
            trigger.deferrable = "not deferrable";
        } else if (reader.take("initially")) {
            static constexpr std::array<std::string_view, 2> MODES = {"deferred", "immediate"};
            trigger.initially = reader.take_one_of(MODES);
            if (!trigger.initially) return false;
        } else {
            break;
        }
    }
    if (reader.take("referencing")) {
        static constexpr std::array<std::string_view, 2> WHICH = {"old", "new"};
        // REFERENCING needs at least one item, hence the test at the end. The test only looks at
        // OLD or NEW; the next round takes the word. TABLE is required in an item, AS may be
        // missing.
        do {
            const auto which = reader.take_one_of(WHICH);
            if (!which || !reader.take("table")) return false;
            reader.take("as");
            std::optional<std::string> relation = reader.take_name();
            if (!relation) return false;
            trigger.transitions.push_back({*which, std::move(*relation)});
        } while (is_word_at(reader.tokens, reader.at, "old") || is_word_at(reader.tokens, reader.at, "new"));
    }
    return true;
}

std::optional<TriggerDefinition> read_trigger(std::string_view body, std::span<const Token* const> tokens) {
    TriggerReader reader{tokens};
    TriggerDefinition trigger;
    if (!reader.take("create")) return std::nullopt;
    if (reader.take("or")) {
        if (!reader.take("replace")) return std::nullopt;
        trigger.or_replace = true;
    }
    trigger.constraint = reader.take("constraint");
    if (!reader.take("trigger")) return std::nullopt;
    std::optional<std::string> name = reader.take_name();
    if (!name) return std::nullopt;
    trigger.name = std::move(*name);

    if (reader.take("before")) {
        trigger.timing = "before";
    } else if (reader.take("after")) {
        trigger.timing = "after";
    } else if (reader.take("instead") && reader.take("of")) {
        // INSTEAD without OF falls to the branch below with INSTEAD already taken, which does no
        // harm because the reading is given up there.
        trigger.timing = "instead of";
    } else {
        return std::nullopt;
    }
    // At least one event is read, so write_trigger may use events.front(). Taking OR both finds
    // and skips the separator.
    do {
        std::optional<TriggerEvent> event = read_event(reader);
        if (!event) return std::nullopt;
        trigger.events.push_back(std::move(*event));
    } while (reader.take("or"));

    if (!reader.take("on")) return std::nullopt;
    std::optional<std::string> table = reader.take_name();
    if (!table) return std::nullopt;
    trigger.table = std::move(*table);
    if (!read_constraint_clauses(reader, trigger)) return std::nullopt;

    if (reader.take("for")) {
        // EACH may be missing in the input; write_trigger puts it in, so FOR ROW comes out as "for
        // each row".
        reader.take("each");
        if (reader.take("row")) {
            trigger.for_each = ForEach::Row;
        } else if (reader.take("statement")) {
            trigger.for_each = ForEach::Statement;
        } else {
            return std::nullopt;
        }
    }
    if (reader.take("when")) {
        if (!is_punct_at(tokens, reader.at, "(")) return std::nullopt;
        const std::optional<std::size_t> close = find_closing_paren(tokens, reader.at);
        if (!close) return std::nullopt;
        // Token offsets count from the start of body, so body must be the text the tokens were
        // made from. The slice runs from the opening bracket's start to the closing one's end,
        // keeping both.
        const std::size_t start = tokens[reader.at]->start;
        trigger.condition = body.substr(start, tokens[*close]->end - start);
        reader.at = *close + 1;
    }

    // Both spellings are accepted and neither is recorded: write_trigger writes "function" for
    // EXECUTE PROCEDURE too.
    if (!reader.take("execute") || !(reader.take("function") || reader.take("procedure"))) return std::nullopt;
    std::optional<std::string> function = reader.take_name();
    if (!function) return std::nullopt;
    trigger.function = std::move(*function);
    if (!is_punct_at(tokens, reader.at, "(")) return std::nullopt;
    const std::optional<std::size_t> close = find_closing_paren(tokens, reader.at);
    // The argument list must close on the last token; anything behind it declines the statement.
    if (!close || *close + 1 != tokens.size()) return std::nullopt;
    // Here the slice starts after the opening bracket and stops before the closing one, unlike
    // WHEN's, so the split sees the arguments alone.
    const std::size_t start = tokens[reader.at]->end;
    for (const std::string& argument : split_top_level_commas(body.substr(start, tokens[*close]->start - start))) {
        trigger.arguments.push_back(trigger_argument(argument));
    }
    return trigger;
}

std::string format_trigger_event(const TriggerEvent& event) {
    // An event with columns gives for example: update of "a", "b".
    if (event.columns.empty()) return std::string(event.kind);
    return std::string(event.kind) + " " + join_texts(event.columns, ", ");
}

// The output follows the order of the clauses in read_trigger, except that the deferrable line
// comes before the initially line whichever was written first.
std::string write_trigger(const TriggerDefinition& trigger, bool strip_or_replace) {
    std::string head = "create";
    if (trigger.or_replace && !strip_or_replace) head += " or replace";
    if (trigger.constraint) head += " constraint";
    head += " trigger";
    std::string out = keyword_cell(head) + trigger.name + "\n";
    out += keyword_line(trigger.timing, 1) + format_trigger_event(trigger.events.front()) + "\n";
    // The first event shares the timing's line; each later one gets a line of its own led by "or".
    for (std::size_t i = 1; i < trigger.events.size(); ++i) {
        out += keyword_line("or", 2) + format_trigger_event(trigger.events[i]) + "\n";
    }
    out += keyword_line("on", 1) + trigger.table + "\n";
    if (trigger.from_table) out += keyword_line("from", 1) + *trigger.from_table + "\n";
    if (trigger.deferrable) out += "\t" + std::string(*trigger.deferrable) + "\n";
    if (trigger.initially) out += keyword_line("initially", 1) + std::string(*trigger.initially) + "\n";
    // The keyword stands before the first transition only; later ones start at the same value
    // column with three tabs.
    for (std::size_t i = 0; i < trigger.transitions.size(); ++i) {
        const Transition& transition = trigger.transitions[i];
        out += i == 0 ? keyword_line("referencing", 1) : std::string("\t\t\t");
        out += std::string(transition.which) + " table " + transition.relation + "\n";
    }
    if (trigger.for_each != ForEach::Absent) {
        out += keyword_line("for each", 1) + (trigger.for_each == ForEach::Row ? "row" : "statement") + "\n";
    }
    if (trigger.condition)
        out += keyword_line("when", 2) + ir::format_expression_at_depth(*trigger.condition, 3) + "\n";
    out += keyword_line("execute", 2) + "function " + trigger.function + " ";
    // A single argument stays on the line of the function; any other number, none included, goes
    // through the bracket block.
    if (trigger.arguments.size() == 1) {
        out += "(" + trigger.arguments.front() + ")";
    } else {
        out += format_bracket_block('(', trigger.arguments, 3);
    }
    out += ';';
    return out;
}

}  // namespace

std::optional<std::string> format_create_trigger(std::string_view text, const FormatOptions& options) {
    // A trigger written otherwise than in the clause order read here is
    // declined to the generic formatter.
    const std::string_view body = statement_body(text);
    // all owns the tokens that the pointers refer to, and trigger->condition views body, so both
    // the vector and the caller's text must stay in place until write_trigger has returned.
    const std::vector<Token> all = tokenize_without_whitespace(body);
    const std::vector<const Token*> tokens = code_token_refs(all);
    const std::optional<TriggerDefinition> trigger = read_trigger(body, tokens);
    if (!trigger) return std::nullopt;
    return write_trigger(*trigger, options.strip_or_replace);
}

}  // namespace braxwell::sql_ddl
