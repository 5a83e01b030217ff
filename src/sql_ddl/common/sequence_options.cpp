/*
 * Passes sequence options through without interpreting them. Parsing yields nullopt, the line
 * collector an empty list, and an option's parts are an empty first part and its value. The text
 * functions return their input unchanged; the two taking refs return the whole of source,
 * whichever tokens refs covers.
 */
#include "sql_ddl/common/sequence_options.hpp"

namespace braxwell::sql_ddl {

std::optional<std::vector<SequenceOption>> parse_sequence_options(std::span<const Token> /*kinds*/) {
    return std::nullopt;
}

SequenceOptionParts sequence_option_parts(const SequenceOption& option) { return {{}, option.value}; }

std::vector<std::string> collect_sequence_option_lines(std::span<const SequenceOption> /*options*/) { return {}; }

std::string format_identity_options(std::string_view text) { return std::string(text); }

std::string format_sequence_options(std::span<const Token* const> /*refs*/, std::string_view source,
                                    std::optional<std::string_view> /*phrase*/) {
    return std::string(source);
}

std::string format_sequence_fragment(std::span<const Token* const> /*refs*/, std::string_view source,
                                     std::optional<std::string_view> /*phrase*/) {
    return std::string(source);
}

std::string canonicalize_sequence_as_type(std::string_view text) { return std::string(text); }

}  // namespace braxwell::sql_ddl
