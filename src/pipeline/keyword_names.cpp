#include "pipeline/keyword_names.hpp"
#include "base/ascii.hpp"

#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/unicode.hpp"
#include "pg/pg_parser.hpp"
#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "text/token.hpp"
#include "vocab/cast_types.hpp"

namespace braxwell {

namespace {

// A name as the parser holds it, with the byte offset where the parser says
// it begins in the parsed text. The name points into the parse tree's buffer.
struct Occurrence {
    std::int64_t location = 0;
    std::string_view name;

    bool operator==(const Occurrence&) const = default;
};

bool is_name_byte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c >= 0x80;
}

// A word that the formatters take for a keyword but that PostgreSQL reads
// as a name when it stands bare.
bool is_quotable_keyword(std::string_view lower_name) {
    if (!is_lower_keyword(lower_name)) return false;
    const KeywordCategory category = keyword_category(lower_name);
    return category != KeywordCategory::TypeFuncName && category != KeywordCategory::Reserved;
}

// The code token before a word, as far as the checks below need it.
struct Before {
    enum class Kind : std::uint8_t { Nothing, Word, Punct, Other } kind = Kind::Nothing;
    char punct = 0;
    bool double_colon = false;  // the punctuation is the second ":" of "::"
    bool plain_name = false;    // a word that PostgreSQL reads as a name only (no keyword, number or parameter)
    std::size_t length = 0;
    char word[LONGEST_KEYWORD] = {};  // a word of at most LONGEST_KEYWORD bytes, in lower case
    // The word right before that word, when there is one of at most
    // LONGEST_KEYWORD bytes, in lower case.
    std::size_t earlier_length = 0;
    char earlier[LONGEST_KEYWORD] = {};

    bool is_word(std::string_view w) const { return kind == Kind::Word && std::string_view(word, length) == w; }
    bool follows(std::string_view w) const {
        return kind == Kind::Word && std::string_view(earlier, earlier_length) == w;
    }
};

// Type names that PostgreSQL keeps as keywords: a column's type in a column
// definition, after which its constraints follow.
bool is_type_keyword(std::string_view word) {
    static constexpr std::string_view TYPES[] = {"bigint",   "bit",     "boolean",   "char",      "character",
                                                 "dec",      "decimal", "float",     "int",       "integer",
                                                 "interval", "nchar",   "numeric",   "precision", "real",
                                                 "smallint", "time",    "timestamp", "varchar",   "varying"};
    return std::find(std::begin(TYPES), std::end(TYPES), word) != std::end(TYPES);
}

// Keywords that also serve as column names and introduce nothing that names
// a column or table: after them, as after a plain name, none can follow.
bool is_name_like_keyword(std::string_view word) {
    static constexpr std::string_view WORDS[] = {"name", "position", "level", "data", "comment"};
    return std::find(std::begin(WORDS), std::end(WORDS), word) != std::end(WORDS);
}

// Words after which a name followed by "(" calls a function: only an
// expression goes on there, and a function's name is no name the quoting
// rewrites (those are followed by "(" only where a table or CTE is named).
bool begins_expression(const Before& before) {
    switch (before.kind) {
        case Before::Kind::Nothing:
            return true;
        case Before::Kind::Punct:
            return std::string_view("(=+-*/%^<>|[").find(before.punct) != std::string_view::npos;
        case Before::Kind::Word: {
            static constexpr std::string_view WORDS[] = {"select",    "then", "else",   "when",   "and",
                                                         "or",        "not",  "where",  "having", "return",
                                                         "returning", "case", "default"};
            const std::string_view word(before.word, before.length);
            return std::find(std::begin(WORDS), std::end(WORDS), word) != std::end(WORDS);
        }
        case Before::Kind::Other:
            break;
    }
    return false;
}

// Whether a quotable word can be none of the names the quoting rewrites by
// what stands around it:
// - a type name after "::", a name after "." (a part of a qualified name,
//   never an unqualified one);
// - a word right after a plain name, a type keyword or a name-like
//   keyword: no column, table or CTE name follows a name directly (what
//   does is a type, an alias, an object's name or a keyword), and right
//   after CREATE, ALTER or DROP (a keyword, or an alias where those words
//   are names themselves);
// - a function called where an expression begins, a type before a string
//   literal;
// - the words of fixed phrases: ORDER BY, GROUP BY, PRIMARY KEY, FOREIGN
//   KEY, TABLE IF [NOT] EXISTS, PARTITION OF, PARTITION BY, GENERATED
//   ALWAYS, GENERATED BY, the referential actions of a foreign key.
bool cannot_be_name(const Before& before, std::string_view word, std::string_view text, std::size_t end) {
    if (before.kind == Before::Kind::Punct && (before.double_colon || before.punct == '.')) return true;
    if (before.plain_name || before.is_word("create") || before.is_word("alter") || before.is_word("drop")) {
        return true;
    }
    if (before.kind == Before::Kind::Word) {
        const std::string_view previous(before.word, before.length);
        if (is_type_keyword(previous) || is_name_like_keyword(previous)) return true;
    }
    if (word == "by" && (before.is_word("order") || before.is_word("group"))) return true;
    if (word == "key" && (before.is_word("primary") || before.is_word("foreign"))) return true;
    if (word == "exists" && before.is_word("not") && before.follows("if")) return true;
    // PARTITION OF in a table definition; ATTACH and DETACH PARTITION name
    // the partition instead.
    if (word == "of" && before.is_word("partition") && !before.follows("attach") && !before.follows("detach")) {
        return true;
    }
    std::size_t next = end;
    while (next < text.size() && is_ascii_space(text[next])) ++next;
    if (word == "if" &&
        (before.is_word("table") || before.is_word("index") || before.is_word("view") || before.is_word("sequence"))) {
        if (match_keyword_at(text, next, "not") || match_keyword_at(text, next, "exists")) return true;
    }
    if (word == "partition" && match_keyword_at(text, next, "by")) return true;
    if (word == "by" && before.is_word("partition") && !before.follows("attach") && !before.follows("detach")) {
        return true;
    }
    // GENERATED ALWAYS and GENERATED BY DEFAULT of an identity or generated
    // column.
    if ((word == "always" || word == "by") && before.is_word("generated")) return true;
    // The word before a string literal types it (interval '1 day').
    if (next < text.size() && text[next] == '\'') return true;
    // ON DELETE CASCADE, ON UPDATE SET NULL and the like.
    if ((before.is_word("delete") || before.is_word("update")) && before.follows("on")) {
        for (const std::string_view action : {"cascade", "set", "restrict", "no"}) {
            if (word == action) return true;
        }
    }
    // The referential actions of a foreign key.
    if ((word == "delete" || word == "update") && before.is_word("on")) {
        for (const std::string_view action : {"cascade", "set", "restrict", "no"}) {
            if (match_keyword_at(text, next, action)) return true;
        }
    }
    return next < text.size() && text[next] == '(' && begins_expression(before);
}

// Whether text holds, beginning before limit, a whole word in plain code
// (outside literals, quoted names and comments, and not directly after a
// double quote) that is a quotable keyword other than excluded and that
// may stand as a name where it is (see cannot_be_name). Every name the
// quoting rewrites is such a word: the parser places it where a bare word
// begins. When there is none the parse can be skipped without changing
// the result.
bool may_hold_colliding_name(std::string_view text, std::size_t limit, std::optional<std::string_view> excluded) {
    const std::size_t end = std::min(limit, text.size());
    RunCache runs;
    Before before;
    std::size_t i = 0;
    while (i < end) {
        if (const auto segment = scan_segment(text, i, runs)) {
            const SegmentKind kind = segment->kind;
            if (kind != SegmentKind::LineComment && kind != SegmentKind::BlockComment)
                before = Before{Before::Kind::Other};
            i = std::max(segment->end, i + 1);
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (!is_name_byte(c)) {
            if (!is_ascii_space(static_cast<char>(c))) {
                const bool double_colon = c == ':' && before.kind == Before::Kind::Punct && before.punct == ':' &&
                                          !before.double_colon && i > 0 && text[i - 1] == ':';
                before = Before{Before::Kind::Punct, static_cast<char>(c), double_colon};
            }
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && is_name_byte(static_cast<unsigned char>(text[i]))) ++i;
        const std::size_t length = i - start;
        const auto first = static_cast<unsigned char>(text[start]);
        const bool name_start = first != '$' && !(first >= '0' && first <= '9');
        if (start > 0 && text[start - 1] == '"') {
            before = Before{Before::Kind::Other};
            continue;
        }
        if (length > LONGEST_KEYWORD) {
            // Longer than any keyword: a name, or a number.
            before = Before{Before::Kind::Other};
            before.plain_name = name_start;
            continue;
        }
        Before word_before{Before::Kind::Word};
        word_before.length = length;
        bool ascii = true;
        for (std::size_t k = 0; k < length; ++k) {
            const char ch = text[start + k];
            if (static_cast<unsigned char>(ch) >= 0x80) ascii = false;
            word_before.word[k] = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
        }
        const std::string_view word(word_before.word, length);
        if (ascii && (!excluded || word != *excluded) && is_quotable_keyword(word) &&
            !cannot_be_name(before, word, text, i)) {
            return true;
        }
        word_before.plain_name = name_start && pg::keyword_kind(word) == 0;
        if (before.kind == Before::Kind::Word) {
            word_before.earlier_length = before.length;
            std::copy_n(before.word, before.length, word_before.earlier);
        }
        before = word_before;
    }
    return false;
}

// The parse tree arrives as libpg_query's JSON: a node is an object with a
// single member named after its message type (the only keys that begin
// with an upper-case letter), other fields hold their message directly and
// untyped. Fields left at zero, false or empty are omitted, so a missing
// location is 0. The walk below reads it as a stream of events, keeping
// one frame per open object or array; nothing recurses, so trees of any
// depth are fine.

enum class MessageType : std::uint8_t {
    Untyped,  // a message held directly by its field
    Other,
    ColumnRef,
    String,
    ResTarget,
    UpdateStmt,
    MergeWhenClause,
    InsertStmt,
    CommonTableExpr,
    PartitionElem,
    RangeVar,
    CreateDomainStmt,
    AlterDomainStmt,
};

enum class FieldKey : std::uint8_t {
    Other,
    Sval,
    Name,
    Ctename,
    Relname,
    Schemaname,
    Catalogname,
    Location,
    Fields,
    TargetList,
    Cols,
    OnConflictClause,
    Typmods,
};

MessageType message_type(std::string_view tag) {
    static constexpr std::pair<std::string_view, MessageType> TYPES[] = {
        {"ColumnRef", MessageType::ColumnRef},
        {"String", MessageType::String},
        {"ResTarget", MessageType::ResTarget},
        {"UpdateStmt", MessageType::UpdateStmt},
        {"MergeWhenClause", MessageType::MergeWhenClause},
        {"InsertStmt", MessageType::InsertStmt},
        {"CommonTableExpr", MessageType::CommonTableExpr},
        {"PartitionElem", MessageType::PartitionElem},
        {"RangeVar", MessageType::RangeVar},
        {"CreateDomainStmt", MessageType::CreateDomainStmt},
        {"AlterDomainStmt", MessageType::AlterDomainStmt},
    };
    for (const auto& [name, type] : TYPES) {
        if (tag == name) return type;
    }
    return MessageType::Other;
}

FieldKey field_key(std::string_view key) {
    static constexpr std::pair<std::string_view, FieldKey> KEYS[] = {
        {"sval", FieldKey::Sval},
        {"name", FieldKey::Name},
        {"ctename", FieldKey::Ctename},
        {"relname", FieldKey::Relname},
        {"schemaname", FieldKey::Schemaname},
        {"catalogname", FieldKey::Catalogname},
        {"location", FieldKey::Location},
        {"fields", FieldKey::Fields},
        {"targetList", FieldKey::TargetList},
        {"cols", FieldKey::Cols},
        {"onConflictClause", FieldKey::OnConflictClause},
        {"typmods", FieldKey::Typmods},
    };
    for (const auto& [name, field] : KEYS) {
        if (key == name) return field;
    }
    return FieldKey::Other;
}

// What the elements of an array are to the message that holds it.
enum class ListRole : std::uint8_t {
    Other,
    ColumnFields,  // the name parts of a ColumnRef
    SetColumns,    // ResTargets that name columns being set or inserted into
};

struct Frame {
    bool is_array = false;
    bool is_node = false;  // an object {Type: message}
    bool in_domain = false;
    bool is_conflict_clause = false;  // the ON CONFLICT clause of an INSERT
    bool has_relname = false;
    bool qualified = false;  // a RangeVar with a schema or catalog
    bool first_field_is_string = false;
    MessageType type = MessageType::Untyped;  // of a message, or of the message a node holds
    ListRole role = ListRole::Other;
    FieldKey key = FieldKey::Other;  // the member being read
    std::uint32_t elements = 0;      // of an array: those begun so far
    std::uint32_t field_count = 0;   // of a ColumnRef
    std::int64_t location = 0;
    std::string_view name;  // sval, name or ctename
    std::string_view relname;
    std::string_view first_field;
};

struct TreeReader : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeReader> {
    std::vector<Frame> frames;
    std::vector<Occurrence>* out = nullptr;
    std::size_t skip_depth = 0;  // inside a skipped value (type modifiers)
    bool skip_next = false;      // the next value is skipped

    void record(std::int64_t location, std::string_view name) {
        if (location >= 0 && !name.empty()) out->push_back({location, name});
    }

    // Called when a value begins; false when it is to be skipped.
    bool begin_value() {
        if (skip_depth > 0) return false;
        if (skip_next) {
            skip_next = false;
            return false;
        }
        if (!frames.empty() && frames.back().is_array) ++frames.back().elements;
        return true;
    }

    bool begin_container(bool is_array) {
        if (!begin_value()) {
            ++skip_depth;
            return true;
        }
        Frame frame;
        frame.is_array = is_array;
        if (!frames.empty()) {
            const Frame& parent = frames.back();
            frame.in_domain = parent.in_domain;
            if (is_array) {
                const MessageType t = parent.type;
                if (t == MessageType::ColumnRef && parent.key == FieldKey::Fields) {
                    frame.role = ListRole::ColumnFields;
                } else if (parent.key == FieldKey::TargetList &&
                           (t == MessageType::UpdateStmt || t == MessageType::MergeWhenClause ||
                            parent.is_conflict_clause)) {
                    frame.role = ListRole::SetColumns;
                } else if (t == MessageType::InsertStmt && parent.key == FieldKey::Cols) {
                    frame.role = ListRole::SetColumns;
                }
            } else if (parent.is_node) {
                frame.type = parent.type;
                if (frame.type == MessageType::CreateDomainStmt || frame.type == MessageType::AlterDomainStmt) {
                    frame.in_domain = true;
                }
            } else if (!parent.is_array && parent.type == MessageType::InsertStmt &&
                       parent.key == FieldKey::OnConflictClause) {
                frame.is_conflict_clause = true;
            }
        }
        frames.push_back(frame);
        return true;
    }

    bool end_container() {
        if (skip_depth > 0) {
            --skip_depth;
            return true;
        }
        if (frames.empty()) return false;
        const Frame frame = frames.back();
        frames.pop_back();
        if (frame.is_array) {
            if (frame.role == ListRole::ColumnFields && !frames.empty()) frames.back().field_count = frame.elements;
            return true;
        }
        if (!frame.is_node) end_message(frame);
        return true;
    }

    // The array that holds the node whose message just ended, if any.
    Frame* enclosing_list() {
        if (frames.size() < 2 || !frames.back().is_node) return nullptr;
        Frame& list = frames[frames.size() - 2];
        return list.is_array ? &list : nullptr;
    }

    void end_message(const Frame& m) {
        switch (m.type) {
            case MessageType::ColumnRef:
                // VALUE in a domain's constraint is the value being
                // checked, not a column: it stays a keyword.
                if (m.field_count == 1 && m.first_field_is_string && !(m.in_domain && m.first_field == "value")) {
                    record(m.location, m.first_field);
                }
                break;
            case MessageType::String:
                if (Frame* list = enclosing_list();
                    list && list->role == ListRole::ColumnFields && list->elements == 1) {
                    Frame& column_ref = frames[frames.size() - 3];
                    column_ref.first_field_is_string = true;
                    column_ref.first_field = m.name;
                }
                break;
            case MessageType::ResTarget:
                if (Frame* list = enclosing_list(); list && list->role == ListRole::SetColumns) {
                    record(m.location, m.name);
                }
                break;
            case MessageType::CommonTableExpr:
            case MessageType::PartitionElem:
                record(m.location, m.name);
                break;
            default:
                break;
        }
        // A table reference: a RangeVar, held as a node or directly by its
        // statement (untyped then; its relname gives it away).
        const bool range_var = m.type == MessageType::RangeVar || (m.type == MessageType::Untyped && m.has_relname);
        if (range_var && !m.qualified) record(m.location, m.relname);
    }

    bool StartObject() { return begin_container(false); }
    bool EndObject(rapidjson::SizeType) { return end_container(); }
    bool StartArray() { return begin_container(true); }
    bool EndArray(rapidjson::SizeType) { return end_container(); }

    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (skip_depth > 0 || frames.empty()) return true;
        Frame& frame = frames.back();
        const std::string_view key(text, length);
        if (frame.type == MessageType::Untyped && !frame.is_node && length > 0 && text[0] >= 'A' && text[0] <= 'Z') {
            frame.is_node = true;
            frame.type = message_type(key);
            return true;
        }
        frame.key = field_key(key);
        // Type modifiers never name the statement's columns or tables.
        if (frame.key == FieldKey::Typmods) skip_next = true;
        return true;
    }

    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (!begin_value() || frames.empty()) return true;
        Frame& frame = frames.back();
        if (frame.is_array) return true;
        const std::string_view value(text, length);
        switch (frame.key) {
            case FieldKey::Sval:
            case FieldKey::Name:
            case FieldKey::Ctename:
                frame.name = value;
                break;
            case FieldKey::Relname:
                frame.relname = value;
                frame.has_relname = true;
                break;
            case FieldKey::Schemaname:
            case FieldKey::Catalogname:
                frame.qualified = frame.qualified || length > 0;
                break;
            default:
                break;
        }
        return true;
    }

    bool integer(std::int64_t value) {
        if (!begin_value() || frames.empty()) return true;
        Frame& frame = frames.back();
        if (!frame.is_array && frame.key == FieldKey::Location) frame.location = value;
        return true;
    }
    bool Int(int value) { return integer(value); }
    bool Uint(unsigned value) { return integer(value); }
    bool Int64(std::int64_t value) { return integer(value); }
    bool Uint64(std::uint64_t value) {
        // Beyond any text's length: the occurrence is skipped.
        return integer(value > static_cast<std::uint64_t>(INT64_MAX) ? -1 : static_cast<std::int64_t>(value));
    }
    bool Default() {
        begin_value();
        return true;
    }
};

struct QuoteResult {
    std::string text;
    bool parsed = false;
};

QuoteResult quote_names(std::string_view text, std::string_view prefix, std::size_t limit,
                        std::optional<std::string_view> excluded) {
    std::string source;
    source.reserve(prefix.size() + text.size());
    source.append(prefix);
    source.append(text);
    std::optional<std::string> json = pg::parse_json(source);
    if (!json) return {std::string(text), false};

    // Read in place: the names then point into the buffer.
    std::vector<Occurrence> occurrences;
    TreeReader reader;
    reader.out = &occurrences;
    reader.frames.reserve(64);
    rapidjson::Reader parser;
    rapidjson::InsituStringStream stream(json->data());
    if (parser.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag>(stream, reader).IsError()) {
        return {std::string(text), true};
    }
    std::sort(occurrences.begin(), occurrences.end(), [](const Occurrence& a, const Occurrence& b) {
        return a.location != b.location ? a.location < b.location : a.name < b.name;
    });
    occurrences.erase(std::unique(occurrences.begin(), occurrences.end()), occurrences.end());

    // A name is quoted only where it stands in the text as a whole bare word
    // spelled like the parser's name. Two such words never touch, so every
    // check can look at the original text and the edits go in one pass.
    std::string out;
    std::size_t copied = 0;
    const auto prefix_size = static_cast<std::int64_t>(prefix.size());
    for (const Occurrence& occurrence : occurrences) {
        if (occurrence.location < prefix_size) continue;
        const auto p = static_cast<std::size_t>(occurrence.location - prefix_size);
        const std::string_view name = occurrence.name;
        if (p >= limit || p >= text.size() || name.size() > text.size() - p || p < copied) continue;
        const std::size_t e = p + name.size();
        if (excluded && name == *excluded) continue;
        if (p > 0) {
            const auto before = static_cast<unsigned char>(text[p - 1]);
            if (before == '"' || is_name_byte(before)) continue;
        }
        if (e < text.size() && is_name_byte(static_cast<unsigned char>(text[e]))) continue;
        if (!ascii_iequals(text.substr(p, name.size()), name)) continue;
        if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) continue;
        if (!is_quotable_keyword(name)) continue;
        if (out.empty()) out.reserve(text.size() + 16);
        out.append(text.substr(copied, p - copied));
        // A keyword is made of letters, digits and "_": its quoted form
        // needs no doubled quotes.
        out.push_back('"');
        out.append(name);
        out.push_back('"');
        copied = e;
    }
    if (copied == 0) return {std::string(text), true};
    out.append(text.substr(copied));
    return {std::move(out), true};
}

}  // namespace

namespace {

// The default values in the parameter list of a routine definition (its
// first bracket): from after each DEFAULT or "=" to the "," or ")" that ends
// the parameter. They are the only expressions of its header.
std::vector<Range> parameter_defaults(std::string_view text) {
    std::vector<Range> spans;
    RunCache runs;
    std::size_t depth = 0;
    constexpr std::size_t NONE = std::string_view::npos;
    std::size_t open = NONE;  // where the default being read begins
    for (std::size_t i = 0; i < text.size();) {
        if (const auto segment = scan_segment(text, i, runs)) {
            i = std::max(segment->end, i + 1);
            continue;
        }
        const char c = text[i];
        std::size_t next = i + 1;
        if (c == ';') break;
        if (c == '(') {
            ++depth;
        } else if (c == ')' || (c == ',' && depth == 1)) {
            if (depth == 1 && open != NONE) spans.push_back(Range{open, i});
            if (depth == 1) open = NONE;
            if (c == ')' && depth <= 1) break;
            if (c == ')') --depth;
        } else if (depth == 1 && open == NONE) {
            if (c == '=') {
                open = next;
            } else if ((c == 'd' || c == 'D') && (i == 0 || !is_name_byte(static_cast<unsigned char>(text[i - 1])))) {
                if (const auto word_end = match_keyword_at(text, i, "default")) open = next = *word_end;
            }
        }
        i = next;
    }
    return spans;
}

// Statements whose parse tree holds none of the names the quoting rewrites,
// told by their first words: DROP and COMMENT ON name their objects with
// plain name lists, ALTER of a routine, aggregate or operator names it with
// its argument types, and a routine definition holds expressions only in
// its parameter defaults (looked at on their own) and its SQL-standard body.
bool names_nothing_to_quote(std::string_view text, std::size_t limit, std::optional<std::string_view> excluded) {
    const std::vector<LeadingWord> words = leading_words(text, 2);
    const auto word = [&](std::size_t i) -> std::string_view {
        return i < words.size() ? std::string_view(words[i].word) : std::string_view();
    };
    if (word(0) == "drop" || (word(0) == "comment" && word(1) == "on")) return true;
    if (word(0) == "alter") {
        static constexpr std::string_view OBJECTS[] = {"function", "procedure", "routine", "aggregate", "operator"};
        return std::find(std::begin(OBJECTS), std::end(OBJECTS), word(1)) != std::end(OBJECTS);
    }
    if (!is_routine_definition(text) || find_top_level_phrase(text, "begin atomic") ||
        find_top_level_phrase(text, "return")) {
        return false;
    }
    const std::vector<Range> defaults = parameter_defaults(text);
    return std::none_of(defaults.begin(), defaults.end(), [&](const Range& span) {
        return span.start < limit &&
               may_hold_colliding_name(text.substr(span.start, span.end - span.start), limit - span.start, excluded);
    });
}

// Whether the text holds more than one statement: the checks by first
// words speak for the first only.
bool holds_several_statements(std::string_view text) {
    const std::string_view body = statement_body(text);
    return !delimiter_positions(body, ";").empty();
}

}  // namespace

std::string quote_keyword_column_names(std::string_view text, std::string_view prefix, std::size_t limit,
                                       std::optional<std::string_view> excluded) {
    if (!may_hold_colliding_name(text, limit, excluded)) return std::string(text);
    if (prefix.empty() && names_nothing_to_quote(text, limit, excluded) && !holds_several_statements(text)) {
        return std::string(text);
    }
    return quote_names(text, prefix, limit, excluded).text;
}

namespace {

// Whether the parser could read the text as statements: each begins with a
// keyword, "(" or ";" (or white space or a comment before them). A text
// that begins with a literal, a quoted name, a parameter or a name that is
// no keyword cannot, so its parse is known to fail without being run.
bool may_start_statement(std::string_view text) {
    if (text.empty()) return true;
    const auto first = static_cast<unsigned char>(text.front());
    if (first == '"' || first == '\'' || first == '$' || (first >= '0' && first <= '9')) return false;
    if (!is_name_byte(first)) return true;
    std::size_t end = 1;
    while (end < text.size() && is_name_byte(static_cast<unsigned char>(text[end]))) ++end;
    // A word before a quote (E'', U&'') begins a literal: no keyword either.
    return pg::keyword_kind(text.substr(0, end)) != 0;
}

}  // namespace

std::string quote_keyword_column_names_in_expression(std::string_view text) {
    const std::string_view t = trim_unicode(text);
    // A PL/pgSQL condition tests the variable found; it stays a keyword.
    constexpr std::string_view excluded = "found";
    if (!may_hold_colliding_name(t, t.size(), excluded)) return std::string(t);
    if (may_start_statement(t)) {
        QuoteResult result = quote_names(t, "", t.size(), excluded);
        if (result.parsed) return std::move(result.text);
        // No target list begins with SELECT or WITH: read so, the text
        // would fail again.
        const std::vector<LeadingWord> first = leading_words(t, 1);
        if (!first.empty() && (first[0].word == "select" || first[0].word == "with")) return std::move(result.text);
    }
    // Not a statement: read it as the target list of a SELECT.
    return quote_names(t, "select ", t.size(), excluded).text;
}

std::string prenormalize_statement(std::string_view statement, const FormatOptions& options) {
    // With preserve_body a SQL-standard routine body stays as written, so
    // neither rewrite may reach into it.
    const auto body_start = [&](std::string_view text) -> std::optional<std::size_t> {
        if (!options.preserve_body || !is_routine_definition(text)) return std::nullopt;
        auto phrase = find_top_level_phrase(text, "begin atomic");
        if (!phrase) phrase = find_top_level_phrase(text, "return");
        if (!phrase) return std::nullopt;
        return phrase->start;
    };
    std::string normalized;
    if (const auto start = body_start(statement)) {
        normalized = normalize_cast_types(statement.substr(0, *start));
        normalized.append(statement.substr(*start));
    } else {
        normalized = normalize_cast_types(statement);
    }
    const std::size_t limit = body_start(normalized).value_or(normalized.size());
    return quote_keyword_column_names(normalized, "", limit);
}

}  // namespace braxwell
