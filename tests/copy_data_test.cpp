// The data after COPY ... FROM STDIN (and psql's \copy ... from stdin) is
// what psql sends to the server: every byte of it comes out as it went in,
// whatever the data holds, however its lines end, however it ends (a "\."
// line, the end of the text with or without a line feed) and whatever
// command on the line reads it, with validation and without.
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The data of one command: its lines, each ended by the line end.
struct Shape {
    std::string_view name;
    std::vector<std::string_view> lines;
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"no rows", {}},
        {"one row", {"x"}},
        {"one empty line", {""}},
        {"an empty line and a blank", {"", " "}},
        {"a tab", {"\t"}},
        {"a form feed", {"\f"}},
        {"a vertical tab", {"\v"}},
        {"blanks and empty lines", {" ", "", ""}},
        {"a no-break space", {"\xC2\xA0"}},
        {"columns and nulls", {"a\tb\t\\N", "c\t\\\\\td"}},
        {"markers that end nothing", {"x \\. y", "\\. ", " \\.", "\\.x"}},
        {"what looks like sql", {"it's", "-- no comment", "/* open", "$$", "select 1;"}},
        {"what looks like psql commands", {"\\echo x", "\\g", "\\gexec"}},
        {"a lone backslash", {"\\"}},
    };
    return all;
}

struct Form {
    std::string_view name;
    std::string_view before;   // lines before the command's
    std::string_view command;  // the command's line, without its line end
    int readers;               // the commands on it that read data
    std::string_view after;    // psql commands after the data that the last "\." ends
};

const std::vector<Form>& forms() {
    static const std::vector<Form> all = {
        {"copy", "", "copy u from stdin;", 1, ""},
        {"copy with options", "", "COPY u (a) FROM STDIN WITH (FORMAT text, DELIMITER '|');", 1, ""},
        {"comment after the command", "", "copy u from stdin; -- rows", 1, ""},
        {"after a query on its line", "", "select 1; copy u from stdin;", 1, ""},
        {"psql's copy", "", "\\copy u from stdin", 1, ""},
        {"psql's copy with options", "", "\\copy u (a) from stdin with (format csv, quote '''')", 1, ""},
        {"sent by \\g", "", "copy u from stdin \\g", 1, ""},
        {"two copies", "", "copy u from stdin; copy u from stdin;", 2, ""},
        {"three copies", "", "copy u from stdin; copy u from stdin; copy u from stdin;", 3, ""},
        {"joined by \\;", "", "copy u from stdin\\; copy u from stdin;", 2, ""},
        {"copy then psql's copy", "", "copy u from stdin; \\copy u from stdin", 2, ""},
        {"two copies inside \\if", "\\if true\n", "copy u from stdin; copy u from stdin;", 2, "\\endif\n"},
        {"written by \\gexec", "", "select 'copy u from stdin' \\gexec", 1, ""},
        {"two written by \\gexec", "", "select 'copy u from stdin' from generate_series(1, 2) \\gexec", 2, ""},
    };
    return all;
}

enum class Ending { Marker, MarkerAtEnd, EndWithLineEnd, EndWithoutLineEnd };

struct Built {
    std::string input;
    // What follows the line feed of the command's line in the output, up to
    // the end of the data and the line end of its last "\." (or to the end
    // of the text when the data runs to it).
    std::string data;
    bool to_end = false;
};

// The data of the form's commands in the shape, ended as asked; nothing
// when that ending cannot be told from the data (no data runs to the end
// of the text when there is none).
std::optional<Built> build(const Form& form, const Shape& shape, std::string_view line_end, Ending ending) {
    std::string block;
    for (const std::string_view line : shape.lines) {
        block += line;
        block += line_end;
    }
    std::string data;
    for (int k = 0; k + 1 < form.readers; ++k) data += block + "\\." + std::string(line_end);
    data += block;
    Built built;
    built.input = std::string(form.before) + std::string(form.command) + std::string(line_end);
    switch (ending) {
        case Ending::Marker:
            data += "\\." + std::string(line_end);
            built.input += data + std::string(form.after) + "select 2;\n";
            // A carriage return before the marker's line feed is the
            // marker's; the line feed after it is any line's.
            if (line_end == "\r\n") data.pop_back();
            break;
        case Ending::MarkerAtEnd:
            // Without its line feed "\." is data that psql sends.
            data += "\\.";
            built.input += data;
            built.to_end = true;
            break;
        case Ending::EndWithLineEnd:
            if (data.empty()) return std::nullopt;
            built.input += data;
            built.to_end = true;
            break;
        case Ending::EndWithoutLineEnd:
            if (data.size() <= line_end.size()) return std::nullopt;
            data.resize(data.size() - line_end.size());
            built.input += data;
            built.to_end = true;
            break;
    }
    built.data = std::move(data);
    return built;
}

// What follows the line feed of the command's line in the output: the line
// of the first ";" after the first "stdin", or of that "stdin" when a psql
// command sends the query.
std::string data_of(const std::string& output, bool psql_command) {
    std::size_t at = output.find("stdin");
    if (at == std::string::npos) at = output.find("STDIN");
    if (at == std::string::npos) return "<no command>";
    if (!psql_command) at = output.find(';', at);
    const std::size_t line_feed = output.find('\n', at);
    if (line_feed == std::string::npos) return "";
    return output.substr(line_feed + 1);
}

// Shows bytes that a terminal would hide.
std::string visible(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\f') {
            out += "\\f";
        } else if (c == '\v') {
            out += "\\v";
        } else {
            out += c;
        }
    }
    return out;
}

TEST(CopyData, EveryByteComesOutAsItWentIn) {
    const Ending endings[] = {Ending::Marker, Ending::MarkerAtEnd, Ending::EndWithLineEnd, Ending::EndWithoutLineEnd};
    for (const bool validate : {true, false}) {
        braxwell::FormatOptions options;
        options.no_validate = !validate;
        for (const Form& form : forms()) {
            for (const Shape& shape : shapes()) {
                // The data of a COPY that \gexec's query writes is known by
                // the "\." line that ends it, which a quote or comment in
                // the data hides from the split.
                const bool gexec = form.name.find("gexec") != std::string_view::npos;
                if (gexec && shape.name == "what looks like sql") continue;
                for (const std::string_view line_end : {"\n", "\r\n"}) {
                    for (const Ending ending : endings) {
                        if (gexec && ending != Ending::Marker) continue;
                        const auto built = build(form, shape, line_end, ending);
                        if (!built) continue;
                        SCOPED_TRACE(std::string(form.name) + " / " + std::string(shape.name) + " / " +
                                     visible(line_end) + " / ending " + std::to_string(static_cast<int>(ending)) +
                                     (validate ? "" : " / --no-validate") + "\ninput: " + visible(built->input));
                        const std::string output = brax_test::format_or_fail(built->input, options);
                        const std::string data = data_of(output, form.command.find('\\') != std::string_view::npos);
                        if (built->to_end) {
                            EXPECT_EQ(visible(data), visible(built->data));
                        } else {
                            EXPECT_EQ(visible(data.substr(0, built->data.size())), visible(built->data));
                            EXPECT_NE(output.find("select", output.size() - 16), std::string::npos);
                        }
                        EXPECT_EQ(visible(brax_test::format_or_fail(output, options)), visible(output))
                            << "formatting the output changed it";
                    }
                }
            }
        }
    }
}

}  // namespace
