/*
 * Collects a fingerprint of each statement while the parser walks its tree, and compares two
 * statements by what was collected. parse_fingerprinted passes the parser a table of static
 * callbacks and a FingerprintWalk as their context; the callbacks append to the caller's
 * Fingerprints. same_fingerprint then weighs tree hashes first and bodies second, parsing SQL
 * bodies again through parse_fingerprinted and calling itself on their statements.
 */
#include "pipeline/fingerprint.hpp"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "pipeline/meaning.hpp"

namespace braxwell::meaning {

namespace {

// What the parse's walk gives: each statement, and the fingerprint of
// each that it could hash.
struct FingerprintWalk {
    Fingerprints* out;
    // The first exception thrown in a callback, held here so that it does not unwind through the
    // parser's frames; once set, the recording callbacks do nothing, and parse_fingerprinted
    // rethrows it after the parse.
    std::exception_ptr failure{};

    static void statement(void* context, std::int32_t location, std::int32_t length) {
        auto* walk = static_cast<FingerprintWalk*>(context);
        if (walk->failure) return;
        try {
            StatementFingerprint& s = walk->out->statements.emplace_back();
            s.location = location;
            s.length = length;
        } catch (...) {
            walk->failure = std::current_exception();
        }
    }

    static void hashed(void* context, std::uint64_t high, std::uint64_t low, pg::HashedBody language,
                       std::string_view body) {
        auto* walk = static_cast<FingerprintWalk*>(context);
        // A hash goes to the statement appended last, so statement() must run before hashed() for
        // the same tree. A statement that gets no hash keeps hashed false.
        if (walk->failure || walk->out->statements.empty()) return;
        try {
            StatementFingerprint& s = walk->out->statements.back();
            s.hashed = true;
            s.tree = Fingerprint{high, low};
            s.language = language == pg::HashedBody::Sql       ? BodyLanguage::Sql
                         : language == pg::HashedBody::Plpgsql ? BodyLanguage::Plpgsql
                                                               : BodyLanguage::None;
            if (s.language != BodyLanguage::None) s.body = std::string(body);
        } catch (...) {
            walk->failure = std::current_exception();
        }
    }

    // length is both input and output: the name's length going in, the key's coming out. The
    // caller must go by it, since the key is a view and need not end in a null byte.
    static const char* option_key(const char* name, unsigned long* length) {
        const std::string_view key = operator_option_key(std::string_view(name, *length));
        *length = key.size();
        return key.data();
    }

    static int type_option(const char* holder, const char* option) { return option_names_type(holder, option) ? 1 : 0; }

    static int constraint_group(const char* contype) { return column_constraint_group_of(contype); }
    static int constraint_rank(const char* contype) { return table_constraint_rank_of(contype); }
};

}  // namespace

int keyword_type_name(const char* name) { return is_keyword_type_name(name) ? 1 : 0; }

std::optional<pg::RoutineBodies> parse_fingerprinted(std::string_view text, bool compile_plpgsql, pg::TreeNames* names,
                                                     bool (*wanted)(std::string_view name),
                                                     Fingerprints& fingerprints) {
    fingerprints = Fingerprints{};
    FingerprintWalk walk{&fingerprints, {}};
    static constexpr pg::TreeHash HASH{&FingerprintWalk::hashed,           &keyword_type_name,
                                       &FingerprintWalk::option_key,       &FingerprintWalk::type_option,
                                       &FingerprintWalk::constraint_group, &FingerprintWalk::constraint_rank};
    pg::TreeVisitor visitor{&walk, &FingerprintWalk::statement, false, &HASH};
    auto bodies = pg::parse_bodies(
        text, {.compile_plpgsql = compile_plpgsql, .names = names, .wanted = wanted, .visitor = &visitor});
    // Comes before the result is looked at, so a list cut short by a failure is not returned as a
    // finished one.
    if (walk.failure) std::rethrow_exception(walk.failure);
    if (!bodies) {
        fingerprints = Fingerprints{};
        return bodies;
    }
    fingerprints.complete = visitor.complete;
    // Moved, not copied: callers must read the prints from fingerprints, no longer from the
    // returned bodies.
    fingerprints.plpgsql_prints = std::move(bodies->plpgsql_prints);
    return bodies;
}

namespace {

// A negative location counts as 0, and a length of 0 or less means up to the end of the text: in a
// text of 25 bytes, location 10 with length 0 gives bytes 10 to 24. A start past the end gives an
// empty view, where substr would throw.
std::string_view statement_text(const StatementFingerprint& s, std::string_view text) {
    const auto start = static_cast<std::size_t>(std::max(s.location, 0));
    if (start > text.size()) return {};
    return text.substr(start, s.length > 0 ? static_cast<std::size_t>(s.length) : std::string_view::npos);
}

}  // namespace

std::optional<bool> same_fingerprint(const StatementFingerprint& a, std::string_view a_text,
                                     const StatementFingerprint& b, std::string_view b_text,
                                     const pg::PlpgsqlPrints* b_prints, std::size_t b_statement) {
    // Unequal hashes give nothing rather than false, as the trees may still mean the same.
    if (!a.hashed || !b.hashed || a.tree != b.tree || a.language != b.language) return std::nullopt;
    if (a.language == BodyLanguage::None || a.body == b.body) return true;
    if (a.language == BodyLanguage::Plpgsql) {
        // Comparing the body texts first spares the PL/pgSQL comparison when they are equal.
        if (plpgsql_body_text(a.body) == plpgsql_body_text(b.body)) return true;
        if (b_prints != nullptr) {
            for (std::size_t k = 0; k < b_prints->places.size(); ++k) {
                // k numbers the bodies, not the statements: with places in statements 0, 2 and 2,
                // b_statement 2 picks k = 1, the first match.
                if (static_cast<std::size_t>(b_prints->places[k].statement) != b_statement) continue;
                const PlpgsqlBodyPrint print{b_prints, k};
                return same_plpgsql_bodies(statement_text(a, a_text), statement_text(b, b_text), &print);
            }
        }
        return same_plpgsql_bodies(statement_text(a, a_text), statement_text(b, b_text));
    }
    // A SQL body: its statements, each by its fingerprint.
    Fingerprints x;
    Fingerprints y;
    // Parsed without compiling PL/pgSQL, so there are no prints to hand to the nested comparisons
    // below.
    if (!parse_fingerprinted(a.body, false, nullptr, nullptr, x) ||
        !parse_fingerprinted(b.body, false, nullptr, nullptr, y) || !x.complete || !y.complete ||
        x.statements.size() != y.statements.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < x.statements.size(); ++i) {
        // Locations in x and y count from the start of each body, so the bodies serve as the texts
        // here. A nested false also becomes nothing, leaving the verdict to the full comparison.
        const auto same = same_fingerprint(x.statements[i], a.body, y.statements[i], b.body);
        if (!same || !*same) return std::nullopt;
    }
    return true;
}

}  // namespace braxwell::meaning
