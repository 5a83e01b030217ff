/*
 * Hands SQL text to the C layer over libpg_query and brings back C++ values: outcomes, names, flat
 * trees, PL/pgSQL prints, JSON and tokens. Text that goes to C as a terminated string is first
 * checked for a NUL byte and then copied, because a string_view need not end in one. A call's
 * status is then read: memory that ran out becomes std::bad_alloc, and other refusals become an
 * empty or false result or an error text. Tree walks report through static callbacks whose sinks
 * keep an exception until the C frames are gone; parse_tree runs these walks for both parse_bodies
 * and tree_names. Work that may recurse deeply goes through on_large_stack, which moves long texts
 * to a thread with a stack sized to them.
 */
#include "pg/pg_parser.hpp"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "base/sql_space.hpp"
#include "pg/pg_raw.h"
#include "pg_query.h"

namespace braxwell::pg {

// C reads its input up to the first NUL, so text after one would be dropped unseen and a prefix
// judged in place of the whole. The place is a byte offset from 0: in the three bytes a, NUL, b it
// is 1.
std::optional<std::size_t> nul_position(std::string_view text) {
    const auto pos = text.find('\0');
    if (pos == std::string_view::npos) return std::nullopt;
    return pos;
}

namespace {

std::string nul_error(std::size_t pos) {
    return "Invalid statement format: nul byte found in provided data at position: " + std::to_string(pos);
}

// Memory that ran out in the parser is no verdict on the text.
void throw_if_out_of_memory(int status) {
    // Other statuses pass through for the caller to judge. Callers that receive a malloc'd string
    // put it in a unique_ptr before calling this, so that the throw does not lose it.
    if (status == BRAX_PG_OUT_OF_MEMORY) throw std::bad_alloc();
}

// The result of one of libpg_query's calls on an input, made under the error
// handler of pg_raw.c, and released when it goes.
template <typename Result, int (*Call)(const char*, Result*), void (*Release)(Result)>
struct Called {
    Result result{};

    // A syntax error does not throw here: it stays in result.error, which users of the parsed or
    // scanned result must test before they read the data.
    explicit Called(const std::string& input) { throw_if_out_of_memory(Call(input.c_str(), &result)); }
    ~Called() { Release(result); }
    // A copy would hold the same C pointers, and both destructors would release them.
    Called(const Called&) = delete;
    Called& operator=(const Called&) = delete;
};
using PlpgsqlParse = Called<PgQueryPlpgsqlParseResult, brax_pg_query_parse_plpgsql, pg_query_free_plpgsql_parse_result>;
using JsonParse = Called<PgQueryParseResult, brax_pg_query_parse, pg_query_free_parse_result>;
using Scan = Called<PgQueryScanResult, brax_pg_query_scan, pg_query_free_scan_result>;

// Receives the SQL bodies of a parse tree from C: what is thrown is kept for
// after the call, since nothing may be thrown through the parser's frames.
struct BodySink {
    // Not owned: it must outlive the C call. parse_bodies points it at the vector inside its own
    // result.
    std::vector<std::string>* bodies;
    std::exception_ptr failure;

    // A static member, so that its address fits a C function pointer; the sink itself comes back
    // through context.
    static void add(void* context, const char* body) {
        auto* sink = static_cast<BodySink*>(context);
        try {
            // The callback returns nothing and so cannot stop the walk. After a failure the
            // remaining bodies are passed over, and the first exception is the one kept.
            if (!sink->failure) sink->bodies->emplace_back(body);
        } catch (...) {
            sink->failure = std::current_exception();
        }
    }
};

}  // namespace

ParseOutcome parse(std::string_view text, const ParseOptions& options) {
    // The NUL's offset goes both into the message and into error_at, so a caller need not read it
    // out of the text.
    if (const auto nul = nul_position(text)) return {false, nul_error(*nul), *nul};
    const std::string input(text);
    char* message = nullptr;
    // Stays negative when the C side reports no place, and error_at is then left unset. Offset 0
    // is a real place, the first byte.
    int offset = -1;
    const int status = brax_pg_parse_strings(input.c_str(), options.escape_strings ? 1 : 0, &message, &offset);
    // Taken over before the status is looked at, so the message is freed on every way out, the
    // throw included. It was allocated in C, hence std::free and not delete.
    const std::unique_ptr<char, decltype(&std::free)> owned(message, &std::free);
    throw_if_out_of_memory(status);
    if (status == BRAX_PG_OK) return {true, {}};
    ParseOutcome outcome{false, std::string("Invalid statement: ") + (message ? message : "")};
    if (offset >= 0) outcome.error_at = static_cast<std::size_t>(offset);
    return outcome;
}

namespace {

// Receives the names of a parse tree from the C walk, keeping what is thrown
// for after the call as BodySink does.
struct NameSink {
    // Null when the caller asked for no names; parse_tree then passes no name walk to C, so add
    // does not run.
    TreeNames* out;
    // A null filter keeps every name. The filter runs inside the try block below, so it may throw.
    bool (*wanted)(std::string_view);
    std::exception_ptr failure;

    static void add(void* context, int location, const char* name) {
        auto* sink = static_cast<NameSink*>(context);
        const std::string_view n(name);
        try {
            if (!sink->failure && (sink->wanted == nullptr || sink->wanted(n)))
                sink->out->names.push_back(NameAt{location, std::string(n)});
        } catch (...) {
            sink->failure = std::current_exception();
        }
    }
};

// Receives the items of the statements' trees from the C walk, keeping what
// is thrown for after the call as BodySink does. open holds the index of
// each node and list not yet closed.
struct TreeSink {
    ParseTrees* out;
    // Used to size the first reservation when a statement comes with no positive length of its
    // own.
    std::size_t text_size;
    std::vector<std::uint32_t> open;
    std::exception_ptr failure;
    // Points into out->statements, which may move its elements when it grows, so statement sets it
    // afresh for each new tree. No item may come before the first statement.
    StatementTree* tree = nullptr;

    static void statement(void* context, int location, int length) {
        auto* sink = static_cast<TreeSink*>(context);
        try {
            if (sink->failure) return;
            StatementTree& tree = sink->out->statements.emplace_back();
            tree.location = location;
            tree.length = length;
            // A statement has about one value for every four bytes of its
            // text; room for them at once saves growing the array.
            const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : sink->text_size;
            // For a statement of 400 bytes this reserves 400 / 4 + 16 = 116 values. It is an
            // estimate and no limit: a larger tree still grows the array.
            tree.values.reserve(size / 4 + 16);
            sink->tree = &tree;
            // The indexes in open refer to the values of one tree and would point at the wrong
            // entries in the next.
            sink->open.clear();
        } catch (...) {
            sink->failure = std::current_exception();
        }
    }

    static void item(void* context, const BraxTreeItem* item) {
        auto* sink = static_cast<TreeSink*>(context);
        try {
            if (!sink->failure) sink->add(*item);
        } catch (...) {
            sink->failure = std::current_exception();
        }
    }

    // Lays the tree out flat, parents before their children. A node or list is appended when it
    // opens, and its size is filled in when its end arrives, so each end must match an opening
    // still in open.
    void add(const BraxTreeItem& item) {
        StatementTree& tree = *this->tree;
        std::vector<TreeValue>& values = tree.values;
        if (item.kind == BRAX_TREE_END) {
            const std::uint32_t start = open.back();
            open.pop_back();
            // The size counts the value itself and all it holds. A node at index 3 with two plain
            // values at 4 and 5 ends when the array has 6 entries: 6 - 3 = 3, and 3 + 3 = 6 is
            // where the next sibling goes.
            values[start].size = static_cast<std::uint32_t>(values.size() - start);
            return;
        }
        // The reference is good only until values grows again, so nothing else may be appended
        // while it is in use.
        TreeValue& value = values.emplace_back();
        value.field = item.field;
        value.name = item.name;
        switch (item.kind) {
            case BRAX_TREE_NODE:
                value.kind = TreeKind::Node;
                value.bare = item.bare != 0;
                // An index and not a pointer, because the children appended next may move the
                // whole array.
                open.push_back(static_cast<std::uint32_t>(values.size() - 1));
                break;
            case BRAX_TREE_LIST:
                value.kind = TreeKind::List;
                open.push_back(static_cast<std::uint32_t>(values.size() - 1));
                break;
            case BRAX_TREE_STRING:
            case BRAX_TREE_FLOAT:
                value.kind = item.kind == BRAX_TREE_STRING ? TreeKind::String : TreeKind::Float;
                // For strings and floats, number is an offset into the tree's shared strings and
                // must be taken before the append. After "ab" and then "cde", the first has offset
                // 0 and length 2, the second offset 2 and length 3. A float stays text, so no
                // digits are lost.
                value.number = static_cast<std::int64_t>(tree.strings.size());
                value.length = static_cast<std::uint32_t>(item.length);
                tree.strings.append(item.text, item.length);
                break;
            case BRAX_TREE_INTEGER:
                value.kind = TreeKind::Integer;
                value.number = item.number;
                break;
            case BRAX_TREE_BOOL:
                value.kind = TreeKind::Bool;
                value.number = item.number;
                break;
            case BRAX_TREE_ENUM:
                // An enum carries nothing beyond the field and name set above; number is not
                // filled from the item.
                value.kind = TreeKind::Enum;
                break;
            default:
                value.kind = TreeKind::Null;
                break;
        }
    }
};

// Hands the statements and fingerprints of the C walk on to a TreeVisitor.
struct VisitorSink {
    // The context is the caller's TreeVisitor itself, not a sink that keeps exceptions. Its
    // functions are called straight from the C walk and so must not throw.
    static void statement(void* context, int location, int length) {
        auto* visitor = static_cast<TreeVisitor*>(context);
        visitor->statement(visitor->context, location, length);
    }

    static void hashed(void* context, unsigned long long high, unsigned long long low, int language, const char* body,
                       unsigned long length) {
        auto* visitor = static_cast<TreeVisitor*>(context);
        // A plain cast with no mapping, which holds because the static_assert below ties the two
        // sets of numbers together. A null body arrives as an empty view.
        visitor->hash->hashed(visitor->context, high, low, static_cast<HashedBody>(language),
                              body != nullptr ? std::string_view(body, length) : std::string_view());
    }
};

static_assert(BRAX_BODY_SQL == static_cast<int>(HashedBody::Sql) &&
              BRAX_BODY_PLPGSQL == static_cast<int>(HashedBody::Plpgsql));

// Parses the input; bodies, names and trees, when given, are filled from the
// tree, or the visitor follows the walk over it.
bool parse_tree(std::string_view text, BraxBodies* bodies, TreeNames* names, bool (*wanted)(std::string_view),
                ParseTrees* trees, TreeVisitor* visitor = nullptr) {
    // Cleared before the text is judged, so that a refused text, even one with a NUL, does not
    // leave the statements of an earlier call in place.
    if (trees != nullptr) *trees = ParseTrees{};
    if (nul_position(text)) return false;
    const std::string input(text);
    NameSink sink{names, wanted, nullptr};
    BraxNames walk{&sink, &NameSink::add, 0};
    TreeSink tree_sink{trees, text.size(), {}, nullptr};
    BraxTrees tree_walk{&tree_sink, &TreeSink::statement, &TreeSink::item, 0, 0, nullptr};
    BraxTreeHash hash{};
    // A request for trees wins over the visitor, since there is one tree walk per parse. A visitor
    // without a hash gets no walk at all.
    if (trees == nullptr && visitor != nullptr && visitor->hash != nullptr) {
        hash = BraxTreeHash{&VisitorSink::hashed,
                            visitor->hash->keyword_type,
                            visitor->hash->operator_option_key,
                            visitor->hash->type_option,
                            visitor->hash->column_constraint_group,
                            visitor->hash->table_constraint_rank};
        // No item callback is given: in this form the walk reports statements and fingerprints,
        // and the visitor's own functions supply the rules for hashing.
        tree_walk = BraxTrees{visitor, &VisitorSink::statement, nullptr, 0, 0, &hash};
    }
    const int status = brax_pg_parse(input.c_str(), nullptr, bodies, names != nullptr ? &walk : nullptr,
                                     trees != nullptr || tree_walk.hash != nullptr ? &tree_walk : nullptr);
    // The C frames are gone here, so a kept exception may go on. This comes before the status is
    // judged, so a failure in a callback is not mistaken for a verdict on the text.
    if (sink.failure) std::rethrow_exception(sink.failure);
    if (tree_sink.failure) std::rethrow_exception(tree_sink.failure);
    throw_if_out_of_memory(status);
    // The tree walk reports lost memory in a flag of its own, apart from the status of the parse.
    if (tree_walk.out_of_memory) throw std::bad_alloc();
    if (status != BRAX_PG_OK) {
        if (trees != nullptr) trees->statements.clear();
        return false;
    }
    if (trees != nullptr) trees->complete = tree_walk.complete != 0;
    // Without a hash no walk ran for the visitor, so complete becomes false even though the text
    // parses.
    if (trees == nullptr && visitor != nullptr)
        visitor->complete = tree_walk.hash != nullptr && tree_walk.complete != 0;
    if (names != nullptr) {
        // Set only once the text has parsed. tree_names drops the return value, so this flag is
        // how its caller tells a refused text from one without names.
        names->parses = true;
        names->complete = walk.complete != 0;
        std::vector<NameAt>& found = names->names;
        // Ties on location are broken by name so that equal entries end up side by side, which
        // std::unique needs. Entries (7, b), (3, a), (7, b) become (3, a), (7, b).
        std::sort(found.begin(), found.end(), [](const NameAt& a, const NameAt& b) {
            return a.location != b.location ? a.location < b.location : a.name < b.name;
        });
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }
    return true;
}

}  // namespace

WordsHash hash_words(const std::vector<std::uint64_t>& words) {
    // The cast below hands the array over in place, so both integer types must have the same size.
    static_assert(sizeof(unsigned long long) == sizeof(std::uint64_t));
    unsigned long long high = 0;
    unsigned long long low = 0;
    brax_pg_hash_words(reinterpret_cast<const unsigned long long*>(words.data()), words.size(), &high, &low);
    return WordsHash{high, low};
}

namespace {

// The prints as plain data.
PlpgsqlPrints prints_of(const BraxPlpgsqlPrints& prints) {
    PlpgsqlPrints out;
    // Bodies and places are filled in step: entry i of one belongs to entry i of the other.
    out.bodies.reserve(prints.count);
    out.places.reserve(prints.count);
    for (unsigned long i = 0; i < prints.count; ++i) {
        const BraxPlpgsqlPrint& p = prints.prints[i];
        out.bodies.push_back(PlpgsqlPrint{p.low, p.high});
        out.places.push_back(PlpgsqlPlace{p.statement, p.first_text, p.text_count});
    }
    std::size_t size = 0;
    if (prints.text_count > 0) {
        const BraxPlpgsqlText& last = prints.texts[prints.text_count - 1];
        // The C struct gives no total size, so it is derived from the last text, which must
        // therefore lie furthest in the buffer. The extra 1 takes in the byte after it: offset 10
        // and length 5 give 16 bytes.
        size = last.offset + last.length + 1;
    }
    out.text.assign(prints.text != nullptr ? prints.text : "", size);
    out.texts.reserve(prints.text_count);
    for (unsigned long i = 0; i < prints.text_count; ++i) {
        const BraxPlpgsqlText& t = prints.texts[i];
        // The offsets hold for the copy as well, because the buffer was copied from its first
        // byte.
        out.texts.push_back(PlpgsqlText{PlpgsqlPrint{t.low, t.high}, t.mode, t.offset, t.length});
    }
    return out;
}

}  // namespace

std::optional<RoutineBodies> parse_bodies(std::string_view text, const BodiesParse& with) {
    const bool compile_plpgsql = with.compile_plpgsql;
    RoutineBodies result;
    BodySink sink{&result.sql_bodies, nullptr};
    BraxPlpgsqlPrints prints{};
    BraxBodies bodies{.has_plpgsql = 0,
                      .context = &sink,
                      .add_sql_body = &BodySink::add,
                      .compile_plpgsql = compile_plpgsql ? 1 : 0,
                      .plpgsql_compiles = 0,
                      .duplicate_body = 0,
                      .prints = compile_plpgsql ? &prints : nullptr,
                      .prints_complete = 0,
                      .keyword_type = with.visitor != nullptr && with.visitor->hash != nullptr
                                          ? with.visitor->hash->keyword_type
                                          : nullptr};
    // Set up before the parse, so the prints are released on every way out, exceptions included.
    // The struct itself is a local; the deleter is there for what C hangs on it.
    const std::unique_ptr<BraxPlpgsqlPrints, decltype(&brax_pg_free_plpgsql_prints)> owned(
        &prints, &brax_pg_free_plpgsql_prints);
    const bool parses = parse_tree(text, &bodies, with.names, with.wanted, with.trees, with.visitor);
    // Exceptions from names and trees have already left parse_tree; one from storing a body is
    // kept in this sink, which parse_tree does not know.
    if (sink.failure) std::rethrow_exception(sink.failure);
    if (!parses) return std::nullopt;
    // Prints that are not complete are dropped whole and plpgsql_prints stays unset, so a partial
    // set is not taken for the full one.
    if (bodies.prints_complete != 0) result.plpgsql_prints = prints_of(prints);
    result.has_plpgsql = bodies.has_plpgsql != 0;
    result.duplicate_body = bodies.duplicate_body != 0;
    // False may also mean that there was no PL/pgSQL body or that no compile was asked for;
    // has_plpgsql tells the first case.
    result.plpgsql_compiles = result.has_plpgsql && compile_plpgsql && bodies.plpgsql_compiles != 0;
    return result;
}

TreeNames tree_names(std::string_view text, bool (*wanted)(std::string_view name)) {
    TreeNames out;
    parse_tree(text, nullptr, &out, wanted, nullptr);
    return out;
}

namespace {

// libpg_query writes its JSON output recursively, and a long chain of binary
// operators (or deeply nested PL/pgSQL blocks) nests one level per operator:
// some tens of thousands of levels overflow an ordinary thread stack. A level
// takes at least two bytes of SQL and about 130 bytes of stack, so a text of
// n bytes never needs more than n * STACK_PER_BYTE. A short text is parsed
// where it stands, a long one on a thread of its own with a stack of that
// size (reserved address space; only the pages used are touched).
constexpr std::size_t STACK_PER_BYTE = 256;
// By the figures above, 4096 bytes need at most 4096 * 256 bytes, or 1 MiB, of the caller's stack.
// Raising this limit raises what each calling thread must have free.
constexpr std::size_t DIRECT_PARSE_LIMIT = 4096;

// Runs parse(input) on a stack large enough for the input, and throws what
// it throws. When no thread with such a stack can be had, what is missing is
// memory for the stack: std::bad_alloc.
template <typename Result, typename Parse>
Result on_large_stack(const std::string& input, Parse parse) {
    if (input.size() <= DIRECT_PARSE_LIMIT) return parse(input);
    // Lives on the caller's stack and is shared with the thread by pointer. That holds because the
    // function does not return before pthread_join.
    struct Job {
        const std::string* input;
        Parse* parse;
        std::optional<Result> result;
        std::exception_ptr failure;
    } job{&input, &parse, std::nullopt, nullptr};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) throw std::bad_alloc();
    // The added 1 MiB covers what does not grow with the text. For 10,000 bytes the stack is
    // 2,560,000 + 1,048,576 = 3,608,576 bytes.
    const std::size_t stack = input.size() * STACK_PER_BYTE + (std::size_t{1} << 20);
    pthread_t thread;
    const bool started =
        pthread_attr_setstacksize(&attributes, stack) == 0 && pthread_create(
                                                                  &thread, &attributes,
                                                                  [](void* argument) -> void* {
                                                                      auto* j = static_cast<Job*>(argument);
                                                                      try {
                                                                          j->result = (*j->parse)(*j->input);
                                                                      } catch (...) {
                                                                          // An exception that left the thread's function would
                                                                          // end the process, so it is carried over to the
                                                                          // caller in the job.
                                                                          j->failure = std::current_exception();
                                                                      }
                                                                      return nullptr;
                                                                  },
                                                                  &job) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) throw std::bad_alloc();
    // The join also makes the thread's writes visible here, so result and failure need no lock.
    pthread_join(thread, nullptr);
    // Must come before the result is read, which is empty after a failure. Where Result is itself
    // an optional, the outer one says that the job ran and the inner one is its answer.
    if (job.failure) std::rethrow_exception(job.failure);
    return std::move(*job.result);
}

}  // namespace

bool plpgsql_parses(std::string_view text) {
    if (nul_position(text)) return false;
    return on_large_stack<bool>(std::string(text), [](const std::string& input) {
        const int status = brax_pg_plpgsql(input.c_str(), nullptr, nullptr);
        throw_if_out_of_memory(status);
        return status == BRAX_PG_OK;
    });
}

namespace {

// The statement that reads the body: the host, or without one the head of a
// trigger function, then the body between a dollar tag that the body does
// not hold.
std::string statement_around(std::string_view body, std::string_view host) {
    // The number rises until the tag is not found in the body: a body holding $brax_body$ gets
    // $brax_body_2$, and one holding both gets $brax_body_3$.
    std::string tag = "$brax_body$";
    for (int n = 2; body.find(tag) != std::string_view::npos; ++n) tag = "$brax_body_" + std::to_string(n) + "$";
    // The tag is added directly after the host, which must therefore end where the body's literal
    // starts, with a space after a word: "as$" would be read on as part of the name.
    std::string statement(host.empty() ? "create function brax_body() returns trigger language plpgsql as " : host);
    statement += tag;
    statement += body;
    statement += tag;
    return statement;
}

}  // namespace

std::optional<std::string> plpgsql_body_error(std::string_view body, std::string_view host) {
    // The position counts within the body or the host, whichever holds the NUL, and not within the
    // statement built from them.
    if (const auto nul = nul_position(body)) return nul_error(*nul);
    if (const auto nul = nul_position(host)) return nul_error(*nul);
    return on_large_stack<std::optional<std::string>>(
        statement_around(body, host), [](const std::string& input) -> std::optional<std::string> {
            char* message = nullptr;
            const int status = brax_pg_plpgsql(input.c_str(), &message, nullptr);
            const std::unique_ptr<char, decltype(&std::free)> owned(message, &std::free);
            throw_if_out_of_memory(status);
            if (status == BRAX_PG_OK) return std::nullopt;
            // A missing message still yields an engaged optional, so an empty string means refused
            // and nullopt means accepted.
            return std::string(message ? message : "");
        });
}

std::optional<std::string> plpgsql_json(std::string_view text) {
    if (nul_position(text)) return std::nullopt;
    return on_large_stack<std::optional<std::string>>(
        std::string(text), [](const std::string& input) -> std::optional<std::string> {
            char* trees = nullptr;
            const int status = brax_pg_plpgsql(input.c_str(), nullptr, &trees);
            const std::unique_ptr<char, decltype(&std::free)> owned(trees, &std::free);
            throw_if_out_of_memory(status);
            // A refused text and one for which no trees came back look the same to the caller.
            if (status != BRAX_PG_OK || trees == nullptr) return std::nullopt;
            return std::string(trees);
        });
}

static_assert(PLPGSQL_TYPE_NAME == BRAX_PLPGSQL_TYPE_NAME);

std::optional<PlpgsqlPrints> plpgsql_prints(std::string_view text, int (*keyword_type)(const char* name)) {
    if (nul_position(text)) return std::nullopt;
    return on_large_stack<std::optional<PlpgsqlPrints>>(
        std::string(text), [keyword_type](const std::string& input) -> std::optional<PlpgsqlPrints> {
            BraxPlpgsqlPrints prints{};
            const int status = brax_pg_plpgsql_prints(input.c_str(), &prints, keyword_type);
            throw_if_out_of_memory(status);
            if (status != BRAX_PG_OK) return std::nullopt;
            const std::unique_ptr<BraxPlpgsqlPrints, decltype(&brax_pg_free_plpgsql_prints)> owned(
                &prints, &brax_pg_free_plpgsql_prints);
            return prints_of(prints);
        });
}

std::optional<std::string> libpg_query_plpgsql_json(std::string_view text) {
    if (nul_position(text)) return std::nullopt;
    return on_large_stack<std::optional<std::string>>(
        std::string(text), [](const std::string& input) -> std::optional<std::string> {
            // The result is released when parsed goes out of scope, so the JSON is copied into the
            // returned string first.
            const PlpgsqlParse parsed(input);
            if (parsed.result.error != nullptr || parsed.result.plpgsql_funcs == nullptr) return std::nullopt;
            return std::string(parsed.result.plpgsql_funcs);
        });
}

std::optional<std::string> parse_json(std::string_view text) {
    if (nul_position(text)) return std::nullopt;
    return on_large_stack<std::optional<std::string>>(
        std::string(text), [](const std::string& input) -> std::optional<std::string> {
            const JsonParse parsed(input);
            if (parsed.result.error != nullptr || parsed.result.parse_tree == nullptr) return std::nullopt;
            return std::string(parsed.result.parse_tree);
        });
}

std::optional<std::string> declared_type_key(std::string_view text) {
    // A text with a NUL byte is no type PL/pgSQL read: compared byte for
    // byte.
    if (nul_position(text)) return "bytes:" + std::string(text);
    const std::string input(text);
    char* key = nullptr;
    unsigned long length = 0;
    const int status = brax_plpgsql_declared_type_key(input.c_str(), &key, &length);
    const std::unique_ptr<char, decltype(&std::free)> owned(key, &std::free);
    throw_if_out_of_memory(status);
    // A text the scanner refuses (none that a body's compile read) is
    // compared byte for byte.
    if (status != BRAX_PG_OK) return "bytes:" + input;
    // Accepted by the scanner but without a key: the caller gets nullopt, which differs from the
    // byte-for-byte fallback.
    if (key == nullptr) return std::nullopt;
    return std::string(key, length);
}

bool is_declared_type_name(std::string_view text) {
    if (nul_position(text)) return false;
    return on_large_stack<bool>(std::string(text), [](const std::string& input) {
        // Starts as 0, so the answer is no when the call reports a failure without setting it.
        int is_type = 0;
        throw_if_out_of_memory(brax_pg_declared_type(input.c_str(), &is_type));
        return is_type != 0;
    });
}

// The name goes over with its length, so it needs neither a terminator nor a NUL check.
bool is_builtin_type_name(std::string_view name) { return brax_pg_builtin_type(name.data(), name.size()) != 0; }

bool is_xid_system_column(std::string_view name) { return brax_pg_xid_system_column(name.data(), name.size()) != 0; }

std::int32_t keyword_kind(std::string_view word) {
    word = trim_sql_space(word);
    if (word.empty()) return 0;
    // Keywords are ASCII: a word with any other character, or one that the
    // scanner would not read as one identifier, is none.
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool more = (c >= '0' && c <= '9') || c == '$';
        // Digits and $ count from the second character on: a1 passes and 1a gives 0. Bytes outside
        // ASCII match none of the ranges, whether char is signed or not.
        if (!letter && !(i > 0 && more)) return 0;
    }
    const int category = brax_pg_keyword_category(word.data(), word.size());
    // Shifted up by one so that 0 can mean no keyword: category 0 becomes 1, and a negative
    // category becomes 0.
    return category < 0 ? 0 : category + 1;
}

std::vector<std::string_view> keywords() {
    std::vector<std::string_view> words;
    // The list ends at the first null. The views point at the C side's own strings and copy
    // nothing.
    for (int i = 0; const char* word = brax_pg_keyword_at(i); ++i) words.emplace_back(word);
    return words;
}

namespace {

// A minimal reader of the scan result's protobuf encoding.
struct ProtoReader {
    const unsigned char* pos;
    const unsigned char* end;

    // Each byte gives seven bits, lowest first, and its top bit says whether more follow: C8 01 is
    // 72 + (1 << 7) = 200. On false, pos has moved and value may be partial, so the caller must
    // give up.
    bool varint(std::uint64_t& value) {
        value = 0;
        // The shift runs from 0 to 63 in steps of 7, which allows ten bytes. A longer run is
        // refused, and no shift reaches the width of the type.
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos >= end) return false;
            const unsigned char b = *pos++;
            value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }

    // Skips a field of the given wire type.
    bool skip(std::uint64_t wire_type) {
        std::uint64_t n = 0;
        switch (wire_type) {
            case 0:
                return varint(n);
            case 1:
                if (end - pos < 8) return false;
                pos += 8;
                return true;
            case 2:
                // The length is compared with the bytes left before pos moves; adding it first
                // could carry the pointer past the buffer.
                if (!varint(n) || n > static_cast<std::uint64_t>(end - pos)) return false;
                pos += n;
                return true;
            case 5:
                if (end - pos < 4) return false;
                pos += 4;
                return true;
            // Groups and undefined wire types have no length to skip by, so the whole read fails.
            default:
                return false;
        }
    }
};

// Takes the reader by value, so the caller's position does not move. Fields absent from the
// encoding, as proto3 leaves out zeros, keep the values the token came with.
bool read_scan_token(ProtoReader reader, ScanToken& token) {
    while (reader.pos < reader.end) {
        std::uint64_t key = 0;
        if (!reader.varint(key)) return false;
        const std::uint64_t field = key >> 3;
        // The low three bits of the key are the wire type and the rest is the field number: key 32
        // is field 4 with wire type 0.
        const std::uint64_t wire = key & 7;
        if (wire == 0 && (field == 1 || field == 2 || field == 4 || field == 5)) {
            std::uint64_t v = 0;
            if (!reader.varint(v)) return false;
            const auto value = static_cast<std::int32_t>(v);
            switch (field) {
                case 1:
                    token.start = value;
                    break;
                case 2:
                    token.end = value;
                    break;
                case 4:
                    token.token = value;
                    break;
                default:
                    token.keyword_kind = value;
                    break;
            }
        } else if (!reader.skip(wire)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<ScanToken>> scan(std::string_view text) {
    if (nul_position(text)) return std::nullopt;
    const std::string input(text);
    const Scan scanned(input);
    const PgQueryScanResult& result = scanned.result;
    // Filled only when the whole encoding has been read, so a caller never gets part of a token
    // list.
    std::optional<std::vector<ScanToken>> tokens;
    if (result.error == nullptr) {
        const auto* data = reinterpret_cast<const unsigned char*>(result.pbuf.data);
        ProtoReader reader{data, data + result.pbuf.len};
        std::vector<ScanToken> list;
        bool ok = true;
        while (ok && reader.pos < reader.end) {
            std::uint64_t key = 0;
            if (!reader.varint(key)) {
                ok = false;
                break;
            }
            // Tokens are the length-delimited entries of field 2, key 18: 18 >> 3 = 2 and 18 & 7 =
            // 2. Other fields are skipped.
            if ((key >> 3) == 2 && (key & 7) == 2) {
                std::uint64_t len = 0;
                if (!reader.varint(len) || len > static_cast<std::uint64_t>(reader.end - reader.pos)) {
                    ok = false;
                    break;
                }
                ScanToken token;
                // The inner reader ends with this token's bytes, so a damaged token cannot read
                // into the next one.
                ok = read_scan_token(ProtoReader{reader.pos, reader.pos + len}, token);
                reader.pos += len;
                // Added even when the token failed to read; the loop then stops and the list is
                // dropped.
                list.push_back(token);
            } else {
                ok = reader.skip(key & 7);
            }
        }
        if (ok) tokens = std::move(list);
    }
    return tokens;
}

bool scanner_wrap_linked() { return brax_pg_scanner_wrapped() != 0; }

std::optional<ScannerContinuation> scanner_string_continuation(std::string_view text, std::size_t at) {
    // A place equal to the size is allowed: it is the end of the text, where the copy has its
    // terminator.
    if (nul_position(text) || at > text.size()) return std::nullopt;
    const std::string input(text);
    int comments = 0;
    const std::size_t quote = brax_pg_string_continuation(input.c_str(), at, &comments);
    // Place 0 serves as the sign that the string does not go on.
    if (quote == 0) return std::nullopt;
    return ScannerContinuation{quote, comments != 0};
}

}  // namespace braxwell::pg
