#include <gtest/gtest.h>

#include "base/unicode.hpp"

namespace {

TEST(Unicode, LowerCaseIsFullMappingWithFinalSigma) {
    EXPECT_EQ(braxwell::to_lower_unicode("SELECT Ä"), "select ä");
    EXPECT_EQ(braxwell::to_lower_unicode("\xC4\xB0"), "i\xCC\x87");  // İ -> i + combining dot
    EXPECT_EQ(braxwell::to_lower_unicode("\xE2\x84\xAA"), "k");      // Kelvin sign
    EXPECT_EQ(braxwell::to_lower_unicode("ΟΔΟΣ ΣΑ"), "οδος σα");     // final sigma only at a word's end
    EXPECT_EQ(braxwell::to_lower_unicode("Σ"), "σ");
    EXPECT_EQ(braxwell::to_lower_unicode("A\xFF\xC3"), "a\xFF\xC3");  // invalid bytes kept
}

// Text shown to a person is put on one line at any Unicode white space.
TEST(Unicode, ShownTextCollapsesUnicodeWhiteSpace) {
    const std::string nbsp = "\xC2\xA0";
    const std::string ideographic = "\xE3\x80\x80";
    EXPECT_EQ(braxwell::collapse_unicode_whitespace(" a\n\n b" + nbsp + "c " + ideographic), "a b c");
    EXPECT_EQ(braxwell::collapse_unicode_whitespace("a\xE2\x80\x8B b"), "a\xE2\x80\x8B b");  // zero-width space is none
    EXPECT_EQ(braxwell::collapse_unicode_whitespace("x \xC2"), "x \xC2");  // a truncated sequence is none
}

TEST(Unicode, DecodeNeverOverruns) {
    const std::string bad = "\xF0\x9F\x98";  // truncated 4-byte sequence
    std::size_t pos = 0;
    int count = 0;
    while (pos < bad.size()) {
        EXPECT_EQ(braxwell::decode_utf8(bad, pos), U'\uFFFD');
        ++count;
    }
    EXPECT_EQ(count, 3);
}

}  // namespace
