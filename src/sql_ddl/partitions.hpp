// CREATE TABLE ... PARTITION OF parent, and partition bounds (FOR VALUES IN,
// FROM ... TO, WITH (MODULUS, REMAINDER)), which ALTER TABLE ... ATTACH
// PARTITION writes too.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace braxwell::sql_ddl {

// The head cell and name, "partition of" and the parent (with its element
// list), the bound or DEFAULT, the tail clauses, PARTITION BY with the
// clauses after it, and ";". A statement without a CREATE ... TABLE head or
// without PARTITION OF, or with a column whose clauses conflict, is kept as
// written with a Statement warning.
std::string format_partition_of_table(std::string_view text);

// The bound after FOR VALUES: "in (...)" (a list of two or more values one
// per line), "from (...) to (...)" on one line, anything else token by
// token; nothing when that cannot be written either.
std::optional<std::string> format_partition_bound(std::string_view bound);

// The offset just past the ")" that closes the first "(" at or after pos;
// nothing when there is none.
std::optional<std::size_t> end_of_paren_group(std::string_view text, std::size_t pos);

}  // namespace braxwell::sql_ddl
