#include "routines/create_routine.hpp"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "base/columns.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "base/written_text.hpp"
#include "definitions/settings.hpp"
#include "layout/layout.hpp"
#include "routines/sql_body.hpp"
#include "text/routine_text.hpp"
#include "text/scan.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::routines {

namespace {

// Where the heads of the parameter and RETURNS TABLE lines start.
constexpr std::string_view ROW_INDENT = "\t\t\t\t";

// The width of a table cell that holds texts up to `longest` bytes: the
// first tab stop at least two columns past them, never less than `least`.
std::size_t cell_width(std::size_t longest, std::size_t least) { return std::max(least, next_tab_stop(longest + 1)); }

std::size_t longest_of(const std::vector<std::string>& texts) {
    std::size_t longest = 0;
    for (const std::string& text : texts) longest = std::max(longest, text.size());
    return longest;
}

// The mode and the quoted name of a parameter, joined by a blank; IN, the
// mode a parameter has when none is written, is left out.
std::string parameter_head(const RoutineParameter& parameter) {
    std::string head;
    if (parameter.mode && *parameter.mode != "in") head = *parameter.mode;
    if (parameter.name) {
        if (!head.empty()) head += ' ';
        head += sql_ddl::quote_identifier(*parameter.name);
    }
    return head;
}

// " (" and ")" around one line per parameter: the heads in a column, the
// canonical types in the next, the defaults after them.
void append_parameters(std::string& out, const std::vector<RoutineParameter>& parameters) {
    out += " (";
    if (parameters.empty()) {
        out += ')';
        return;
    }
    std::vector<std::string> heads;
    std::vector<std::string> types;
    for (const RoutineParameter& parameter : parameters) {
        heads.push_back(parameter_head(parameter));
        types.push_back(format_type_name(parameter.type));
    }
    const std::size_t longest_head = longest_of(heads);
    const std::size_t head_width = longest_head == 0 ? TAB_WIDTH : cell_width(longest_head, VALUE_COLUMN);
    const std::size_t default_column = head_width + cell_width(longest_of(types), 0);
    out += '\n';
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        out += ROW_INDENT;
        out += heads[i];
        out += tabs(tabs_between(heads[i].size(), head_width));
        out += types[i];
        if (parameters[i].default_value) {
            out += tabs(tabs_between(head_width + types[i].size(), default_column));
            out += "default ";
            out += *parameters[i].default_value;
        }
        if (i + 1 < parameters.size()) out += ',';
        out += '\n';
    }
    out += "\t\t\t)";
}

void append_returns(std::string& out, const RoutineReturns& returns) {
    switch (returns.kind) {
        case RoutineReturnsKind::None:
            return;
        case RoutineReturnsKind::Type:
            out += '\n';
            out += keyword_line("returns", 1);
            if (returns.setof) out += "setof ";
            out += returns.type;
            return;
        case RoutineReturnsKind::Table: {
            out += '\n';
            out += keyword_line("returns", 1);
            out += "table (\n";
            std::vector<std::string> names;
            for (const ReturnsTableColumn& column : returns.columns) {
                names.push_back(sql_ddl::quote_identifier(column.name));
            }
            const std::size_t width = cell_width(longest_of(names), VALUE_COLUMN);
            for (std::size_t i = 0; i < names.size(); ++i) {
                out += ROW_INDENT;
                out += names[i];
                out += tabs(tabs_between(names[i].size(), width));
                out += returns.columns[i].type;
                if (i + 1 < names.size()) out += ',';
                out += '\n';
            }
            out += "\t\t\t)";
            return;
        }
    }
}

// The attribute lines from LANGUAGE to the SET items, each after a line
// feed, with PostgreSQL's defaults written out.
void append_attributes(std::string& out, const RoutineHeader& header) {
    const bool function = !header.is_procedure;
    const auto line = [&out](std::string_view keyword, std::string_view value) {
        out += '\n';
        out += keyword_line(keyword, 1);
        out += value;
    };
    if (header.language) line("language", sql_ddl::quote_identifier_if_needed(*header.language));
    if (!header.transform_types.empty()) {
        std::vector<std::string> items;
        for (const std::string& type : header.transform_types) items.push_back("for type " + type);
        line("transform", join_texts(items, ", "));
    }
    if (header.window) out += "\n\twindow";
    if (header.volatility) {
        out += "\n\t" + *header.volatility;
    } else if (function) {
        out += "\n\tvolatile";
    }
    if (header.leakproof) {
        out += "\n\tleakproof";
    } else if (function) {
        out += "\n\tnot leakproof";
    }
    if (header.strict) {
        line("returns null", "on null input");
    } else if (function) {
        line("called", "on null input");
    }
    const std::string_view security = header.security ? std::string_view(*header.security) : "security invoker";
    line("security", security.substr(security.find(' ') + 1));
    if (header.parallel) {
        line("parallel", std::string_view(*header.parallel).substr(header.parallel->find(' ') + 1));
    } else if (function) {
        line("parallel", "unsafe");
    }
    if (header.cost) line("cost", *header.cost);
    if (header.rows) line("rows", *header.rows);
    if (header.support) line("support", *header.support);
    for (const RoutineSetItem& item : header.set_items) {
        out += '\n';
        out += item.time_zone ? format_set_time_zone_clause(item.value.value_or(""))
                              : format_set_clause(item.name, item.value);
    }
}

// The tag the parser chose, unless the body as written out would end the
// quote early: a formatted body can hold dollar quotes that the written one
// did not (an inner routine or DO body re-quoted).
std::string writable_tag(const std::string& tag, std::string_view body, bool is_procedure) {
    if (!tag_closes_early(body, tag)) return tag;
    return choose_dollar_tag("$$", body, is_procedure);
}

// The end of the comments that stand on the line of ATOMIC before any
// code; 0 when there are none, or code follows them on that line. They stay
// on that line: it is where a comment written between BEGIN and ATOMIC is
// put back, and the next run must find it in the same place.
std::size_t atomic_line_comments_end(std::string_view body) {
    std::size_t end = 0;
    std::size_t pos = 0;
    while (pos < body.size()) {
        const char c = body[pos];
        if (c == '\n') return end;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++pos;
            continue;
        }
        const auto segment = scan_segment(body, pos);
        if (!segment || (segment->kind != SegmentKind::LineComment && segment->kind != SegmentKind::BlockComment)) {
            return 0;
        }
        pos = end = std::max(segment->end, pos + 1);
    }
    return end;
}

void append_body(std::string& out, const RoutineHeader& header, const FormatOptions& options) {
    const RoutineBody& body = header.body;
    switch (body.kind) {
        case RoutineBodyKind::None:
            return;
        case RoutineBodyKind::AsText: {
            const bool plpgsql = header.language == "plpgsql";
            if (header.language && !plpgsql && *header.language != "sql") {
                // Another language's body is its own: not a byte changes.
                const std::string tag = writable_tag(body.tag, body.text, header.is_procedure);
                out += "\nas " + tag + body.text + tag + ";";
                return;
            }
            std::optional<std::string> laid_out;
            if (options.preserve_body) {
                // Kept as written, with no warning: it was asked for.
            } else if (plpgsql) {
                laid_out = format_plpgsql_language_body(body.text, out + "\nas ");
            } else {
                laid_out = format_sql_language_body(body.text, options);
            }
            const std::string text = body_between_tags(laid_out, body.text);
            const std::string tag = writable_tag(body.tag, text, header.is_procedure);
            out += "\nas " + tag + text + tag + ";";
            return;
        }
        case RoutineBodyKind::BeginAtomic: {
            const std::size_t split = atomic_line_comments_end(body.text);
            const std::string_view rest = std::string_view(body.text).substr(split);
            out += "\nbegin atomic";
            if (split > 0) out += " " + std::string(trim_sql_space(std::string_view(body.text).substr(0, split)));
            out += '\n';
            // What the body keeps is given back from the statement.
            CopiedRuns copied;
            copy_whole(body.text.size(), &copied);
            const WrittenScope layer(WrittenLayer{body.text, body.written, &copied});
            std::optional<std::string> text;
            if (options.preserve_body) {
                text = trim_sql_space_end(rest);
            } else {
                auto [laid_out, warnings] = collect_warnings([&] { return laid_out_sql_body(rest, options); });
                // A statement kept over several lines would be indented
                // anew on every run: the body keeps its lines then.
                const bool kept_over_lines = std::any_of(warnings.begin(), warnings.end(), [](const Warning& w) {
                    return w.kind == WarningKind::Statement && w.message.find('\n') != std::string::npos;
                });
                if (!kept_over_lines) {
                    record_warnings(std::move(warnings));
                    text = std::move(laid_out);
                }
            }
            if (text) {
                out += indent_block(dedent_block(*text), "\t");
            } else {
                // A body that cannot be laid out keeps its lines as they
                // are: indenting them anew would move them again on every
                // run once a comment is put back among them.
                const std::size_t code = rest.find_first_not_of(" \t\r\n");
                const std::size_t line = code == std::string_view::npos ? rest.size() : rest.rfind('\n', code) + 1;
                out += keep_with_warning(WarningKind::RoutineBody, trim_sql_space_end(rest.substr(line)));
            }
            out += "\nend;";
            return;
        }
        case RoutineBodyKind::Return:
            out += "\nreturn ";
            out += options.preserve_body ? body.text : body.formatted;
            out += ';';
            return;
        case RoutineBodyKind::AsList:
            out += "\nas " + join_texts(body.literals, ", ") + ";";
            return;
    }
}

}  // namespace

std::string format_create_routine(const RoutineHeader& header, const FormatOptions& options) {
    const std::string_view kind = header.is_procedure ? "procedure" : "function";
    const bool or_replace = header.or_replace && !options.strip_or_replace;
    std::string out = keyword_cell(std::string(or_replace ? "create or replace " : "create ") + std::string(kind));
    if (header.schema) out += sql_ddl::quote_identifier(*header.schema) + ".";
    out += sql_ddl::quote_identifier(header.name);
    append_parameters(out, header.parameters);
    append_returns(out, header.returns);
    append_attributes(out, header);
    append_body(out, header, options);
    return out;
}

}  // namespace braxwell::routines
