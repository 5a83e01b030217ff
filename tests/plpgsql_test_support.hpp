// A PL/pgSQL body through the body entry, with whether it was kept.
#pragma once

#include <string>
#include <string_view>

#include "base/report.hpp"
#include "plpgsql/plpgsql.hpp"

namespace braxwell::testing {

struct FormattedBody {
    std::string text;
    bool kept = false;  // a RoutineBody warning: the body stayed as written
};

inline FormattedBody format_body(std::string_view body) {
    auto [text, warnings] = collect_warnings([&] { return plpgsql::format_plpgsql_body(body); });
    bool kept = false;
    for (const Warning& warning : warnings) kept = kept || warning.kind == WarningKind::RoutineBody;
    return {std::move(text), kept};
}

}  // namespace braxwell::testing
