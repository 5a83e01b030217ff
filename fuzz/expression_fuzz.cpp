// libFuzzer target: any bytes as one expression. The engine may decline, but
// must neither crash nor hang; for an expression the parser accepts, what it
// writes must format to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ir/layout.hpp"
#include "pg_parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto formatted = braxwell::ir::format_expression_text(text);
    if (formatted && braxwell::pg::parse("select " + std::string(text)).parses) {
        const auto again = braxwell::ir::format_expression_text(*formatted);
        if (!again || *again != *formatted) std::abort();
    }
    return 0;
}
