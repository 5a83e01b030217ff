// The modes of BEGIN, START TRANSACTION, SET TRANSACTION and SET SESSION
// CHARACTERISTICS AS TRANSACTION: one per line at the value column, the
// isolation level first, then the access mode, then the rest.
#pragma once

#include <string>
#include <string_view>

namespace braxwell::sql_ddl {

// 0 for an isolation level, 1 for READ WRITE or READ ONLY, 2 for anything
// else (DEFERRABLE, NOT DEFERRABLE, SNAPSHOT '...'), by the item's first word.
int transaction_mode_rank(std::string_view item);

// A statement written on one line with its leading phrase in a keyword cell
// ("begin\t\t\tisolation level serializable, read only") and an optional
// final ";": the modes after the cell one per line at the value column,
// ranked by transaction_mode_rank (equal ranks keep their order), joined by
// ",\n\t\t\t" when the input separated them with commas and by "\n\t\t\t"
// otherwise. Literals are never cut. Always a text.
std::string format_transaction_modes(std::string_view text);

}  // namespace braxwell::sql_ddl
