// psql's commands (a backslash and a name, with arguments), as psql reads
// them.
#pragma once

#include <cstddef>
#include <string_view>

namespace braxwell {

// The name of the psql command whose backslash is at pos: up to white space
// or the next backslash.
std::string_view psql_command_name(std::string_view text, std::size_t pos);
// Whether the psql command that begins the text (a backslash, up to the end
// of its line) is \copy ... from stdin, which reads the lines after it as
// data, read as psql reads its arguments.
bool is_psql_copy_from_stdin(std::string_view command);

}  // namespace braxwell
