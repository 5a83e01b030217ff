#include "vocab/regclass_literals.hpp"

#include <optional>

#include "base/ascii.hpp"
#include "base/unicode.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "vocab/names.hpp"

namespace braxwell {

namespace {

bool is_cast_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::size_t skip_cast_space(std::string_view text, std::size_t pos) {
    while (pos < text.size() && is_cast_space(text[pos])) ++pos;
    return pos;
}

bool ascii_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The end of the word "regclass" (any ASCII case) cast onto a literal that
// ends at pos: blanks, "::", blanks, then the word, which must stand alone.
std::optional<std::size_t> regclass_cast_end(std::string_view text, std::size_t pos) {
    pos = skip_cast_space(text, pos);
    if (text.substr(pos, 2) != "::") return std::nullopt;
    pos = skip_cast_space(text, pos + 2);
    const auto word = word_at(text, pos);
    if (!word || !match_keyword_at(text, pos, "regclass")) return std::nullopt;
    return word->end;
}

// The content of a regclass literal written as a name: plain parts folded
// and quoted, quoted parts kept as written. Nothing when the content is not
// a dotted name.
std::optional<std::string> regclass_name(std::string_view content) {
    std::string out;
    std::size_t pos = 0;
    if (content.empty()) return std::nullopt;
    while (true) {
        if (pos >= content.size()) return std::nullopt;  // empty part
        const unsigned char first = static_cast<unsigned char>(content[pos]);
        if (first == '"') {
            std::size_t end = pos + 1;
            bool closed = false;
            while (end < content.size()) {
                if (content[end] == '"') {
                    if (end + 1 < content.size() && content[end + 1] == '"') {
                        end += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                ++end;
            }
            if (!closed) return std::nullopt;
            out.append(content.substr(pos, end + 1 - pos));
            pos = end + 1;
        } else if (ascii_letter(first) || first == '_' || first >= 0x80) {
            out.push_back('"');
            while (pos < content.size()) {
                const unsigned char c = static_cast<unsigned char>(content[pos]);
                if (ascii_letter(c)) {
                    out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
                } else if ((c >= '0' && c <= '9') || c == '_' || c == '$' || c >= 0x80) {
                    out.push_back(static_cast<char>(c));
                } else {
                    break;
                }
                ++pos;
            }
            out.push_back('"');
        } else {
            return std::nullopt;
        }
        if (pos == content.size()) return out;
        if (content[pos] != '.') return std::nullopt;
        out.push_back('.');
        ++pos;
    }
}

}  // namespace

std::string canonicalize_regclass_literals(std::string_view text) {
    // Only a literal cast to regclass is rewritten: without the word there
    // is nothing to look for.
    if (!ascii_icontains(text, "regclass")) return std::string(text);
    std::string out;
    std::size_t copied = 0;
    bool rewritten = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto segment = scan_segment(text, pos);
        if (!segment) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const std::size_t end = segment->end;
        pos = end;
        if (segment->kind != SegmentKind::StringLiteral || end - start < 2 || text[end - 1] != '\'') continue;
        // An escape string constant (E'...') is left alone.
        if (start > 0 && (text[start - 1] == 'e' || text[start - 1] == 'E')) continue;
        const auto cast_end = regclass_cast_end(text, end);
        if (!cast_end) continue;
        const std::string_view content = text.substr(start + 1, end - start - 2);
        const auto name = regclass_name(content);
        out.append(text.substr(copied, start - copied));
        out += '\'';
        if (name) {
            out += *name;
        } else {
            out.append(content);
        }
        out += "'::regclass";
        copied = *cast_end;
        rewritten = true;
    }
    if (!rewritten) return std::string(text);
    out.append(text.substr(copied));
    return out;
}

}  // namespace braxwell
