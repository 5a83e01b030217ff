/*
 * Decodes and encodes UTF-8 and builds white-space collapsing, lower-casing and validation on it.
 * Collapsing and lower-casing go through decode_utf8, which moves on even at a bad byte, so their
 * loops end on any input; validation uses the stricter utf8_sequence_length, which can also tell
 * where a sequence breaks. Case properties and mappings come from binary searches in the
 * unicode_data tables, which must therefore be sorted by code point.
 */
#include "base/unicode.hpp"

#include "base/ascii.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace braxwell {

// pos must lie within the text, as the first byte is read unchecked. For E2 82 AC, cp starts as
// 0x2, becomes 0x82 and then 0x20AC, and pos moves by 3.
char32_t decode_utf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    // The smallest code point that needs this length: C0 80 gathers 0, below 0x80, and is refused
    // as overlong.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + len > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < len; ++i) {
        const unsigned char b = byte(pos + i);
        // Only the lead byte is passed over, so a good character right after a broken one is still
        // read: C3 41 gives U+FFFD, then 'A'.
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += len;
    return cp;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

// Unicode White_Space.
bool is_unicode_space(char32_t cp) {
    switch (cp) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

// Length of the white-space character at pos, or 0.
std::size_t space_at(std::string_view text, std::size_t pos) {
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    // From 0x80 on the whole character is decoded, so a lone byte A0 is no space, while C2 A0
    // (U+00A0) is one of length 2.
    if (b < 0x80) return is_unicode_space(b) ? 1 : 0;
    std::size_t next = pos;
    const char32_t cp = decode_utf8(text, next);
    return is_unicode_space(cp) ? next - pos : 0;
}

// upper_bound finds the first range that starts after cp, so only the one before it can hold cp.
// This needs ranges that are sorted and don't overlap; a cp below the first range gives false.
bool in_ranges(const unicode_data::CodeRange* ranges, std::size_t size, char32_t cp) {
    const auto* end = ranges + size;
    const auto* it =
        std::upper_bound(ranges, end, cp, [](char32_t c, const unicode_data::CodeRange& r) { return c < r.first; });
    return it != ranges && cp <= (it - 1)->last;
}

}  // namespace

std::string collapse_unicode_whitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t n = space_at(text, pos);
        if (n > 0) {
            pos += n;
            continue;
        }
        // The byte at pos is known to start no space. Going on byte by byte can land inside a
        // character, where a continuation byte decodes as U+FFFD and so stays in the word.
        std::size_t end = pos + 1;
        while (end < text.size() && space_at(text, end) == 0) ++end;
        if (!out.empty()) out += ' ';
        out.append(text.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

bool is_cased(char32_t cp) {
    if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    return in_ranges(unicode_data::CASED_RANGES, unicode_data::CASED_RANGES_SIZE, cp);
}

bool is_uppercase(char32_t cp) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z';
    return in_ranges(unicode_data::UPPERCASE_RANGES, unicode_data::UPPERCASE_RANGES_SIZE, cp);
}

bool is_case_ignorable(char32_t cp) {
    if (cp < 0x80) return cp == '\'' || cp == '.' || cp == ':' || cp == '^' || cp == '`';
    return in_ranges(unicode_data::CASE_IGNORABLE_RANGES, unicode_data::CASE_IGNORABLE_RANGES_SIZE, cp);
}

namespace {

const char* lower_mapping(char32_t cp) {
    const auto* begin = unicode_data::LOWER_MAPPINGS;
    const auto* end = begin + unicode_data::LOWER_MAPPINGS_SIZE;
    const auto* it =
        std::lower_bound(begin, end, cp, [](const unicode_data::LowerMapping& m, char32_t c) { return m.code < c; });
    return (it != end && it->code == cp) ? it->lower : nullptr;
}

// Final_Sigma: a capital sigma preceded by a cased letter (case-ignorable
// characters skipped) and not followed by one.
bool is_final_sigma(std::string_view text, std::size_t start, std::size_t end) {
    bool before = false;
    std::size_t pos = start;
    while (pos > 0) {
        // Steps back over at most three continuation bytes to find the lead byte of the character
        // that ends at pos.
        std::size_t s = pos - 1;
        while (s > 0 && pos - s < 4 && (static_cast<unsigned char>(text[s]) & 0xC0) == 0x80) --s;
        std::size_t next = s;
        const char32_t cp = decode_utf8(text, next);
        pos = s;
        if (is_case_ignorable(cp)) continue;
        before = is_cased(cp);
        break;
    }
    if (!before) return false;
    pos = end;
    while (pos < text.size()) {
        const char32_t cp = decode_utf8(text, pos);
        if (is_case_ignorable(cp)) continue;
        return !is_cased(cp);
    }
    // Only case-ignorable characters, or none, follow, so the sigma ends its word: the last letter
    // of ΟΔΟΣ becomes ς.
    return true;
}

}  // namespace

std::string to_lower_unicode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            // A run of ASCII is copied whole and folded in place.
            std::size_t end = pos + 1;
            while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
            const std::size_t from = out.size();
            out.append(text.substr(pos, end - pos));
            for (std::size_t i = from; i < out.size(); ++i) out[i] = ascii_lower(out[i]);
            pos = end;
            continue;
        }
        const std::size_t start = pos;
        const char32_t cp = decode_utf8(text, pos);
        // A genuine U+FFFD in the text takes three bytes (EF BF BD), so a length of one marks a
        // bad byte.
        if (cp == 0xFFFD && pos - start == 1) {
            out += text[start];  // an invalid byte is kept as it is
            continue;
        }
        // Tested before the table lookup, which sees the code point alone and not its neighbours.
        if (cp == 0x3A3 && is_final_sigma(text, start, pos)) {
            append_utf8(out, 0x3C2);
            continue;
        }
        if (const char* lower = lower_mapping(cp)) {
            out += lower;
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

std::size_t utf8_sequence_length(std::string_view text, std::size_t pos, std::size_t* bad) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) return 1;
    std::size_t need = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms, and F5 and up would pass U+10FFFF, so they end in
    // the last branch, as a lone continuation byte does.
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0) low = 0xA0;   // overlong
        if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) low = 0x90;   // overlong
        if (c == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
        if (bad != nullptr) *bad = 1;
        return 0;
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (pos + k >= text.size()) {
            // The k bytes before this one were good: E2 82 at the end of the text gives 2.
            if (bad != nullptr) *bad = k;
            return 0;
        }
        const auto b = static_cast<unsigned char>(text[pos + k]);
        // Only the second byte has a narrowed range: E0 80 fails at k = 1, since 80 is below A0.
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi) {
            if (bad != nullptr) *bad = k;
            return 0;
        }
    }
    return need + 1;
}

bool is_valid_utf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Runs of ASCII, the bulk of SQL, are passed eight bytes at a time.
        if (std::uint64_t chunk = 0; text.size() - pos >= 8) {
            std::memcpy(&chunk, text.data() + pos, 8);
            // The mask tests the top bit of each byte, so the result doesn't depend on byte order.
            if ((chunk & 0x8080808080808080ull) == 0) {
                pos += 8;
                continue;
            }
        }
        // Reached when the next eight bytes aren't all ASCII or fewer than eight are left; after
        // one sequence the fast test is tried again.
        const std::size_t length = utf8_sequence_length(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

}  // namespace braxwell
