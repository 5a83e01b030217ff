// Two statements' flat trees (pg::StatementTree) compared: value for
// value, or else in the canonical form of meaning.cpp, built from them.
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "pipeline/meaning_rules.hpp"

// rapidjson's iterators compare ambiguously under C++20's reversed
// operators (its operator== takes the other iterator type); the comparison
// meant is the plain one.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wambiguous-reversed-operator"
#endif

namespace braxwell::meaning {

namespace {

// Trees deeper than this are not walked: they cannot be compared.
constexpr int MAX_TREE_DEPTH = 2000;

// Writes a tree's values to a rapidjson document as its handler, which
// gives each object and array exactly the room of its members: values
// added one by one get room for sixteen members at first, a kilobyte per
// small node of the tree, in a pool that never gives memory back.
using Builder = rapidjson::GenericDocument<rapidjson::UTF8<>, Allocator>;

// The value at values[i] and the values below it, as libpg_query's JSON
// writes them; i is moved past them. False when nested too deep.
bool build_value(const braxwell::pg::StatementTree& tree, std::size_t& i, Builder& out, int depth) {
    using braxwell::pg::TreeKind;
    if (depth > MAX_TREE_DEPTH) return false;
    const braxwell::pg::TreeValue& value = tree.values[i++];
    switch (value.kind) {
        case TreeKind::Node:
        case TreeKind::List: {
            const bool list = value.kind == TreeKind::List;
            const std::size_t end = std::min<std::size_t>(i - 1 + value.size, tree.values.size());
            const bool wrapped = !list && !value.bare;
            if (wrapped) {
                out.StartObject();
                out.Key(value.name, static_cast<rapidjson::SizeType>(std::strlen(value.name)), false);
            }
            if (list) {
                out.StartArray();
            } else {
                out.StartObject();
            }
            rapidjson::SizeType members = 0;
            while (i < end && i < tree.values.size()) {
                if (!list) {
                    const char* field = tree.values[i].field != nullptr ? tree.values[i].field : "";
                    out.Key(field, static_cast<rapidjson::SizeType>(std::strlen(field)), false);
                }
                if (!build_value(tree, i, out, depth + 1)) return false;
                ++members;
            }
            if (list) {
                out.EndArray(members);
            } else {
                out.EndObject(members);
            }
            if (wrapped) out.EndObject(1);
            return true;
        }
        case TreeKind::String: {
            const std::string_view text = tree.text(value);
            out.String(text.data(), static_cast<rapidjson::SizeType>(text.size()), true);
            return true;
        }
        case TreeKind::Integer:
            out.Int64(value.number);
            return true;
        case TreeKind::Bool:
            out.Bool(value.number != 0);
            return true;
        case TreeKind::Float: {
            // Read as JSON reads the number written out (an integral one is
            // an integer there).
            const std::string_view text = tree.text(value);
            rapidjson::Document number;
            number.Parse(std::string(text).c_str());
            if (number.HasParseError() || !number.IsNumber()) {
                out.String(text.data(), static_cast<rapidjson::SizeType>(text.size()), true);
            } else {
                number.Accept(out);
            }
            return true;
        }
        case TreeKind::Enum:
            out.String(value.name, static_cast<rapidjson::SizeType>(std::strlen(value.name)), false);
            return true;
        case TreeKind::Null:
            out.StartObject();
            out.EndObject(0);
            return true;
    }
    return true;
}

bool same_name(const char* a, const char* b) {
    return a == b || (a != nullptr && b != nullptr && std::string_view(a) == std::string_view(b));
}

bool same_tree_value(const braxwell::pg::StatementTree& a, const braxwell::pg::TreeValue& x,
                     const braxwell::pg::StatementTree& b, const braxwell::pg::TreeValue& y) {
    using braxwell::pg::TreeKind;
    if (x.kind != y.kind || x.bare != y.bare || x.size != y.size || !same_name(x.field, y.field) ||
        !same_name(x.name, y.name)) {
        return false;
    }
    switch (x.kind) {
        case TreeKind::Integer:
        case TreeKind::Bool:
            return x.number == y.number;
        case TreeKind::String:
        case TreeKind::Float:
            return a.text(x) == b.text(y);
        default:
            return true;
    }
}

// Whether the values of a from i and of b from j are equal, n of them.
bool same_tree_values(const braxwell::pg::StatementTree& a, std::size_t i, const braxwell::pg::StatementTree& b,
                      std::size_t j, std::size_t n) {
    if (i + n > a.values.size() || j + n > b.values.size()) return false;
    for (std::size_t k = 0; k < n; ++k) {
        if (!same_tree_value(a, a.values[i + k], b, b.values[j + k])) return false;
    }
    return true;
}

// The two trees equal value for value; with or_replace_dropped, the OR
// REPLACE flag of the statement aside.
bool equal_trees(const braxwell::pg::StatementTree& a, const braxwell::pg::StatementTree& b, bool or_replace_dropped) {
    if (a.values.empty() || b.values.empty()) return a.values.size() == b.values.size();
    if (!or_replace_dropped) {
        return a.values.size() == b.values.size() && same_tree_values(a, 0, b, 0, a.values.size());
    }
    const auto& x = a.values[0];
    const auto& y = b.values[0];
    if (x.kind != y.kind || x.bare != y.bare || !same_name(x.name, y.name)) return false;
    // The members of the statement's node, one after the other.
    const auto next_member = [](const braxwell::pg::StatementTree& tree, std::size_t at) {
        while (at < tree.values.size() && same_name(tree.values[at].field, "replace") &&
               tree.values[at].kind == braxwell::pg::TreeKind::Bool) {
            at += tree.values[at].size;
        }
        return at;
    };
    std::size_t i = next_member(a, 1);
    std::size_t j = next_member(b, 1);
    while (i < a.values.size() && j < b.values.size()) {
        const std::size_t n = a.values[i].size;
        if (n == 0 || !same_tree_values(a, i, b, j, n)) return false;
        i = next_member(a, i + n);
        j = next_member(b, j + n);
    }
    return i >= a.values.size() && j >= b.values.size();
}

// The text a statement's tree was parsed from, of the text given.
std::string_view statement_text(const braxwell::pg::StatementTree& tree, std::string_view text) {
    const auto start = static_cast<std::size_t>(std::max(tree.location, 0));
    if (start > text.size()) return {};
    return text.substr(start, tree.length > 0 ? static_cast<std::size_t>(tree.length) : std::string_view::npos);
}

}  // namespace

std::optional<Value> tree_value(const pg::StatementTree& tree, Allocator& allocator) {
    if (tree.values.empty()) return Value(rapidjson::kObjectType);
    Builder builder(&allocator);
    bool built = false;
    auto generate = [&tree, &built](Builder& out) {
        std::size_t i = 0;
        built = build_value(tree, i, out, 0);
        return built;
    };
    builder.Populate(generate);
    if (!built) return std::nullopt;
    Value value;
    value.Swap(builder);
    return value;
}

// The flat trees are compared first, which is cheap and settles most
// statements: only a statement that a deliberate rewrite changed is brought
// to the canonical form. A PL/pgSQL body is parsed as such only when its
// text changed; equal texts mean the same body.
bool same_statement(const pg::StatementTree& a, std::string_view a_text, const pg::StatementTree& b,
                    std::string_view b_text, bool or_replace_dropped, bool bodies_by_trees) {
    if (equal_trees(a, b, or_replace_dropped)) return true;
    Allocator allocator;
    auto x = tree_value(a, allocator);
    auto y = tree_value(b, allocator);
    if (!x || !y) throw TooDeepToCompare{};
    // Two PL/pgSQL bodies that differ are read by the PL/pgSQL parser and
    // compared side by side, then stand as one string when they read alike.
    bool plpgsql_trees = false;
    Value* body_x = plpgsql_body_value(*x);
    Value* body_y = plpgsql_body_value(*y);
    if (body_x != nullptr && body_y != nullptr && *body_x != *body_y) {
        const std::string_view body_a = statement_text(a, a_text);
        const std::string_view body_b = statement_text(b, b_text);
        if (const auto same =
                bodies_by_trees ? same_plpgsql_trees(body_a, body_b) : same_plpgsql_bodies(body_a, body_b)) {
            body_x->SetString("plpgsql:same");
            body_y->SetString(rapidjson::StringRef(*same ? "plpgsql:same" : "plpgsql:different"));
        } else {
            plpgsql_trees = true;
        }
    } else {
        plpgsql_trees = (body_x == nullptr) != (body_y == nullptr);
    }
    if (!canonical_statement(*x, statement_text(a, a_text), or_replace_dropped, allocator, plpgsql_trees) ||
        !canonical_statement(*y, statement_text(b, b_text), or_replace_dropped, allocator, plpgsql_trees)) {
        throw TooDeepToCompare{};
    }
    return *x == *y;
}

}  // namespace braxwell::meaning

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
