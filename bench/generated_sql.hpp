// The generated SQL both benchmarks format: groups of the statements that
// fill schema and migration scripts, written loosely so that the formatter
// has work to do.
#pragma once

#include <string>
#include <string_view>

namespace brax_bench {

// One group of statements about a table named after `n`, with a comment line
// before it.
inline std::string statement_group(std::string_view tag) {
    const std::string n(tag);
    std::string text = "-- statement group " + n + "\n";
    text += "CREATE TABLE orders_" + n +
            " (id bigint PRIMARY KEY, customer_id int NOT NULL REFERENCES customers (id),\n"
            "   placed_at timestamptz DEFAULT now(), note text);\n";
    text += "SELECT o.id, c.name, sum(l.amount) AS total FROM orders_" + n +
            " o JOIN customers c ON c.id = o.customer_id LEFT JOIN lines l USING (id)\n"
            "  WHERE o.placed_at > now() - interval '7 days' AND c.name LIKE 'A%'\n"
            "  GROUP BY o.id, c.name HAVING sum(l.amount) > 100 ORDER BY total DESC LIMIT 10;\n";
    text += "INSERT INTO audit (table_name, changed_at) VALUES ('orders_" + n + "', now());\n";
    text += "UPDATE orders_" + n + " SET note = 'checked' WHERE id IN (SELECT id FROM flagged);\n";
    text += "CREATE INDEX orders_" + n + "_placed ON orders_" + n + " (placed_at);\n";
    text += "COMMENT ON TABLE orders_" + n + " IS 'Orders of group " + n + "';\n";
    text += "GRANT SELECT ON orders_" + n + " TO reporting;\n\n";
    return text;
}

}  // namespace brax_bench
