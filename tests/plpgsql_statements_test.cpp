/*
 * Formats short PL/pgSQL bodies and compares the complete result, tabs and line breaks included. A
 * body has two outcomes here: it is laid out and `kept` is false, or it comes back as written and
 * `kept` is true because a RoutineBody warning was raised. The tables of accepted statements go
 * through one helper that wraps each fragment in a block, while the tests for declined bodies call
 * format_body themselves, since they expect the opposite outcome. Expected layouts spell a line
 * break as ↵ and a tab as ⇥.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "plpgsql_test_support.hpp"
#include "tab_notation.hpp"

namespace braxwell::plpgsql {
namespace {

using testing::shown;

using Formatted = testing::FormattedBody;
using testing::format_body;

// Each statement inside a block, expected one TAB deep.
void expect_statements(std::string_view label, std::string_view statements, std::string_view expected) {
    // The fragment must bring its own closing semicolon, because only a space and END follow it.
    // The spaces also keep BEGIN and END from fusing with the fragment's first and last words.
    const Formatted result = format_body("BEGIN " + std::string(statements) + " END");
    // A declined body fails here and usually in the text check too. EXPECT rather than ASSERT lets
    // both run, so the unformatted text is printed as well.
    EXPECT_FALSE(result.kept) << label;
    // The wrapper supplies the breaks around the fragment, so an expected value starts with its
    // own tab and ends without a break: "⇥return;" becomes "begin↵⇥return;↵end". An extra blank
    // line or trailing newline fails the comparison.
    EXPECT_EQ(result.text, shown("begin↵" + std::string(expected) + "↵end")) << label;
}

// IF, LOOP and block bodies sit one tab below their header. In a CASE statement, WHEN and THEN sit
// one tab below "case"; the first statement of a branch shares the line with "then" and later ones
// line up under it, so "y := 2" starts at three tabs. A branch without statements leaves the bare
// keyword.
TEST(PlpgsqlStatements, ControlStructures) {
    const struct {
        const char* label;
        const char* input;
        const char* expected;
    } cases[] = {
        {"if chain", "IF true THEN NULL; ELSEIF false THEN RETURN; ELSE EXIT main WHEN true; END IF;",
         "⇥if true then↵⇥⇥null;↵⇥elsif false then↵⇥⇥return;↵⇥else↵⇥⇥exit \"main\" when true;↵⇥end if;"},
        {"if with empty branches", "IF a THEN ELSE END IF;", "⇥if \"a\" then↵⇥else↵⇥end if;"},
        {"and chain", "IF a > 0 AND b > 0 THEN NULL; END IF;", "⇥if \"a\" > 0↵⇥⇥and⇥\"b\" > 0 then↵⇥⇥null;↵⇥end if;"},
        {"elseif after then is a statement word, an assignment after a statement",
         "IF a THEN x := 1; elseif := 2; END IF;", "⇥if \"a\" then↵⇥⇥\"x\" := 1;↵⇥⇥\"elseif\" := 2;↵⇥end if;"},
        {"case with selector", "CASE x WHEN 1 THEN NULL; ELSE RETURN; END CASE;",
         "⇥case \"x\"↵⇥⇥when⇥1↵⇥⇥then⇥null;↵⇥⇥else⇥return;↵⇥end case;"},
        {"searched case, several statements, an empty branch",
         "CASE WHEN a THEN x := 1; y := 2; WHEN b THEN ELSE END CASE;",
         "⇥case↵⇥⇥when⇥\"a\"↵⇥⇥then⇥\"x\" := 1;↵⇥⇥⇥\"y\" := 2;↵⇥⇥when⇥\"b\"↵⇥⇥then↵⇥⇥else↵⇥end case;"},
        {"case expression inside a branch", "CASE WHEN a THEN x := CASE WHEN b THEN 1 END; END CASE;",
         "⇥case↵⇥⇥when⇥\"a\"↵⇥⇥then⇥\"x\" := case↵⇥⇥⇥⇥when⇥\"b\"↵⇥⇥⇥⇥then⇥1↵⇥⇥⇥end;↵⇥end case;"},
        {"loop with label", "LOOP NULL; END LOOP lbl;", "⇥loop↵⇥⇥null;↵⇥end loop \"lbl\";"},
        {"labelled loop", "<<l>> LOOP EXIT l; CONTINUE l WHEN x; END LOOP l;",
         "⇥<<\"l\">>↵⇥loop↵⇥⇥exit \"l\";↵⇥⇥continue \"l\" when \"x\";↵⇥end loop \"l\";"},
        {"while", "WHILE n > 0 LOOP n := n - 1; END LOOP;", "⇥while \"n\" > 0↵⇥loop↵⇥⇥\"n\" := \"n\" - 1;↵⇥end loop;"},
        {"nested block and labelled block", "BEGIN NULL; END; <<b>> BEGIN NULL; END b;",
         "⇥begin↵⇥⇥null;↵⇥end;↵⇥<<\"b\">>↵⇥begin↵⇥⇥null;↵⇥end \"b\";"},
        {"nested declare", "DECLARE y int; BEGIN y := 1; END;", "⇥declare↵⇥⇥\"y\"⇥⇥⇥int4;↵⇥begin↵⇥⇥\"y\" := 1;↵⇥end;"},
    };
    // Each row is a body of its own, so no label or variable carries over, and a failing row does
    // not stop the later ones.
    for (const auto& c : cases) expect_statements(c.label, c.input, c.expected);
}

// NULL after RETURN stays a keyword, while NEW and old become quoted lower-case names. Assignment
// keeps the operator it was written with, ":=" or "=". A plain SELECT after RETURN QUERY gains
// brackets if it had none, but VALUES stays bare.
TEST(PlpgsqlStatements, ReturnTransactionAndAssignment) {
    const struct {
        const char* label;
        const char* input;
        // Adjacent literals join with nothing between them, so a value split over two source lines
        // needs its ↵ at the end of the first piece.
        const char* expected;
    } cases[] = {
        {"return forms", "RETURN; RETURN NULL; RETURN NEW; RETURN old; RETURN \"new\"; RETURN a + 1;",
         "⇥return;↵⇥return null;↵⇥return \"new\";↵⇥return \"old\";↵⇥return \"new\";↵⇥return \"a\" + 1;"},
        {"return next", "RETURN NEXT; RETURN NEXT r;", "⇥return next;↵⇥return next \"r\";"},
        {"return query, bracketed or not", "RETURN QUERY SELECT 1; RETURN QUERY (SELECT a FROM t);",
         "⇥return query (↵⇥⇥select⇥⇥⇥1↵⇥);↵⇥return query (↵⇥⇥select⇥⇥⇥\"a\"↵⇥⇥⇥from⇥⇥\"t\"↵⇥);"},
        {"return query values", "RETURN QUERY VALUES (1);", "⇥return query↵⇥⇥values⇥⇥⇥(1);"},
        // A statement that changes data takes no brackets; a WITH list of
        // its own does not make a SELECT one, nor one of its WITH queries.
        {"return query of a data-modifying statement",
         "RETURN QUERY DELETE FROM t RETURNING *; RETURN QUERY UPDATE t SET a = 1 RETURNING a;",
         "⇥return query↵⇥⇥delete from⇥⇥\"t\"↵⇥⇥⇥returning⇥*;↵"
         "⇥return query↵⇥⇥update⇥⇥⇥\"t\"↵⇥⇥⇥set⇥⇥\"a\" = 1↵⇥⇥⇥returning⇥\"a\";"},
        {"return query with a data-modifying statement",
         "RETURN QUERY WITH d AS (SELECT 1) INSERT INTO t VALUES (2) RETURNING *;",
         "⇥return query↵⇥⇥with \"d\" as (↵⇥⇥⇥select⇥⇥⇥1↵⇥⇥)↵⇥⇥insert into⇥⇥\"t\"↵⇥⇥⇥values⇥⇥(2)↵⇥⇥⇥returning⇥*;"},
        {"return query selecting from a data-modifying WITH query",
         "RETURN QUERY WITH d AS (DELETE FROM t RETURNING a) SELECT a FROM d;",
         "⇥return query (↵⇥⇥with \"d\" as (↵⇥⇥⇥delete from⇥⇥\"t\"↵⇥⇥⇥⇥returning⇥\"a\"↵⇥⇥)↵"
         "⇥⇥select⇥⇥⇥\"a\"↵⇥⇥⇥from⇥⇥\"d\"↵⇥);"},
        {"transaction control", "COMMIT; ROLLBACK; COMMIT AND CHAIN; ROLLBACK AND NO CHAIN;",
         "⇥commit;↵⇥rollback;↵⇥commit and chain;↵⇥rollback and no chain;"},
        {"assignments", "x := 1; y = 2; r.f := 3; a[1] := 4; $1 := 5; NEW.x := 6;",
         "⇥\"x\" := 1;↵⇥\"y\" = 2;↵⇥\"r\".\"f\" := 3;↵⇥\"a\"[1] := 4;↵⇥$1 := 5;↵⇥\"new\".\"x\" := 6;"},
        // Variables named like utility words are assigned to, not run.
        {"utility words as variables", "refresh := 1; comment := 'x'; \"set\" := 2;",
         "⇥\"refresh\" := 1;↵⇥\"comment\" := 'x';↵⇥\"set\" := 2;"},
    };
    for (const auto& c : cases) expect_statements(c.label, c.input, c.expected);
}

// SQL inside a body starts at the block's indent, with its clauses one tab further in. PERFORM is
// laid out like a SELECT list. The ALTER TABLE row also shows normalisation: "int" becomes int4
// and the column's implicit nullability is spelled out as null.
TEST(PlpgsqlStatements, EmbeddedSql) {
    const struct {
        const char* label;
        const char* input;
        const char* expected;
    } cases[] = {
        {"query", "insert into t values (x);", "⇥insert into⇥⇥\"t\"↵⇥⇥values⇥⇥(\"x\");"},
        {"utility statements", "REFRESH MATERIALIZED VIEW mv; ALTER TABLE t ADD COLUMN b int;",
         "⇥refresh materialized view↵⇥⇥⇥⇥\"mv\";↵⇥alter table⇥⇥\"t\"↵⇥⇥add column⇥\"b\"↵⇥⇥⇥⇥⇥int4↵⇥⇥⇥⇥⇥null;"},
        {"perform", "PERFORM f(x);", "⇥perform⇥⇥⇥\"f\" (\"x\");"},
        {"perform over lines", "PERFORM a FROM t WHERE b;", "⇥perform⇥⇥⇥\"a\"↵⇥⇥from⇥⇥\"t\"↵⇥⇥where⇥⇥\"b\";"},
    };
    for (const auto& c : cases) expect_statements(c.label, c.input, c.expected);
}

// Statements the engine does not model keep the whole body as written.
TEST(PlpgsqlStatements, UnmodelledStatementsKeepTheBody) {
    // These are complete bodies, BEGIN and END included. One declined statement is enough to leave
    // its valid neighbours untouched: the NULL inside "END IF y" stays in upper case.
    const char* cases[] = {
        "BEGIN ; END",                            // empty statement
        "BEGIN NULL NULL; END",                   // NULL followed by more
        "BEGIN COMMIT WORK; END",                 // not one of the transaction forms
        "BEGIN RETURN QUERY; END",                // nothing after QUERY
        "BEGIN EXIT a b; END",                    // two label words
        "BEGIN CASE x END CASE; END",             // no WHEN
        "BEGIN CASE WHEN x NULL; END CASE; END",  // WHEN without THEN
        "BEGIN CASE WHEN x THEN NULL; END; END",  // END without CASE
        "BEGIN IF x NULL; END IF; END",           // IF without THEN
        "BEGIN IF x THEN NULL; END IF y; END",    // tokens after END IF
        "BEGIN LOOP NULL; END LOOP a b; END",     // two words after END LOOP
        "BEGIN frobnicate; END",
        // A data-modifying statement in brackets, which PostgreSQL rejects.
        "BEGIN RETURN QUERY (DELETE FROM t RETURNING *); END",
    };
    for (const char* body : cases) {
        const Formatted result = format_body(body);
        // The text check alone would also pass if the body came back unchanged without a warning;
        // this one requires the warning.
        EXPECT_TRUE(result.kept) << body;
        EXPECT_EQ(result.text, body);
    }
}

// Deep nesting is declined, not followed down the stack.
TEST(PlpgsqlStatements, DeepNestingKeepsTheBody) {
    // std::pair deduces const char* from the literals, giving both pairs the same type despite
    // their different lengths, which the braced list needs.
    for (const auto& [open, close] : {std::pair{"BEGIN ", "END; "}, std::pair{"IF true THEN ", "END IF; "}}) {
        std::string body = "BEGIN ";
        // With the outer BEGIN this makes 201 nested blocks, or 200 IFs inside one block. Openers
        // and closers balance, so depth is what gets the body declined. The test does not pin the
        // exact limit, only that 200 is beyond it.
        for (int i = 0; i < 200; ++i) body += open;
        body += "NULL; ";
        for (int i = 0; i < 200; ++i) body += close;
        body += "END";
        const Formatted result = format_body(body);
        // The opener labels the failure, as the body itself runs to thousands of characters.
        EXPECT_TRUE(result.kept) << open;
        EXPECT_EQ(result.text, body);
    }
}

}  // namespace
}  // namespace braxwell::plpgsql
