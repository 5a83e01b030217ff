// What psql's commands do to the string setting: a \c that opens a new
// session with the server's default or connection options that may set
// it, \setenv of PGOPTIONS and the service files, a shell command, \i,
// \gexec and the variables the script sets (string_setting.cpp holds the
// model).
#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "text/string_setting.hpp"

#include "text/scan.hpp"
#include "text/setting_text.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace braxwell {

using namespace setting_text;

namespace {

// The server reads an option's name with "-" for "_", in any case.
bool names_setting_as_option(std::string_view value) {
    std::string normal(value);
    for (char& c : normal) c = c == '-' ? '_' : ascii_lower(c);
    return normal.find(STRING_SETTING) != std::string::npos;
}

}  // namespace

void StringSetting::command(const PieceCommand& command) {
    const PsqlEffect effect = command.kind != nullptr ? command.kind->effect : PsqlEffect::None;
    const std::string_view by = command.text;
    const bool names = mentions_string_setting(command.arguments);
    // A value brax cannot read: a psql variable the script set to what may
    // change it, or a shell command's output.
    const auto unsafe_argument = [&](const PsqlArgument& argument) {
        if (!argument.from_outside) return false;
        const std::vector<std::string_view> variables = interpolated_variables(argument.value);
        return variables.empty() || std::any_of(variables.begin(), variables.end(),
                                                [&](std::string_view name) { return variable_unsafe(name); });
    };
    // What psql sends of its own may fail, and the open block with it.
    if (command.kind != nullptr && block == Block::Open && psql_command_queries(*command.kind, command.arguments)) {
        block_may_have_failed = true;
    }
    switch (effect) {
        case PsqlEffect::Connects: {
            const std::vector<PsqlArgument> arguments = psql_arguments(command.arguments);
            // Where psql may refuse it, the session goes on as it was (one it
            // surely refuses comes to no reading: psql_command_succeeds).
            const bool may_refuse = std::any_of(arguments.begin(), arguments.end(),
                                                [](const PsqlArgument& argument) { return argument.from_outside; });
            // Connection options that set the setting last into the sessions
            // a bare \c opens after; options brax cannot decode (psql's
            // escapes in a quoted argument, a URI's % escapes, a service
            // file, a variable that may hold any) may. psql puts the values
            // of the variables the script set into the arguments.
            const std::vector<PsqlArgument>& given = command.given.empty() ? arguments : command.given;
            bool options = names || command.arguments.find_first_of("\\%") != std::string_view::npos;
            for (std::size_t i = 0; i < given.size() && !options; ++i) {
                // psql takes the double quotes out of each, those of a
                // variable's value too.
                const std::optional<std::string> value = psql_connect_argument(given, i);
                options = (value && names_setting_as_option(*value)) ||
                          given[i].value.find_first_of("\\%") != std::string::npos ||
                          ascii_icontains(given[i].value, "service") || unsafe_argument(given[i]);
            }
            if (options) defaults_changed = true;
            const StringReading fresh = defaults_changed ? StringReading::Unknown : StringReading::Standard;
            if (may_refuse) {
                set_reading(either_reading(reading, fresh), by);
                if (block == Block::Open) block = Block::Unknown;
            } else {
                set_reading(fresh, by);
                if (!autocommit_may_be_off) block = Block::None;
            }
            break;
        }
        case PsqlEffect::Includes:
            // A file that brax does not read: it may do anything psql does.
            runs_unseen(true, by);
            autocommit_may_be_off = true;
            break;
        case PsqlEffect::SetsVariable:
        case PsqlEffect::UnsetsVariable:
        case PsqlEffect::ReadsVariable: {
            const std::vector<PsqlArgument> arguments = psql_arguments(command.arguments);
            if (arguments.empty()) break;
            const std::size_t name = command.kind->name == "prompt" ? arguments.size() - 1 : 0;
            // What a variable holds runs where SQL interpolates it: a value
            // brax cannot read (an escape, a shell command, another
            // variable, the environment, the input), or one that may change
            // the setting, makes it unsafe.
            if (arguments[name].from_outside) {
                if (effect != PsqlEffect::UnsetsVariable) any_variable_unsafe = true;
            } else if (effect == PsqlEffect::SetsVariable) {
                std::string value;
                bool unread = command.arguments.find('\\') != std::string_view::npos;
                for (std::size_t i = 1; i < arguments.size(); ++i) {
                    value += arguments[i].value;
                    unread = unread || arguments[i].from_outside;
                }
                // Text that may change the setting may run wherever a later
                // statement interpolates it; a transaction statement in it
                // ends or opens a block there.
                const TextRoutes routes = text_routes(value);
                if (unread || routes.changes || routes.escapes || routes.uses_variable) {
                    if (!changes_unseen) unseen_by = by;
                    changes_unseen = true;
                }
                std::erase(block_variables, arguments[name].value);
                if (variable_value_may_change(value)) block_variables.emplace_back(arguments[name].value);
                set_variable(arguments[name].value, false);
            } else {
                std::erase(block_variables, arguments[name].value);
                set_variable(arguments[name].value, effect == PsqlEffect::ReadsVariable);
            }
            if (!arguments[name].from_outside && arguments[name].value != "AUTOCOMMIT") break;
            // AUTOCOMMIT: \unset makes it off, \set with no value on, a value
            // psql refuses leaves it as it was.
            const Runs was = autocommit_may_be_off ? Runs::Maybe : Runs::Yes;
            Runs on = Runs::Maybe;
            if (!arguments[name].from_outside && effect == PsqlEffect::SetsVariable) {
                on = psql_boolean_variable(arguments, was).value_or(Runs::Maybe);
            } else if (!arguments[name].from_outside && effect == PsqlEffect::UnsetsVariable) {
                on = Runs::No;
            }
            if (on == Runs::Yes) {
                autocommit_may_be_off = false;
            } else {
                autocommit_may_be_off = true;
                if (block == Block::None) block = Block::Unknown;
            }
            break;
        }
        case PsqlEffect::SetsEnvironment: {
            // The environment the sessions \c opens read their options from:
            // PGOPTIONS, or a service file's.
            const std::vector<PsqlArgument> arguments = psql_arguments(command.arguments);
            if (arguments.empty()) break;
            const std::string_view name = arguments[0].value;
            const bool service =
                arguments[0].from_outside || name == "PGSERVICE" || name == "PGSERVICEFILE" || name == "PGSYSCONFDIR";
            const bool options =
                (arguments[0].from_outside || name == "PGOPTIONS") &&
                (command.arguments.find('\\') != std::string_view::npos ||
                 std::any_of(arguments.begin() + 1, arguments.end(), [&](const PsqlArgument& argument) {
                     return argument.from_outside || names_setting_as_option(argument.value);
                 }));
            if (names || service || options) defaults_changed = true;
            break;
        }
        case PsqlEffect::Copies:
            // psql sends the COPY with the parameters \bind gave, and forgets
            // them. \copy (query) runs its query.
            bound = false;
            if (text_routes(command.arguments).changes) {
                set_reading(StringReading::Unknown, by);
                defaults_changed = true;
            }
            break;
        default:
            // A shell command may change a default.
            if (names && command.kind != nullptr && command.kind->name == "!") defaults_changed = true;
            // \bind with no parameter sends the next query with none.
            if (command.kind != nullptr && command.kind->name == "bind") {
                bound = !psql_arguments(command.arguments).empty();
            }
            break;
    }
}

}  // namespace braxwell
