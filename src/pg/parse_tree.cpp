/*
 * Writes a statement tree as JSON text in one pass over its flat array of values. Nesting is
 * recovered from each value's size: a stack holds the nodes and lists still open, with the index
 * at which each ends, and the closing text is written when the pass reaches that index. String
 * values go through an escaping helper, and their bytes come from the tree's shared string buffer.
 */
#include "pg/parse_tree.hpp"

#include <cstdio>

namespace braxwell::pg {

namespace {

// A string as libpg_query writes one: besides the quote, the backslash and
// the control characters, it escapes < and > (so that the text may stand in
// HTML).
void append_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast lets bytes from 0x80 up, negative where char is signed, pass through
                // unescaped.
                if (static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>') {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
                break;
        }
    }
    out += '"';
}

}  // namespace

std::string tree_json(const StatementTree& tree) {
    // A node or list not yet closed: where its values end, and what closes it.
    struct Open {
        // Index just past the last value below it.
        std::size_t end;
        const char* close;
        bool first;
        bool object;
    };
    std::string out;
    std::vector<Open> open;
    const auto& values = tree.values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A loop, since several levels may end at the same index; it runs before the comma logic
        // so that the comma lands in the enclosing level.
        while (!open.empty() && i >= open.back().end) {
            out += open.back().close;
            open.pop_back();
        }
        const TreeValue& value = values[i];
        if (!open.empty()) {
            if (!open.back().first) out += ',';
            open.back().first = false;
            // List elements get no key, and neither does the statement's node, for which the stack
            // is still empty.
            if (open.back().object && value.field != nullptr) {
                out += '"';
                out += value.field;
                out += "\":";
            }
        }
        switch (value.kind) {
            case TreeKind::Node:
                if (value.bare) {
                    out += '{';
                } else {
                    out += "{\"";
                    out += value.name;
                    out += "\":{";
                }
                // The size counts the node itself, so a node of size 1 ends at i + 1 and is closed
                // with no members. A named node opened two braces and needs two to close.
                open.push_back({i + value.size, value.bare ? "}" : "}}", true, true});
                break;
            case TreeKind::List:
                out += '[';
                open.push_back({i + value.size, "]", true, false});
                break;
            case TreeKind::String:
                append_string(out, tree.text(value));
                break;
            case TreeKind::Float:
                out += tree.text(value);
                break;
            case TreeKind::Integer:
                out += std::to_string(value.number);
                break;
            case TreeKind::Bool:
                out += value.number != 0 ? "true" : "false";
                break;
            case TreeKind::Enum:
                out += '"';
                out += value.name;
                out += '"';
                break;
            case TreeKind::Null:
                // An empty object keeps the null element's place in the list.
                out += "{}";
                break;
        }
    }
    // Levels that reach the end of the array are closed here, innermost first, as no later value
    // triggers it.
    while (!open.empty()) {
        out += open.back().close;
        open.pop_back();
    }
    return out;
}

}  // namespace braxwell::pg
