// A statement cut into its clauses (SELECT, FROM, WHERE, ..., INSERT INTO,
// VALUES, SET, RETURNING) and each clause rendered by its keyword.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ir/clause.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {

// The statement's top-level items cut into clauses in the order written
// (only the INTO of SELECT ... INTO moves up behind the select list).
// Nothing when the statement does not begin with a clause keyword, or its
// first clause is no lead clause and no VALUES.
struct StatementClauses {
    std::vector<Clause> clauses;
    // The items the clauses point into when they are not the caller's: an
    // INSERT INTO t (SELECT ...) is cut with the query's brackets taken away.
    std::vector<TreeItem> unwrapped;
};
std::optional<StatementClauses> split_statement_clauses(std::span<const TreeItem> items);

}  // namespace braxwell::ir
