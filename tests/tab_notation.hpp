// Expected layouts written readably: "⇥" stands for a TAB and "↵" for a
// line feed, so that the columns of a text can be read off the test.
#pragma once

#include <string>
#include <string_view>

namespace braxwell::testing {

inline std::string shown(std::string_view text) {
    constexpr std::string_view TAB = "⇥";
    constexpr std::string_view LINE_FEED = "↵";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i).starts_with(TAB)) {
            out += '\t';
            i += TAB.size();
        } else if (text.substr(i).starts_with(LINE_FEED)) {
            out += '\n';
            i += LINE_FEED.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace braxwell::testing
