#include "sql_ddl/table_elements.hpp"

#include <algorithm>
#include <optional>

#include "base/ascii.hpp"
#include "base/columns.hpp"
#include "base/sql_space.hpp"
#include "definitions/default_expression.hpp"
#include "definitions/fragment.hpp"
#include "ir/expr_layout.hpp"
#include "ir/token_tree.hpp"
#include "sql_ddl/table_constraints.hpp"
#include "text/scan.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::sql_ddl {

namespace {

// Where the name of every column line starts.
constexpr std::size_t ELEMENT_COLUMN = 32;
constexpr std::string_view ELEMENT_INDENT = "\t\t\t\t";

// The first tab stop at least two columns past x: a cell of width x always
// ends in at least one TAB.
std::size_t stop_after(std::size_t x) { return next_tab_stop(x + 1); }

// The kind a piece of the element list has, by its first word; nothing for
// a column.
std::optional<TableElementKind> table_element_kind(std::span<const Token* const> piece) {
    const auto first = plain_word_at(piece, 0);
    if (!first) return std::nullopt;
    const auto second = plain_word_at(piece, 1);
    if (*first == "check" || *first == "unique" || *first == "constraint") return TableElementKind::Constraint;
    if (*first == "exclude" && piece.size() >= 2 && (second == "using" || is_punct_at(piece, 1, "("))) {
        return TableElementKind::Constraint;
    }
    if (*first == "primary" && second == "key") return TableElementKind::PrimaryKey;
    if (*first == "foreign" && second == "key") return TableElementKind::Constraint;
    if (*first == "like" && piece.size() >= 2) return TableElementKind::Like;
    return std::nullopt;
}

// A constraint or LIKE element: its text as written, white space collapsed.
TableElement text_element(std::span<const Token* const> piece, std::string_view source, TableElementKind kind) {
    TableElement element;
    element.type = token_range_text(piece, 0, piece.size(), source);
    element.kind = kind;
    return element;
}

TableElement hoisted_element(std::string text) {
    TableElement element;
    element.type = std::move(text);
    element.kind = TableElementKind::Constraint;
    return element;
}

// The default as written, less a cast of a string literal to the column's
// own type when that is a built-in type without a length: the literal is
// coerced to the column's type anyway ('new'::text on a text column is
// 'new'). A domain's cast stays ('abcdef'::d3 cuts to a domain's length
// where the bare literal is refused).
std::string_view reduce_default(std::string_view text, std::string_view column_type) {
    const std::string_view trimmed = trim_sql_space(text);
    if (!trimmed.starts_with('\'')) return trimmed;
    std::size_t close = 1;
    while (true) {
        close = trimmed.find('\'', close);
        if (close == std::string_view::npos) return trimmed;
        if (close + 1 < trimmed.size() && trimmed[close + 1] == '\'') {
            close += 2;
            continue;
        }
        break;
    }
    const std::string_view literal = trimmed.substr(0, close + 1);
    const std::string_view rest = trim_sql_space_start(trimmed.substr(close + 1));
    if (!rest.starts_with("::")) return trimmed;
    const std::string_view type = rest.substr(2);
    if (type.empty()) return trimmed;
    for (const char c : type) {
        const auto u = static_cast<unsigned char>(c);
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u >= 0x80 ||
                             std::string_view("_$ \".[]").find(c) != std::string_view::npos;
        if (!allowed) return trimmed;
    }
    const std::string cast_type = format_type_name(trim_sql_space(type));
    if (cast_type != format_type_name(column_type) || !assigns_like_a_cast(cast_type)) return trimmed;
    return literal;
}

bool starts_with_collate(std::string_view clause) {
    return clause.size() >= 8 && ascii_iequals(clause.substr(0, 8), "collate ");
}

// The text of a constraint line rendered for the list, with where it stood
// in the statement.
struct ConstraintLine {
    std::string text;
    std::size_t input_order = 0;
};

// The table constraints in their canonical order: by kind only, those of
// one kind in the order they stood (a column's constraint at its column's
// place). PostgreSQL creates the constraints of a kind in that order, and
// the order decides what it does: of two equal UNIQUE definitions it keeps
// the first, with its name; an unnamed constraint takes the first free name
// of its kind (t_a_check, t_a_key), which a named one after it then
// collides with; foreign keys fire their triggers in the order made.
// Only the kinds that PostgreSQL reads from lists of their own change
// places: its CHECKs, its indexes and its foreign keys apart, the primary
// key first among the indexes, UNIQUE and EXCLUDE as one kind.
void sort_constraint_lines(std::vector<ConstraintLine>& lines) {
    std::vector<std::pair<int, ConstraintLine*>> ranked;
    ranked.reserve(lines.size());
    for (ConstraintLine& line : lines) ranked.emplace_back(constraint_kind(line.text), &line);
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second->input_order < b.second->input_order;
    });
    std::vector<ConstraintLine> sorted;
    sorted.reserve(lines.size());
    for (auto& [rank, line] : ranked) sorted.push_back(std::move(*line));
    lines = std::move(sorted);
}

// A column's line: its name, then its pieces in the aligned columns.
std::string render_column_line(std::string_view name, const std::vector<std::string>& pieces,
                               const ColumnWidths& widths) {
    const std::string quoted = quote_identifier(name);
    // Room for the line at once: its cells and a few TABs between them.
    std::size_t size = ELEMENT_INDENT.size() + quoted.size() + pieces.size() + 16;
    for (const std::string& piece : pieces) size += piece.size();
    std::string line;
    line.reserve(size);
    line += ELEMENT_INDENT;
    line += quoted;
    const std::size_t name_cell = std::max<std::size_t>(24, stop_after(widths.name));
    const std::size_t type_column = ELEMENT_COLUMN + name_cell;
    line += tabs(tabs_between(ELEMENT_COLUMN + quoted.size(), type_column));
    line += pieces[0];
    const std::size_t nullability_column = std::max(name_cell + 48, stop_after(type_column + widths.type));
    line += tabs(tabs_between(type_column + pieces[0].size(), nullability_column));
    line += pieces[1];
    if (pieces.size() > 2) {
        const std::size_t third_column = stop_after(nullability_column + widths.nullability);
        line += tabs(tabs_between(nullability_column + pieces[1].size(), third_column));
        line += pieces[2];
        for (std::size_t i = 3; i < pieces.size(); ++i) {
            line += '\t';
            line += pieces[i];
        }
    }
    line += '\n';
    return line;
}

}  // namespace

std::vector<std::string> column_clause_pieces(const TableElement& column) {
    std::vector<std::string> pieces;
    pieces.reserve(4 + column.other_clauses.size());
    const auto collate = std::find_if(column.other_clauses.begin(), column.other_clauses.end(),
                                      [](const std::string& clause) { return starts_with_collate(clause); });
    std::string type = column.type + column.type_suffix;
    if (collate != column.other_clauses.end()) type += " " + *collate;
    pieces.push_back(std::move(type));

    std::string nullability = column.nullable ? "null" : "not null";
    if (column.not_null_name) nullability = "constraint " + *column.not_null_name + " " + nullability;
    pieces.push_back(std::move(nullability));

    if (column.default_text) {
        pieces.push_back("default " + format_default_expression(reduce_default(*column.default_text, column.type)));
    }
    if (column.generated) {
        pieces.push_back("generated always as " + format_default_expression(*column.generated) + " stored");
    }
    // Only the first COLLATE goes with the type; PostgreSQL refuses a
    // second, which is kept where it stood.
    for (auto it = column.other_clauses.begin(); it != column.other_clauses.end(); ++it) {
        if (it != collate) pieces.push_back(normalize_column_clause(*it));
    }
    return pieces;
}

std::string render_table_element(const TableElement& element, const ColumnWidths& widths) {
    if (element.name.empty()) return std::string(ELEMENT_INDENT) + format_table_constraint_text(element.type) + "\n";
    return render_column_line(element.name, column_clause_pieces(element), widths);
}

int constraint_kind_rank(std::string_view line) {
    const std::string_view trimmed = trim_sql_space_start(line);
    const std::string_view word = trimmed.substr(0, trimmed.find_first_of("\t ("));
    if (word == "primary") return 0;
    if (word == "unique" || word == "exclude") return 1;
    if (word == "check") return 2;
    if (word == "foreign") return 3;
    return 4;
}

int constraint_kind(std::string_view text) {
    const std::size_t line_end = text.find('\n');
    const std::string_view first = trim_sql_space_start(text.substr(0, line_end));
    if (!first.starts_with("constraint")) return constraint_kind_rank(first);
    if (line_end == std::string_view::npos) return constraint_kind_rank({});
    const std::string_view after = text.substr(line_end + 1);
    return constraint_kind_rank(after.substr(0, after.find('\n')));
}

std::optional<std::string> format_table_elements(std::span<const Token* const> tokens, std::string_view source,
                                                 bool typed) {
    std::vector<TableElement> columns;  // columns and LIKE clauses, in input order
    std::vector<std::pair<TableElement, std::size_t>> constraints;
    std::vector<std::pair<TableElement, std::size_t>> hoisted;
    std::size_t input_order = 0;
    const std::vector<std::span<const Token* const>> element_pieces = split_token_spans_at_commas(tokens);
    // Room for every piece up front: an element is large, and is then never
    // moved while the list grows.
    columns.reserve(element_pieces.size());
    for (const std::span<const Token* const> piece : element_pieces) {
        if (piece.empty()) continue;
        if (const auto kind = table_element_kind(piece)) {
            if (*kind == TableElementKind::Like) {
                columns.push_back(text_element(piece, source, *kind));
            } else {
                constraints.emplace_back(text_element(piece, source, *kind), input_order++);
            }
            continue;
        }
        auto column = parse_column_definition(piece, source, typed);
        if (!column) {
            // No statement PostgreSQL accepts holds such a piece; it goes
            // where a constraint the layout does not know goes, kept as
            // written with a warning.
            constraints.emplace_back(text_element(piece, source, TableElementKind::Constraint), input_order++);
            continue;
        }
        if (column->clauses_conflict) return std::nullopt;
        columns.push_back(std::move(column->column));
        for (std::string& text : column->hoisted) hoisted.emplace_back(hoisted_element(std::move(text)), input_order++);
    }
    if (columns.empty() && constraints.empty() && hoisted.empty()) return "()";

    // Each column's pieces are made once: the widths depend on all of them.
    ColumnWidths widths;
    std::vector<std::vector<std::string>> pieces(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TableElement& column = columns[i];
        if (column.name.empty()) continue;
        pieces[i] = column_clause_pieces(column);
        widths.name = std::max(widths.name, column.name.size() + 2);
        widths.type = std::max(widths.type, pieces[i][0].size());
        if (!column.nullable) widths.nullability = 8;
    }

    std::vector<std::string> texts;
    texts.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        texts.push_back(columns[i].name.empty() ? render_table_element(columns[i], widths)
                                                : render_column_line(columns[i].name, pieces[i], widths));
    }
    std::vector<ConstraintLine> lines;
    lines.reserve(constraints.size() + hoisted.size());
    for (const auto& [element, order] : constraints) lines.push_back({render_table_element(element, widths), order});
    for (const auto& [element, order] : hoisted) lines.push_back({render_table_element(element, widths), order});
    if (lines.size() >= 2) sort_constraint_lines(lines);
    for (ConstraintLine& line : lines) texts.push_back(std::move(line.text));

    std::size_t size = 8;
    for (const std::string& text : texts) size += text.size() + 2;
    std::string out;
    out.reserve(size);
    out += "(\n";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i + 1 < texts.size()) {
            std::string_view text = texts[i];
            while (text.ends_with('\n')) text.remove_suffix(1);
            out += text;
            out += ",\n";
        } else {
            out += texts[i];
        }
    }
    out += "\t\t\t)";
    return out;
}

}  // namespace braxwell::sql_ddl
