// The calls into libpg_query (the PostgreSQL 17 parser). libpg_query takes C
// strings, so every call checks for a NUL byte first. Memory that runs out
// in the parser (or a request larger than it allocates at once) is no
// verdict on the text: every call throws std::bad_alloc for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pg/parse_tree.hpp"

namespace braxwell::pg {

// Position of the first NUL byte, if any.
std::optional<std::size_t> nul_position(std::string_view text);

// Fingerprints of compiled PL/pgSQL bodies (brax_pg_plpgsql_prints in
// pg_raw.h): one per routine and DO statement, of the body with its SQL
// texts set aside, and every SQL text with a print of its scanner tokens.
// Bodies of the same prints whose texts pair off as the same have the same
// tree as plpgsql_json writes it, line numbers aside.
struct PlpgsqlPrint {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    bool operator==(const PlpgsqlPrint&) const = default;
};
// The mode of a text that is a datum's type name.
inline constexpr std::int32_t PLPGSQL_TYPE_NAME = -1;
struct PlpgsqlText {
    PlpgsqlPrint tokens;
    std::int32_t mode = 0;   // the parser's parseMode, or PLPGSQL_TYPE_NAME
    std::size_t offset = 0;  // of the text in PlpgsqlPrints::text
    std::size_t length = 0;
};
// Where a body's print comes from: the number of its statement in the
// text, and its texts (text_count of them from first_text).
struct PlpgsqlPlace {
    std::int32_t statement = 0;
    std::size_t first_text = 0;
    std::size_t text_count = 0;
};
struct PlpgsqlPrints {
    std::vector<PlpgsqlPrint> bodies;
    std::vector<PlpgsqlPlace> places;  // one per body
    std::vector<PlpgsqlText> texts;
    std::string text;

    std::string_view text_of(const PlpgsqlText& t) const { return std::string_view(text).substr(t.offset, t.length); }
};
struct RoutineBodies {
    bool has_plpgsql = false;             // a PL/pgSQL routine with an AS string, or a PL/pgSQL DO block
    std::vector<std::string> sql_bodies;  // AS strings of SQL-language routines
    // Asked for with has_plpgsql: whether the PL/pgSQL bodies compiled in
    // the same parse. Only a yes is final; see parse_bodies.
    bool plpgsql_compiles = false;
    // A routine definition with two bodies (two AS clauses, or one beside a
    // RETURN or BEGIN ATOMIC body), which CREATE refuses.
    bool duplicate_body = false;
    // When the PL/pgSQL bodies compiled in the same parse: the print of
    // each (as plpgsql_prints gives them), made on that compile.
    std::optional<PlpgsqlPrints> plpgsql_prints{};
};

struct ParseOutcome {
    bool parses = false;
    // The display text of the parser's error when it does not parse:
    // "Invalid statement: ..." or "Invalid statement format: ...".
    std::string error;
    // Where in the text the error stands, in bytes; nothing for an error
    // without a place.
    std::optional<std::size_t> error_at{};
};

// How parse reads the text.
struct ParseOptions {
    // A plain string constant takes backslash escapes, as the server reads
    // one while standard_conforming_strings is off (the parser's own setting
    // is given for this parse alone).
    bool escape_strings = false;
};

// Parses the text; only acceptance and the error are reported.
ParseOutcome parse(std::string_view text, const ParseOptions& options = {});

struct NameAt {
    std::int32_t location = 0;  // in the text, in bytes
    std::string name;           // as the parser reads it (folded, quotes undone)

    bool operator==(const NameAt&) const = default;
};
struct TreeNames {
    bool parses = false;
    bool complete = false;  // every node of the tree was read
    std::vector<NameAt> names;
};
// The single-word names by which the statements of a text refer to a
// column, a table or a WITH query (see BraxNames in pg_raw.h), those that
// wanted accepts, in the order of their locations.
// The 128-bit hash of a sequence of words that the fingerprints of the
// meaning check are made with (brax_pg_hash_words in pg_raw.h).
struct WordsHash {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool operator==(const WordsHash&) const = default;
};
WordsHash hash_words(const std::vector<std::uint64_t>& words);
TreeNames tree_names(std::string_view text, bool (*wanted)(std::string_view name));
// What the parse of parse_bodies gives besides the bodies.
struct BodiesParse {
    // The PL/pgSQL bodies compiled on the same parse tree, as plpgsql_parses
    // compiles them, but on the caller's stack: a yes agrees with
    // plpgsql_parses, a no is to be confirmed by it (a deeply nested body
    // may need more stack than the caller has).
    bool compile_plpgsql = false;
    // What tree_names gives (every name when wanted is null).
    TreeNames* names = nullptr;
    bool (*wanted)(std::string_view name) = nullptr;
    // The parse tree of every statement, in the order of the text (left
    // empty when the text does not parse); or, with a visitor instead, the
    // walk over those trees given to it.
    ParseTrees* trees = nullptr;
    TreeVisitor* visitor = nullptr;
};
// Parses the text and reads its routine and DO bodies; nothing when it does
// not parse.
std::optional<RoutineBodies> parse_bodies(std::string_view text, const BodiesParse& with = {});
// The PL/pgSQL parse of every routine and DO body in the text, as
// libpg_query's PL/pgSQL parse reads them, except that a parameter
// declared refcursor has that type (brax_pg_plpgsql in pg_raw.h). A
// variable of a type that may be composite is a record where a field of it
// is named (pg_plpgsql_records.c).
bool plpgsql_parses(std::string_view text);
// The PL/pgSQL parser's error for one body, read in the statement that the
// host begins (a routine's header up to AS, or DO) with the body after it
// in dollar quotes; without a host, as the body of a trigger function (the
// most the parser lets a body refer to without a header: NEW, OLD and the
// TG_ variables). Nothing when it parses. A body with a NUL byte has the
// error of parse().
std::optional<std::string> plpgsql_body_error(std::string_view body, std::string_view host = {});
// The PL/pgSQL parse trees of the routine and DO bodies of a text, from the
// parse of plpgsql_parses, as libpg_query's JSON with what it leaves out of
// a body written beside it (each body as the walk that makes its print
// writes it out: pg_plpgsql_print.c); nothing when the text or a body does
// not parse.
std::optional<std::string> plpgsql_json(std::string_view text);
// The prints of the routine and DO bodies of a text, from the compile of
// plpgsql_parses; nothing when the text or a body does not parse, or a
// body has no print (nested too deep to walk).
// A datum's type name goes by its parse; keyword_type, when given, says
// whether the grammar writes a type NAME as pg_catalog.NAME for a keyword
// spelling, and pg_catalog.NAME then goes as NAME for such a NAME. A
// declared type that is no type name goes as declared_type_key reads it.
std::optional<PlpgsqlPrints> plpgsql_prints(std::string_view text, int (*keyword_type)(const char* name) = nullptr);
// The same from libpg_query's own PL/pgSQL parse, which leaves the type of
// every parameter unknown but looks dotted names up the same way (for the
// tests, which hold the two together; it aborts on a PL/pgSQL routine
// without an AS string).
std::optional<std::string> libpg_query_plpgsql_json(std::string_view text);
// The parse tree as libpg_query's JSON; nothing when the text does not parse.
std::optional<std::string> parse_json(std::string_view text);

// How a datum's declared type is compared where it is no type name, as
// PL/pgSQL reads it: a reference to a column's or a table's type
// (NAME[.NAME...]%TYPE or %ROWTYPE) as "%type:" or "%rowtype:" and the
// names, each as the scanner reads it and ended by a NUL byte; any other
// text, which PL/pgSQL hands on as it is, as "written:" and its tokens as
// written (quotes and case included), each ended by a NUL byte. Nothing
// for a type name, which is compared by its parse.
std::optional<std::string> declared_type_key(std::string_view text);

// Whether PL/pgSQL reads a declared type as a type: a %TYPE or %ROWTYPE
// reference (plpgsql_type_reference), or a text that PostgreSQL's grammar
// reads as one type name. A text that is neither (a template's
// placeholder, say) is no type to PostgreSQL, though libpg_query's compile,
// which never parses it, takes it.
bool is_declared_type_name(std::string_view text);

// The keyword kind that PostgreSQL's scanner gives a text that it reads as
// one word (white space around it aside): 1 unreserved, 2 column name, 3
// type or function name, 4 reserved; 0 for a word that is no keyword and for
// any other text. A lookup in the parser's own keyword table.
std::int32_t keyword_kind(std::string_view word);
// Every word of the parser's keyword table, in lower case and in its order
// (for the tests, which try each where a name may stand).
std::vector<std::string_view> keywords();

// True for the name of one of PostgreSQL's built-in types as a parse tree
// holds it (int4, text, timestamptz, ...), compared exactly: a constant
// cast to it, when no type modifier is written, reads as the constant
// assigned to it (brax_pg_builtin_type). Any other name may be a domain,
// whose length or constraints a cast applies otherwise than an assignment.
bool is_builtin_type_name(std::string_view name);

// True for xmin and xmax as a parse tree holds them: the system columns of
// type xid, which has xid = int4 but no int4 = xid, so that an equality
// with one on either side reads otherwise turned around
// (brax_pg_xid_system_column).
bool is_xid_system_column(std::string_view name);

struct ScanToken {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t token = 0;
    std::int32_t keyword_kind = 0;  // 0 none, 1 unreserved, 2 col name, 3 type/func name, 4 reserved
};
// libpg_query's scanner; nothing when the scan fails.
std::optional<std::vector<ScanToken>> scan(std::string_view text);

// Whether the program is linked with the wrap of libpg_query's scanner and
// raw parser in effect (pg_scanner_wrap.c, brax_pg_scanner_wrapped): every
// reading of SQL text as the server reads it depends on it.
bool scanner_wrap_linked();
// Where a string constant that ends at `at` goes on, as the scanner the
// parser reads reads it (brax_pg_string_continuation): the quote after white
// space and "--" comments with a line break among them, and whether
// comments stand there; nothing when the constant ends at `at` (for the
// tests, which hold it to the tokenizer's reading).
struct ScannerContinuation {
    std::size_t quote = 0;
    bool comments = false;
    bool operator==(const ScannerContinuation&) const = default;
};
std::optional<ScannerContinuation> scanner_string_continuation(std::string_view text, std::size_t at);

}  // namespace braxwell::pg
