// libFuzzer target: any bytes as a whole script. Whatever validates must
// format without a crash or hang and, when it is UTF-8 (brax reads nothing
// else), to a text that formats to itself. With BRAX_FUZZ_STRICT set in the
// environment, a statement that the formatter turned into invalid SQL (which
// the driver catches and keeps as written, with a warning) fails as well.
//
// No piece of the script is read twice (its text would come out twice).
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

#include "base/unicode.hpp"
#include "braxwell/braxwell.hpp"
#include "test_support.hpp"

namespace {

[[noreturn]] void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s:\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    braxwell::FormatOptions options;
    if (text.starts_with('\x01')) {
        text.remove_prefix(1);
        options.no_validate = true;
    }
    if (const auto twice = brax_test::piece_read_twice(text)) fail("a piece of the script is read twice", *twice);
    const auto first = braxwell::format_sql(text, options);
    const auto* out = std::get_if<braxwell::FormatOutput>(&first);
    if (out == nullptr || !braxwell::is_valid_utf8(text)) return 0;
    static const bool strict = std::getenv("BRAX_FUZZ_STRICT") != nullptr;
    for (const braxwell::Warning& warning : out->warnings) {
        if (strict && warning.kind == braxwell::WarningKind::InvalidOutput) {
            fail("formatted statement does not parse", warning.message);
        }
        if (strict && warning.kind == braxwell::WarningKind::ChangedMeaning) {
            fail("formatted statement would change its meaning", warning.message);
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
