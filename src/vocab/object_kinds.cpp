#include "vocab/object_kinds.hpp"

#include "base/unicode.hpp"

namespace braxwell {

bool phrase_matches_words(std::string_view phrase, std::span<const std::string> words, std::size_t start) {
    std::size_t index = start;
    std::size_t pos = 0;
    while (pos <= phrase.size()) {
        std::size_t blank = phrase.find(' ', pos);
        if (blank == std::string_view::npos) blank = phrase.size();
        const std::string_view word = phrase.substr(pos, blank - pos);
        if (!word.empty()) {
            if (index >= words.size() || words[index] != word) return false;
            ++index;
        }
        pos = blank + 1;
    }
    return true;
}

std::optional<ObjectKindMatch> find_object_kind(ObjectKindUse use, std::span<const std::string> words,
                                                std::size_t start) {
    std::optional<ObjectKindMatch> best;
    for (const ObjectKind& kind : OBJECT_KINDS) {
        if (!kind.allows(use) || !phrase_matches_words(kind.name, words, start)) continue;
        const std::size_t count = split_unicode_whitespace(kind.name).size();
        if (!best || count >= best->word_count) best = ObjectKindMatch{kind.name, count};
    }
    return best;
}

}  // namespace braxwell
