// libFuzzer target: any bytes as a whole script. Whatever validates must
// format without a crash or hang and, when it is UTF-8 (brax reads nothing
// else), to a text that formats to itself. With BRAX_FUZZ_STRICT set in the
// environment, a statement that the formatter turned into invalid SQL (which
// the driver catches and keeps as written, with a warning) fails as well.
//
// An input whose first byte is 0x01 is the rest formatted without
// validation: it must format to a text that formats to itself, and every
// statement of it that the parser rejects must come out with all its tokens.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "braxwell/braxwell.hpp"
#include "test_support.hpp"

namespace {

[[noreturn]] void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s:\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool is_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    braxwell::FormatOptions options;
    if (text.starts_with('\x01')) {
        text.remove_prefix(1);
        options.no_validate = true;
    }
    const auto first = braxwell::format_sql(text, options);
    const auto* out = std::get_if<braxwell::FormatOutput>(&first);
    if (out == nullptr || !is_utf8(text)) return 0;
    static const bool strict = std::getenv("BRAX_FUZZ_STRICT") != nullptr;
    for (const braxwell::Warning& warning : out->warnings) {
        if (strict && warning.kind == braxwell::WarningKind::InvalidOutput) {
            fail("formatted statement does not parse", warning.message);
        }
    }
    const auto second = braxwell::format_sql(out->text, options);
    const auto* again = std::get_if<braxwell::FormatOutput>(&second);
    if (again == nullptr) fail("formatted script does not validate", out->text);
    if (again->text != out->text) fail("formatting is not idempotent", out->text);
    if (options.no_validate) {
        if (const auto lost = brax_test::lost_unparsable_statement(text, out->text)) {
            fail("a statement the parser rejects lost or gained tokens", *lost);
        }
    }
    return 0;
}
