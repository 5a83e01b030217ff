// Keywords as the names of PL/pgSQL variables and fields, declared types
// that are no type names, and bodies kept as written: each through the
// whole pipeline, meaning check included.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pg/pg_parser.hpp"
#include "pipeline/meaning.hpp"
#include "test_support.hpp"

namespace braxwell {
namespace {

using brax_test::replaced;

bool has_warning(const std::vector<Warning>& warnings, WarningKind kind) {
    for (const Warning& warning : warnings) {
        if (warning.kind == kind) return true;
    }
    return false;
}

// The text between the first dollar tag of a formatted statement and the
// same tag closing it.
std::string between_tags(std::string_view out) {
    const std::size_t open = out.find('$');
    if (open == std::string_view::npos) return "<no tag>";
    const std::size_t open_end = out.find('$', open + 1);
    if (open_end == std::string_view::npos) return "<no tag>";
    const std::string_view tag = out.substr(open, open_end + 1 - open);
    const std::size_t close = out.find(tag, open_end + 1);
    if (close == std::string_view::npos) return "<no closing tag>";
    return std::string(out.substr(open_end + 1, close - open_end - 1));
}

struct Formatted {
    std::string out;
    std::vector<Warning> warnings;
};

Formatted run(const std::string& input, const FormatOptions& options = {}) {
    Formatted result;
    result.out = brax_test::format_or_fail(input, options, &result.warnings);
    return result;
}

TEST(PlpgsqlKeywordNames, KeptBodiesComeOutByteForByte) {
    constexpr std::string_view HEADS[] = {"DO QUOTE", "DO LANGUAGE plpgsql QUOTE",
                                          "CREATE FUNCTION f() RETURNS void LANGUAGE plpgsql AS QUOTE",
                                          "CREATE PROCEDURE p() LANGUAGE plpgsql AS QUOTE"};
    // Bodies that do not compile, or that the engine does not model.
    constexpr std::string_view BODIES[] = {
        " BEGIN PERFORM {{ x }}; END; ",
        "BEGIN NULL END",
        "\n  BEGIN\n    DELETE {{ t }};\n  END;\n\n",
        "DECLARE v int; BEGIN v := {{ d }}; END;;",
        " BEGIN NULL; EXCEPTION WHEN 1 THEN NULL; END;",
        "BEGIN\n  NEW.end := 1;\n  NEW.\"end\" := 2;\nEND;",
    };
    for (const std::string_view head : HEADS) {
        for (const std::string_view body : BODIES) {
            for (const std::string_view quote : {"$$", "$b$"}) {
                for (const bool preserve : {false, true}) {
                    FormatOptions options;
                    options.preserve_body = preserve;
                    const std::string input =
                        replaced(head, "QUOTE", std::string(quote) + std::string(body) + std::string(quote)) + ";";
                    const Formatted result = run(input, options);
                    EXPECT_EQ(between_tags(result.out), body) << input;
                    EXPECT_EQ(has_warning(result.warnings, WarningKind::RoutineBody), !preserve) << input;
                    EXPECT_EQ(run(result.out, options).out, result.out) << input;
                }
            }
        }
    }
    // A body written as a string constant is its text, quotes undone.
    const Formatted literal = run("DO 'BEGIN PERFORM {{ x }} FROM ''t''; END; ';");
    EXPECT_EQ(between_tags(literal.out), "BEGIN PERFORM {{ x }} FROM 't'; END; ");
    // A SQL body the parser rejects, likewise.
    const Formatted sql = run("DO LANGUAGE sql $$ select (1; $$;");
    EXPECT_EQ(between_tags(sql.out), " select (1; ");
    EXPECT_TRUE(has_warning(sql.warnings, WarningKind::RoutineBody));
}

TEST(PlpgsqlKeywordNames, DeclaredVariablesOfAnyUnreservedWordLineUp) {
    constexpr std::string_view NAMES[] = {"on",     "session_user", "current_role", "only",  "user",
                                          "select", "table",        "order",        "limit", "type",
                                          "query",  "alias",        "constant",     "found", "delete"};
    const struct {
        std::string_view declaration;  // NAME stands for the name
        std::string_view laid_out;     // after the name's TABs
    } shapes[] = {
        {"NAME t%ROWTYPE", "\"t\"%rowtype"},
        {"NAME t.c%TYPE", "\"t\".\"c\"%type"},
        {"NAME t % rowtype := NULL", "\"t\"%rowtype := null"},
        {"NAME public.t\n%\nROWTYPE", "\"public\".\"t\"%rowtype"},
        {"NAME CONSTANT int := 1", "constant int4 := 1"},
        {"NAME int NOT NULL DEFAULT 0", "int4 not null default 0"},
        {"NAME record", "record"},
        {"NAME k%TYPE", "\"k\"%type"},
    };
    for (const std::string_view name : NAMES) {
        for (const auto& shape : shapes) {
            const std::string declaration = replaced(shape.declaration, "NAME", name);
            const std::string input = "CREATE FUNCTION f() RETURNS void LANGUAGE plpgsql AS $$ DECLARE k int; " +
                                      declaration + "; BEGIN NULL; END $$;";
            const Formatted result = run(input);
            EXPECT_TRUE(result.warnings.empty()) << declaration << "\n" << result.out;
            const std::string head = "\n\t\"" + std::string(name) + "\"\t";
            const std::size_t line = result.out.find(head);
            ASSERT_NE(line, std::string::npos) << declaration << "\n" << result.out;
            const std::size_t rest = result.out.find_first_not_of('\t', line + head.size());
            EXPECT_EQ(result.out.substr(rest, result.out.find('\n', rest) - rest), std::string(shape.laid_out) + ";")
                << declaration;
            EXPECT_EQ(run(result.out).out, result.out) << declaration;
        }
    }
}

TEST(PlpgsqlKeywordNames, QuotedTypeWordsAreNoTypeReferences) {
    // PL/pgSQL takes TYPE and ROWTYPE after "%" only bare: quoted, the
    // declared type is no reference, and no type name either.
    const struct {
        std::string_view declaration;
        std::string_view laid_out;
    } cases[] = {
        {"r t%\"rowtype\"", "\t\"r\"\t\t\tt%\"rowtype\";"},
        {"r t.c % \"type\" := 1", "\t\"r\"\t\t\tt.c % \"type\" := 1;"},
        {"on t%\"ROWTYPE\"", "\t\"on\"\t\t\tt%\"ROWTYPE\";"},
        {"r t%rowtype", "\t\"r\"\t\t\t\"t\"%rowtype;"},
    };
    for (const auto& c : cases) {
        const std::string input = "DO $$ DECLARE " + std::string(c.declaration) + "; BEGIN NULL; END $$;";
        const Formatted result = run(input);
        EXPECT_TRUE(result.warnings.empty()) << c.declaration << "\n" << result.out;
        EXPECT_NE(result.out.find("\n" + std::string(c.laid_out) + "\n"), std::string::npos) << c.declaration << "\n"
                                                                                             << result.out;
    }
}

TEST(PlpgsqlKeywordNames, TemplateTypesStayAsWritten) {
    constexpr std::string_view TEMPLATES[] = {
        "{{ ref('orders') }}",
        "{{ this }}%ROWTYPE",
        "${schema}.Orders%ROWTYPE",
        "#{rowType}",
        "{{Ref('x')}}",
        "{% if big %}bigint{% else %}int{% endif %}",
        "{{ src('a') }}.\"C\"%TYPE",
    };
    constexpr std::string_view SHAPES[] = {
        "r TEMPLATE;",  "r CONSTANT TEMPLATE := NULL;",        "r TEMPLATE DEFAULT NULL;",
        "on TEMPLATE;", "c CURSOR (a TEMPLATE) FOR SELECT a;",
    };
    for (const bool no_validate : {false, true}) {
        FormatOptions options;
        options.no_validate = no_validate;
        for (const std::string_view type : TEMPLATES) {
            for (const std::string_view shape : SHAPES) {
                const std::string declaration = replaced(shape, "TEMPLATE", type);
                const std::string input = "DO $$\nDECLARE\n  " + declaration + "\n  n int;\nBEGIN\n  n := 1;\nEND $$;";
                const Formatted result = run(input, options);
                EXPECT_TRUE(result.warnings.empty()) << declaration << "\n" << result.out;
                EXPECT_NE(result.out.find(type), std::string::npos) << declaration << "\n" << result.out;
                EXPECT_NE(result.out.find("\"n\" := 1;"), std::string::npos) << declaration << "\n" << result.out;
                EXPECT_EQ(run(result.out, options).out, result.out) << declaration;
            }
        }
    }
}

TEST(PlpgsqlKeywordNames, VariablesNamedByStatementWordsAreAssignedTo) {
    // PL/pgSQL takes a word it does not reserve before "=", ":=" or "[" for
    // the variable assigned to.
    constexpr std::string_view WORDS[] = {"delete",  "insert",   "update", "merge",  "raise",  "return",
                                          "perform", "open",     "close",  "commit", "get",    "call",
                                          "exit",    "continue", "assert", "move",   "import", "type"};
    for (const std::string_view word : WORDS) {
        const std::string w(word);
        const std::string input = "DO $$ DECLARE " + w + " int := 0; a int[]; BEGIN " + w + " := 1; " + w + " = " + w +
                                  " + 1; a[1] := " + w + "; END; $$;";
        const Formatted result = run(input);
        EXPECT_TRUE(result.warnings.empty()) << input << "\n" << result.out;
        EXPECT_NE(result.out.find("\t\"" + w + "\" := 1;\n\t\"" + w + "\" = \"" + w + "\" + 1;"), std::string::npos)
            << input << "\n"
            << result.out;
    }
}

// The statement holds the body between its first "$$" and the next; the
// body comes out formatted when it compiles in its routine, and kept as
// written (with a RoutineBody warning) when it does not: never with a
// warning that formatting would change what it means.
void expect_formatted_or_kept(const std::string& statement, std::string_view label) {
    const std::size_t open = statement.find("$$");
    const std::size_t close = statement.find("$$", open + 2);
    ASSERT_NE(close, std::string::npos) << label;
    const std::string body = statement.substr(open + 2, close - open - 2);
    const std::string host = statement.substr(0, open);
    const bool compiles = !pg::plpgsql_body_error(body, host);

    const Formatted first = run(statement);
    EXPECT_FALSE(has_warning(first.warnings, WarningKind::ChangedMeaning)) << label << "\n" << first.out;
    if (compiles) {
        EXPECT_TRUE(first.warnings.empty()) << label << "\n" << first.out;
        EXPECT_EQ(braxwell::meaning::meaning_difference(statement, first.out), "") << label;
    } else {
        EXPECT_TRUE(has_warning(first.warnings, WarningKind::RoutineBody)) << label << "\n" << first.out;
        EXPECT_EQ(between_tags(first.out), body) << label;
    }
    const Formatted again = run(first.out);
    EXPECT_EQ(again.out, first.out) << label;
}

// Words that PL/pgSQL's scanner reserves: bare after a record's "." they end
// the dotted name there, so PL/pgSQL leaves the field to the SQL text.
constexpr std::string_view PL_RESERVED[] = {
    "all", "begin", "by",   "case", "declare", "else", "end",    "execute", "for", "foreach", "from", "if",
    "in",  "into",  "loop", "not",  "null",    "or",   "strict", "then",    "to",  "using",   "when", "while",
};
// Words that only SQL reserves, or PL/pgSQL keeps as keywords it does not
// reserve: names to PL/pgSQL.
constexpr std::string_view OTHER_KEYWORDS[] = {
    "select", "order", "table", "user", "on", "limit", "type", "query", "alias", "constant", "raise", "return",
};

// A shape of statements in which W stands for a word.
struct Shape {
    std::string_view label;
    std::string_view statements;
};

TEST(PlpgsqlKeywordNames, FieldsNamedByKeywordsInATrigger) {
    // W stands for the field's name.
    const Shape shapes[] = {
        {"assignment target", "NEW.W := 1;"},
        {"target in a row variable", "p.W := 1;"},
        {"operand", "x := NEW.W + r.W;"},
        {"condition", "IF NEW.W < now() THEN x := 1; ELSIF r.W THEN NULL; END IF;"},
        {"loop condition", "WHILE r.W LOOP EXIT WHEN NEW.W; END LOOP;"},
        {"case", "CASE NEW.W WHEN r.W THEN NULL; ELSE NULL; END CASE;"},
        {"into target", "SELECT 1 INTO NEW.W;"},
        {"query operand", "SELECT NEW.W INTO x;"},
        {"return", "RETURN NEW.W;"},
        {"perform", "PERFORM NEW.W, r.W, p.W;"},
        {"raise", "RAISE NOTICE '% %', NEW.W, r.W;"},
        {"execute", "EXECUTE 'select $1' INTO x USING NEW.W;"},
        {"embedded sql", "UPDATE t SET a = NEW.W WHERE t.W = r.W;"},
        {"loop bounds", "FOR i IN r.W..NEW.W LOOP NULL; END LOOP;"},
        {"default in a nested block", "DECLARE y int := NEW.W; BEGIN NULL; END;"},
    };
    std::vector<std::string_view> words(std::begin(PL_RESERVED), std::end(PL_RESERVED));
    words.insert(words.end(), std::begin(OTHER_KEYWORDS), std::end(OTHER_KEYWORDS));
    for (const std::string_view word : words) {
        for (const auto& shape : shapes) {
            const std::string statement =
                "CREATE FUNCTION trg() RETURNS trigger LANGUAGE plpgsql AS $$DECLARE r record; p t%ROWTYPE; x int; "
                "BEGIN " +
                replaced(shape.statements, "W", word) + " RETURN NEW; END$$;";
            expect_formatted_or_kept(statement, std::string(word) + ": " + std::string(shape.label));
        }
    }
}

TEST(PlpgsqlKeywordNames, RecordsNamedByKeywordsWithAFieldTaken) {
    // W stands for the variable's name.
    const Shape shapes[] = {
        {"perform", "PERFORM W.f;"},
        {"operand", "x := W.f + 1;"},
        {"target", "W.f := 1;"},
        {"condition", "IF W.f THEN NULL; END IF;"},
        {"raise", "RAISE NOTICE '%', W.f;"},
        {"query", "SELECT W.f INTO x;"},
        {"into target", "SELECT 1 INTO W.f;"},
        {"three parts", "PERFORM W.f.g;"},
        {"all fields", "PERFORM W.*;"},
    };
    std::vector<std::string_view> words(std::begin(PL_RESERVED), std::end(PL_RESERVED));
    for (const std::string_view word : {"and", "array", "column", "default", "is", "table", "type", "query"}) {
        words.push_back(word);
    }
    for (const std::string_view word : words) {
        for (const std::string_view type : {"record", "t%ROWTYPE"}) {
            for (const auto& shape : shapes) {
                const std::string statement = "DO $$DECLARE \"" + std::string(word) + "\" " + std::string(type) +
                                              "; x int; BEGIN " + replaced(shape.statements, "W", word) + " END$$;";
                expect_formatted_or_kept(statement,
                                         std::string(word) + " " + std::string(type) + ": " + std::string(shape.label));
            }
        }
    }
}

}  // namespace
}  // namespace braxwell

namespace braxwell {
namespace {

// A body the compile refuses as written, whose layout would compile (a word
// the compile reserves, quoted into a name), reads otherwise once laid out:
// it is kept byte for byte, with the warning that names the body, and the
// rest of the statement is laid out; with or without validation.
TEST(PlpgsqlKeywordNames, BodiesRefusedAsWrittenAreKept) {
    constexpr std::string_view BODIES[] = {
        " BEGIN FOR when IN 1..2 LOOP NULL; END LOOP; END ",
        " BEGIN FOR table IN 1..2 LOOP NULL; END LOOP; END ",
        " DECLARE next CURSOR FOR SELECT 1; x int; BEGIN OPEN next; FETCH next INTO x; END ",
        " DECLARE check ALIAS FOR $1; BEGIN RETURN check; END ",
        " DECLARE inner int := 1; BEGIN RETURN inner; END ",
        " DECLARE x int := check; BEGIN RETURN x; END ",
    };
    for (const std::string_view body : BODIES) {
        for (const std::string_view head : {"DO $$", "CREATE FUNCTION f(a int) RETURNS int LANGUAGE plpgsql AS $$"}) {
            for (const bool validate : {true, false}) {
                FormatOptions options;
                options.no_validate = !validate;
                const std::string input = std::string(head) + std::string(body) + "$$;";
                const Formatted result = run(input, options);
                EXPECT_EQ(between_tags(result.out), body) << input;
                ASSERT_EQ(result.warnings.size(), 1U) << input;
                EXPECT_EQ(result.warnings[0].kind, WarningKind::RoutineBody) << input;
                EXPECT_TRUE(result.out.starts_with(head.starts_with("DO") ? "do " : "create function")) << input;
                EXPECT_EQ(run(result.out, options).out, result.out) << input;
            }
        }
    }
}

// CHECK is a word the tokenizer reads as a name: declared, it is quoted like
// any name; as a declared type (which PostgreSQL refuses) it stays as
// written, and is no type name the check could take it for.
TEST(PlpgsqlKeywordNames, CheckAsADeclaredNameOrType) {
    const struct {
        std::string_view declaration;
        std::string_view laid_out;
    } cases[] = {
        {"check CONSTANT int NOT NULL := 1", "\"check\"\t\t\tconstant int4 not null := 1;"},
        {"check int", "\"check\"\t\t\tint4;"},
        {"check t%ROWTYPE", "\"check\"\t\t\t\"t\"%rowtype;"},
        {"x check", "\"x\"\t\t\tcheck;"},
    };
    for (const auto& c : cases) {
        const std::string input = "DO $$ DECLARE " + std::string(c.declaration) + "; BEGIN NULL; END $$;";
        const Formatted result = run(input);
        EXPECT_TRUE(result.warnings.empty()) << input;
        EXPECT_NE(result.out.find("\n\t" + std::string(c.laid_out) + "\n"), std::string::npos) << input << "\n"
                                                                                               << result.out;
        EXPECT_EQ(run(result.out).out, result.out) << input;
    }
}

}  // namespace
}  // namespace braxwell

namespace braxwell {
namespace {

// PL/pgSQL takes no INTO right after INSERT or MERGE for its own, even where
// the word is a column's name: such a SELECT is a SELECT INTO of a new
// table, which the layout, quoting the name, would turn into an assignment.
// The body is kept as written, with the warning that names it.
TEST(PlpgsqlKeywordNames, NamesBeforeIntoKeepTheBody) {
    constexpr std::string_view STATEMENTS[] = {
        "SELECT insert INTO x FROM t;",          "SELECT merge INTO x FROM t;",
        "SELECT a, insert INTO x FROM t;",       "SELECT a, merge\n  INTO STRICT x FROM t;",
        "SELECT DISTINCT insert INTO x FROM t;",
    };
    for (const std::string_view statement : STATEMENTS) {
        const std::string body = " DECLARE x int; BEGIN " + std::string(statement) + " END ";
        const Formatted result = run("DO $$" + body + "$$;");
        EXPECT_EQ(between_tags(result.out), body) << statement;
        ASSERT_EQ(result.warnings.size(), 1U) << statement;
        EXPECT_EQ(result.warnings[0].kind, WarningKind::RoutineBody) << statement;
    }
    // INSERT INTO and MERGE INTO as statements are laid out, after a WITH
    // clause too.
    const Formatted verbs =
        run("DO $$ BEGIN INSERT INTO t VALUES (1); MERGE INTO t USING s ON true "
            "WHEN MATCHED THEN DELETE; WITH c AS (SELECT 1) INSERT INTO t SELECT * FROM c; "
            "WITH c AS (SELECT 1) MERGE INTO t USING c ON true WHEN MATCHED THEN DELETE; "
            "SELECT DISTINCT insert FROM t; END $$;");
    EXPECT_TRUE(verbs.warnings.empty());
    EXPECT_NE(verbs.out.find("	insert into		\"t\""), std::string::npos) << verbs.out;
}

}  // namespace
}  // namespace braxwell
