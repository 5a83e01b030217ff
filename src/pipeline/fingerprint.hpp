// Fingerprints of parse trees: the meaning check's fast path. Each
// statement's tree is hashed as the parse walks it, with the formatter's
// most frequent rewrites (meaning.cpp's list) undone on the way, so that a
// formatted statement whose fingerprint equals the one written needs no
// tree kept and no canonical form built. The fingerprint undoes no rewrite
// that the list does not hold: equal fingerprints mean the same, different
// ones decide nothing and leave the statement to the full comparison.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pg/pg_parser.hpp"

namespace braxwell::meaning {

struct Fingerprint {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool operator==(const Fingerprint&) const = default;
};

// The language of a routine's or DO block's body, which the fingerprint
// leaves out and which is compared on its own (bodies are laid out).
enum class BodyLanguage : std::uint8_t { None, Sql, Plpgsql };

struct StatementFingerprint {
    // Whether the walk could hash the tree: one too deep, or that a rule
    // cannot read, has no fingerprint and goes to the full comparison.
    bool hashed = false;
    Fingerprint tree;
    std::int32_t location = 0;  // as StatementTree's
    std::int32_t length = 0;
    BodyLanguage language = BodyLanguage::None;
    std::string body;  // with a language: the body the tree leaves out
};

struct Fingerprints {
    // As ParseTrees': every node was of a type the walk knows.
    bool complete = false;
    std::vector<StatementFingerprint> statements;
    // The prints of the PL/pgSQL bodies, when the parse compiled them.
    std::optional<pg::PlpgsqlPrints> plpgsql_prints{};
};

// is_keyword_type_name for the parser's walks, which call C.
int keyword_type_name(const char* name);

// pg::parse_bodies with, in fingerprints, those of each statement of the
// text (left empty when it does not parse).
std::optional<pg::RoutineBodies> parse_fingerprinted(std::string_view text, bool compile_plpgsql, pg::TreeNames* names,
                                                     bool (*wanted)(std::string_view name), Fingerprints& fingerprints);

// Whether two statements mean the same by their fingerprints, each with the
// text its location refers to: equal trees, and bodies that read alike (a
// SQL body by its own statements' fingerprints, a PL/pgSQL body by the
// PL/pgSQL parser's trees, which may throw TooDeepToCompare). b_prints, when given, holds the prints of b's
// text, b the statement number b_statement of it. Nothing when only the
// full comparison of the trees can tell.
std::optional<bool> same_fingerprint(const StatementFingerprint& a, std::string_view a_text,
                                     const StatementFingerprint& b, std::string_view b_text,
                                     const pg::PlpgsqlPrints* b_prints = nullptr, std::size_t b_statement = 0);

}  // namespace braxwell::meaning
