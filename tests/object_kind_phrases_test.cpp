// Object-kind phrases by statement context, and where the names of a DROP
// (or a generic ALTER) begin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/token.hpp"
#include "vocab/object_kinds.hpp"

namespace braxwell {
namespace {

// refs points into tokens, so both travel together. Moving a Statement keeps the pointers valid,
// because a moved vector hands over its buffer; a copy's refs would still point into the original.
struct Statement {
    std::vector<Token> tokens;
    std::vector<const Token*> refs;
};

Statement statement_of(std::string_view text) {
    Statement s;
    s.tokens = tokenize(text);
    s.refs = non_whitespace_token_refs(s.tokens);
    return s;
}

// Packs the phrase found and its number of words into one string, such as "operator class/2", so a
// table row can check both at once. start counts tokens without white space. The name is copied
// into the result before the local statement goes away.
std::string kind_at(int context, std::string_view text, std::size_t start, bool unquoted_only = false) {
    const Statement s = statement_of(text);
    const auto found = object_kind_at(context, kind_words_of(s.refs, unquoted_only), start);
    return found ? std::string(found->name) + "/" + std::to_string(found->word_count) : "none";
}

// The same words can be a kind in one context and not in another: foreign server is found in
// context 2 but not in 0. The longest phrase wins, so OPERATOR CLASS gives two words while
// OPERATOR before "=" gives one. Contexts 4 and -1 find nothing.
TEST(ObjectKindPhrases, ContextsChooseTheKindsAllowed) {
    const struct {
        int context;
        const char* text;
        std::size_t start;
        const char* kind;
    } cases[] = {
        {2, "GRANT ALL ON FOREIGN SERVER s TO u", 3, "foreign server/2"},
        {0, "COMMENT ON FOREIGN SERVER s IS 'x'", 2, "none"},
        {0, "COMMENT ON foreign data wrapper w IS 'x'", 2, "foreign data wrapper/3"},
        {1, "ALTER EXTENSION e ADD OPERATOR CLASS c USING btree", 4, "operator class/2"},
        {1, "ALTER EXTENSION e ADD OPERATOR = (int4, int4)", 4, "operator/1"},
        {1, "ALTER EXTENSION e ADD INDEX i", 4, "none"},
        {3, "ALTER TEXT SEARCH DICTIONARY d OWNER TO u", 1, "text search dictionary/3"},
        {3, "ALTER TEXT SEARCH PARSER p RENAME TO q", 1, "none"},
        {2, "GRANT USAGE ON LANGUAGE plpgsql TO u", 3, "language/1"},
        {0, "DROP USER MAPPING FOR u SERVER s", 1, "user mapping/2"},
        // A quoted name spelling a kind word counts, lower-cased, where
        // tokens are read directly, but not for DROP's own reading.
        {0, "SECURITY LABEL ON \"TABLE\" t IS 'x'", 3, "table/1"},
        {0, "SECURITY LABEL ON \"table\" t IS 'x'", 3, "table/1"},
        {4, "DROP TABLE t", 1, "none"},
        {-1, "DROP TABLE t", 1, "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(kind_at(c.context, c.text, c.start), c.kind) << c.text;
    // The same text gives table/1 in the rows above; leaving out quoted words turns it into no
    // kind.
    EXPECT_EQ(kind_at(0, "SECURITY LABEL ON \"table\" t IS 'x'", 3, true), "none");
}

// IF, EXISTS and ONLY are skipped or taken as names depending on what follows: in "DROP TABLE if,
// b" the comma makes if a name. An unknown kind leaves the kind empty, and the names begin right
// after DROP.
TEST(ObjectKindPhrases, DropNamesStartAndKind) {
    const struct {
        const char* text;
        const char* first_name;  // the token at the names start; "" past the end
        const char* kind;
    } cases[] = {
        {"DROP TABLE IF EXISTS a, b", "a", "table"},
        {"DROP TABLE exists", "exists", "table"},
        {"DROP TABLE if, b", "if", "table"},
        {"DROP TABLE IF EXISTS exists;", "exists", "table"},
        {"DROP TABLE IF EXISTS exists CASCADE", "exists", "table"},
        {"DROP TABLE only RESTRICT", "only", "table"},
        {"DROP INDEX CONCURRENTLY IF EXISTS i CASCADE", "i", "index"},
        {"DROP OWNED BY r", "r", "owned"},
        {"DROP USER MAPPING FOR u SERVER s", "u", "user mapping"},
        {"DROP MATERIALIZED VIEW IF EXISTS v", "v", "materialized view"},
        {"drop Materialized View v", "v", "materialized view"},
        {"DROP FOO bar", "foo", ""},
        {"DROP TABLE \"if\"", "if", "table"},
        {"DROP \"table\" t", "table", ""},
        {"DROP TABLE", "", "table"},
        {"DROP", "", ""},
    };
    for (const auto& c : cases) {
        const Statement s = statement_of(c.text);
        const std::size_t start = drop_names_start(s.refs);
        // The start can equal the token count, as for a bare DROP, so it is checked before
        // indexing.
        const std::string first = start < s.refs.size() ? s.refs[start]->text : std::string();
        EXPECT_EQ(first, c.first_name) << c.text;
        // The kind is read from the words before start, without helper words such as FOR, BY or IF
        // EXISTS. In "DROP MATERIALIZED VIEW IF EXISTS v" the name is token 5 and the kind is
        // still materialized view.
        EXPECT_EQ(drop_object_kind(s.refs, start), c.kind) << c.text;
    }
}

}  // namespace
}  // namespace braxwell
