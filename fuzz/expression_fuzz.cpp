// libFuzzer target: any bytes as one expression. The engine may decline or
// write what it reads, but must neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ir/expr_layout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto formatted = braxwell::ir::format_expression_text(text);
    if (formatted) {
        // Formatting the output again exercises the engine on its own text.
        (void)braxwell::ir::format_expression_text(*formatted);
    }
    return 0;
}
