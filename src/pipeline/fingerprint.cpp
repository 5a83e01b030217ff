#include "pipeline/fingerprint.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <utility>

#include "pipeline/fingerprint_parts.hpp"
#include "pipeline/meaning.hpp"

namespace braxwell::meaning {

namespace {

using namespace fingerprint_parts;

struct FingerprintWalk {
    Fingerprints* out;
    std::vector<Frame> frames;
    std::vector<Facts> facts;
    std::vector<Closed> children;
    std::vector<Closed> hoisted;
    FingerprintNames* names = nullptr;
    // The names of a walk whose caller keeps none, made when the walk
    // first gives items (most statements are hashed by the parse's walk).
    std::unique_ptr<FingerprintNames> own_names{};
    std::exception_ptr failure{};

    struct NameEntry {
        Fingerprint seed;
        Name tag;
    };

    // A name of the walk is a constant string of the program: one pointer
    // for one name, whose hash is worked out once.
    NameEntry name(const char* pointer) {
        if (names == nullptr) {
            own_names = std::make_unique<FingerprintNames>();
            names = own_names.get();
        }
        const auto bits = reinterpret_cast<std::uintptr_t>(pointer);
        FingerprintNames::Entry& entry = names->entries[((bits >> 3) ^ (bits >> 15)) % names->entries.size()];
        if (entry.pointer != pointer) {
            const std::string_view text = pointer != nullptr ? std::string_view(pointer) : std::string_view();
            entry = FingerprintNames::Entry{pointer, seed_of(text), static_cast<std::uint8_t>(classify(text))};
        }
        return NameEntry{entry.seed, static_cast<Name>(entry.tag)};
    }

    static void statement(void* context, std::int32_t location, std::int32_t length) {
        auto* walk = static_cast<FingerprintWalk*>(context);
        try {
            if (walk->failure) return;
            StatementFingerprint& s = walk->out->statements.emplace_back();
            s.location = location;
            s.length = length;
        } catch (...) {
            walk->failure = std::current_exception();
        }
        walk->frames.clear();
        walk->facts.clear();
        walk->children.clear();
        walk->hoisted.clear();
    }

    // A statement that the parse's walk hashed itself.
    static void hashed(void* context, std::uint64_t high, std::uint64_t low, pg::HashedBody language,
                       std::string_view body) {
        auto* walk = static_cast<FingerprintWalk*>(context);
        if (walk->failure || walk->out->statements.empty()) return;
        try {
            StatementFingerprint& s = walk->out->statements.back();
            s.tree = Fingerprint{high, low};
            s.language = language == pg::HashedBody::Sql       ? BodyLanguage::Sql
                         : language == pg::HashedBody::Plpgsql ? BodyLanguage::Plpgsql
                                                               : BodyLanguage::None;
            if (s.language != BodyLanguage::None) s.body = std::string(body);
        } catch (...) {
            walk->failure = std::current_exception();
        }
    }

    // What the walk that hashes asks of a node type: the rules of this
    // walk that it does not apply itself send the statement here.
    static int rule_of(const char* type_name) {
        switch (classify(type_name)) {
            case Name::OptionsByName:
                return static_cast<int>(pg::TreeRule::OptionsByName);
            case Name::MultisetOptions:
                return static_cast<int>(pg::TreeRule::OptionsSet);
            case Name::MultisetParams:
                return static_cast<int>(pg::TreeRule::ParamsSet);
            default:
                return static_cast<int>(pg::TreeRule::None);
        }
    }

    static const char* option_key(const char* name, unsigned long* length) {
        const std::string_view key = operator_option_key(std::string_view(name, *length));
        *length = key.size();
        return key.data();
    }

    static int constraint_group(const char* contype) { return column_constraint_group_of(contype); }
    static int constraint_rank(const char* contype) { return table_constraint_rank_of(contype); }

    static void item(void* context, const pg::TreeItem& item) {
        auto* walk = static_cast<FingerprintWalk*>(context);
        // The walk gives the items of a statement only after its statement().
        if (walk->failure || walk->out->statements.empty()) return;
        try {
            walk->take(item);
        } catch (...) {
            walk->failure = std::current_exception();
        }
    }

    Facts* facts_of(Frame& frame) { return frame.facts >= 0 ? &facts[static_cast<std::size_t>(frame.facts)] : nullptr; }

    void take(const pg::TreeItem& item) {
        if (item.end) {
            close();
            return;
        }
        if (item.kind == pg::TreeKind::Node || item.kind == pg::TreeKind::List) {
            open(item);
            return;
        }
        if (frames.empty()) return;
        Frame& top = frames.back();
        const NameEntry field = name(item.field);
        std::uint64_t raw = static_cast<std::uint64_t>(item.number);
        if (item.kind == pg::TreeKind::String || item.kind == pg::TreeKind::Float) {
            raw = text_hash(item.text);
        } else if (item.kind == pg::TreeKind::Enum) {
            const std::string_view value = item.name != nullptr ? std::string_view(item.name) : std::string_view();
            // The mode IN is what no mode says where a routine is defined
            // (a routine named by its arguments keeps it here: a
            // procedure's IN counts).
            if (field.tag == Name::Mode && top.tag == Name::FunctionParameter && (top.flags & SKIP_NAME) == 0 &&
                value == "FUNC_PARAM_IN") {
                raw = seed_of("FUNC_PARAM_DEFAULT").high;
            } else {
                raw = name(item.name).seed.high;
            }
            if (Facts* f = facts_of(top); f != nullptr && (field.tag == Name::Contype || field.tag == Name::Kind)) {
                f->arg_text = value;
            }
        }
        if (item.kind == pg::TreeKind::String) {
            switch (field.tag) {
                case Name::Sval:
                case Name::Defname:
                case Name::Conname:
                case Name::Colname:
                    top.has_text = true;
                    top.text = item.text;
                    break;
                case Name::ParamName:
                    // ObjectWithArgs names a routine by its argument types.
                    if ((top.flags & SKIP_NAME) != 0) return;
                    break;
                default:
                    break;
            }
        } else if (item.kind == pg::TreeKind::Bool) {
            if (Facts* f = facts_of(top)) {
                if (field.tag == Name::Deferrable) f->deferrable = true;
                if (field.tag == Name::Initdeferred) f->initdeferred = true;
                if (field.tag == Name::IsProcedure) f->is_procedure = true;
            }
        }
        const Fingerprint value = scalar(item.kind, raw);
        if ((top.flags & LIST) != 0) {
            top.acc = seq(top.acc, value);
            top.multiset = add(top.multiset, multiset_element(value));
            ++top.count;
        } else {
            top.acc = add(top.acc, term(field.seed, value));
        }
    }

    void open(const pg::TreeItem& item) {
        Frame frame;
        const NameEntry field = name(item.field);
        frame.field = field.tag;
        frame.field_seed = field.seed;
        if (item.kind == pg::TreeKind::List) {
            frame.flags = LIST;
            frame.acc = list_start();
            if (!frames.empty()) {
                const Frame& parent = frames.back();
                const Facts* pf = parent.facts >= 0 ? &facts[static_cast<std::size_t>(parent.facts)] : nullptr;
                if (parent.tag == Name::TypeName && field.tag == Name::Names) frame.flags |= TYPE_NAMES | KEEP_CHILDREN;
                if (is_multiset(parent, pf, field.tag)) frame.flags |= MULTISET;
                if (is_kept(parent, field.tag)) frame.flags |= KEEP_CHILDREN;
                if (parent.tag == Name::CreateStmt && field.tag == Name::TableElts) {
                    frame.hoisted_begin = static_cast<std::uint32_t>(hoisted.size());
                }
            }
            frame.children_begin = static_cast<std::uint32_t>(children.size());
        } else {
            const NameEntry type = name(item.name);
            frame.tag = type.tag;
            frame.name_seed = type.seed;
            if (item.bare) frame.flags |= BARE;
            if (type.tag == Name::FunctionParameter && frames.size() >= 2 && frames.back().field == Name::Objfuncargs &&
                frames[frames.size() - 2].tag == Name::ObjectWithArgs) {
                frame.flags |= SKIP_NAME;
            }
            if (has_facts(type.tag)) {
                frame.facts = static_cast<std::int32_t>(facts.size());
                facts.emplace_back();
            }
        }
        frames.push_back(frame);
    }

    static bool is_multiset(const Frame& parent, const Facts* pf, Name field) {
        switch (parent.tag) {
            case Name::MultisetOptions:
                return field == Name::Options;
            case Name::MultisetParams:
                return field == Name::Params;
            case Name::Constraint:
                // An identity column's sequence options.
                return field == Name::Options && pf != nullptr && pf->arg_text == "CONSTR_IDENTITY";
            case Name::DefineStmt:
                return field == Name::Definition && pf != nullptr &&
                       (pf->arg_text.starts_with("OBJECT_TS") || pf->arg_text == "OBJECT_TYPE" ||
                        pf->arg_text == "OBJECT_COLLATION");
            default:
                return false;
        }
    }

    static bool is_kept(const Frame& parent, Name field) {
        switch (parent.tag) {
            case Name::CreateStmt:
                return field == Name::TableElts;
            case Name::ColumnDef:
                return field == Name::Constraints;
            case Name::CreateFunctionStmt:
            case Name::OptionsByName:
                return field == Name::Options;
            case Name::DoStmt:
                return field == Name::Args;
            case Name::DefineStmt:
                return field == Name::Definition;
            default:
                return false;
        }
    }

    void close() {
        if (frames.empty()) return;
        const Frame frame = frames.back();
        frames.pop_back();
        Done done;
        done.tag = frame.tag;
        done.field = frame.field;
        done.field_seed = frame.field_seed;
        done.list = (frame.flags & LIST) != 0;
        done.count = frame.count;
        done.has_text = frame.has_text;
        done.text = frame.text;
        Facts* own = frame.facts >= 0 ? &facts[static_cast<std::size_t>(frame.facts)] : nullptr;
        done.facts = own;
        if (done.list) {
            done.hash = close_list(frame, done);
            children.resize(frame.children_begin);
        } else {
            Fingerprint members = frame.acc;
            if (own != nullptr && frame.tag == Name::ColumnDef && !own->has_constraints && is_serial(*own)) {
                // A serial column is NOT NULL, written or not.
                members = add(members, term("constraints", list_hash({not_null_constraint()})));
            }
            if (own != nullptr) own->members = members;
            done.hash = node_hash(frame.name_seed, (frame.flags & BARE) != 0, members);
        }
        if (frames.empty()) {
            out->statements.back().tree = done.hash;
        } else {
            absorb(frames.back(), done);
        }
        if (own != nullptr) facts.pop_back();
    }

    Fingerprint close_list(const Frame& frame, Done& closed) {
        std::span<Closed> c(children.data() + frame.children_begin, children.size() - frame.children_begin);
        if (frame.count == 1 && frame.has_text) {
            closed.has_text = true;
            closed.text = frame.text;
        }
        if ((frame.flags & TYPE_NAMES) != 0) {
            closed.names = frame.count;
            if (!c.empty()) closed.last_name = c.back().text;
            // pg_catalog.int4 (what integer parses to) is int4.
            if (c.size() == 2 && c[0].has_text && c[0].text == "pg_catalog" && c[1].has_text &&
                is_keyword_type_name(c[1].text)) {
                return list_hash({c[1].hash});
            }
            return list_end(frame.acc);
        }
        if ((frame.flags & MULTISET) != 0) return multiset_end(frame.multiset);
        if ((frame.flags & KEEP_CHILDREN) == 0 || frames.empty()) return list_end(frame.acc);
        const Frame& parent = frames.back();
        switch (parent.tag) {
            case Name::ColumnDef:
                return column_constraints(c, closed);
            case Name::CreateStmt:
                return table_elements(c, frame.hoisted_begin);
            case Name::CreateFunctionStmt: {
                const Facts* pf = parent.facts >= 0 ? &facts[static_cast<std::size_t>(parent.facts)] : nullptr;
                return routine_options(c, pf != nullptr && pf->is_procedure);
            }
            case Name::DoStmt:
                return do_arguments(c);
            case Name::DefineStmt: {
                const Facts* pf = parent.facts >= 0 ? &facts[static_cast<std::size_t>(parent.facts)] : nullptr;
                if (pf == nullptr || (pf->arg_text != "OBJECT_OPERATOR" && pf->arg_text != "OBJECT_AGGREGATE")) {
                    return list_end(frame.acc);
                }
                return sorted_by_name(c, [](const Closed& e) { return operator_option_key(def_name(e)); });
            }
            case Name::OptionsByName:
                return sorted_by_name(c, [](const Closed& e) { return def_name(e); });
            default:
                return list_end(frame.acc);
        }
    }

    // What a closed child tells its parent.
    void absorb(Frame& parent, const Done& child) {
        if ((parent.flags & LIST) != 0) {
            parent.acc = seq(parent.acc, child.hash);
            parent.multiset = add(parent.multiset, multiset_element(child.hash));
            if (++parent.count == 1 && child.has_text) {
                parent.has_text = true;
                parent.text = child.text;
            }
            if ((parent.flags & KEEP_CHILDREN) != 0) {
                Closed& kept = children.emplace_back();
                kept.hash = child.hash;
                kept.tag = child.tag;
                kept.has_text = child.has_text;
                kept.text = child.text;
                if (child.facts != nullptr) kept.facts = *child.facts;
                kept.facts.hoisted_begin = child.hoisted_begin;
                kept.facts.hoisted_end = child.hoisted_end;
                if (child.tag == Name::ColumnDef && child.facts != nullptr) {
                    kept.facts.hoisted_begin = child.facts->hoisted_begin;
                    kept.facts.hoisted_end = child.facts->hoisted_end;
                }
            }
            return;
        }
        if (parent.facts >= 0) {
            Facts* p = &facts[static_cast<std::size_t>(parent.facts)];
            const Facts* c = child.facts;
            switch (parent.tag) {
                case Name::DefElem:
                    if (child.field == Name::Arg) {
                        p->has_arg = true;
                        p->arg = child.hash;
                        p->arg_string = child.has_text && (child.tag == Name::String ||
                                                           (child.tag == Name::ListNode && child.count == 1));
                        p->arg_text = child.text;
                    }
                    break;
                case Name::ListNode:
                    if (child.field == Name::Items) {
                        parent.count = child.count;
                        parent.has_text = child.count == 1 && child.has_text;
                        parent.text = child.text;
                    }
                    break;
                case Name::TypeName:
                    if (child.field == Name::Names) {
                        p->names = child.names;
                        p->last_name = child.last_name;
                    }
                    if (child.field == Name::Typmods) p->typmods = true;
                    if (child.field == Name::ArrayBounds) p->array_bounds = true;
                    break;
                case Name::TypeCast:
                    if (child.field == Name::Arg) {
                        p->has_arg = true;
                        p->literal_cast = child.tag == Name::AConst && c != nullptr && c->has_text;
                        p->cast_arg = child.hash;
                    }
                    if (child.field == Name::TypeNameMember) p->cast_type = child.hash;
                    break;
                case Name::AConst:
                    if (child.field == Name::Sval) p->has_text = true;
                    break;
                case Name::Constraint:
                    if (child.field == Name::RawExpr) {
                        p->has_arg = true;
                        p->arg = child.hash;
                        p->literal_cast = child.tag == Name::TypeCast && c != nullptr && c->literal_cast;
                        if (c != nullptr) {
                            p->cast_arg = c->cast_arg;
                            p->cast_type = c->cast_type;
                        }
                    }
                    break;
                case Name::ColumnDef:
                    if (child.field == Name::TypeNameMember && c != nullptr) {
                        p->has_type = true;
                        p->type_hash = child.hash;
                        p->names = c->names;
                        p->last_name = c->last_name;
                        p->typmods = c->typmods;
                        p->array_bounds = c->array_bounds;
                    }
                    if (child.field == Name::Constraints) {
                        p->has_constraints = true;
                        p->hoisted_begin = child.hoisted_begin;
                        p->hoisted_end = child.hoisted_end;
                        // Constraints that all went to the table leave none.
                        if (child.count == 0) return;
                    }
                    break;
                default:
                    break;
            }
        }
        parent.acc = add(parent.acc, term(child.field_seed, child.hash));
    }

    // A column's constraints as meaning.cpp's hoist_column_constraints
    // leaves them: PRIMARY KEY, UNIQUE, CHECK and REFERENCES taken to the
    // table (on the column of ADD COLUMN, after the others), an unnamed NULL
    // dropped unless the column refuses it, NOT NULL stated where implied, a
    // DEFAULT's cast to the column's type dropped, in the formatter's order.
    // closed.count says how many stay (none: no member).
    Fingerprint column_constraints(std::span<Closed> items, Done& closed) {
        const Frame& column_frame = frames.back();
        const Facts& column = facts[static_cast<std::size_t>(column_frame.facts)];
        const std::string_view colname = column_frame.has_text ? column_frame.text : std::string_view();
        std::vector<Closed> kept;
        const auto hoisted_begin = static_cast<std::uint32_t>(hoisted.size());
        bool not_null = false;
        bool implies_not_null = is_serial(column);
        bool null_refused = implies_not_null;
        for (const Closed& item : items) {
            null_refused = null_refused || contype(item) == "CONSTR_NOTNULL" || contype(item) == "CONSTR_IDENTITY";
        }
        const Fingerprint yes = scalar(pg::TreeKind::Bool, 1);
        for (std::size_t i = 0; i < items.size(); ++i) {
            Closed item = items[i];
            if (item.tag != Name::Constraint) {
                kept.push_back(item);
                continue;
            }
            const std::string_view type = contype(item);
            Facts& f = item.facts;
            if (type == "CONSTR_PRIMARY" || type == "CONSTR_UNIQUE" || type == "CONSTR_CHECK" ||
                type == "CONSTR_FOREIGN") {
                if (type == "CONSTR_PRIMARY") implies_not_null = true;
                if (type == "CONSTR_PRIMARY" || type == "CONSTR_UNIQUE") {
                    f.members = add(f.members, term("keys", list_hash({string_node(colname)})));
                } else if (type == "CONSTR_FOREIGN") {
                    f.members = add(f.members, term("fk_attrs", list_hash({string_node(colname)})));
                }
                while (i + 1 < items.size() && contype(items[i + 1]).starts_with("CONSTR_ATTR_")) {
                    const std::string_view attribute = contype(items[++i]);
                    const bool deferred = attribute == "CONSTR_ATTR_DEFERRED";
                    if ((attribute == "CONSTR_ATTR_DEFERRABLE" || deferred) && !f.deferrable) {
                        f.deferrable = true;
                        f.members = add(f.members, term("deferrable", yes));
                    }
                    if (deferred && !f.initdeferred) {
                        f.initdeferred = true;
                        f.members = add(f.members, term("initdeferred", yes));
                    }
                }
                item.hash = node_hash("Constraint", f.members);
                hoisted.push_back(item);
                continue;
            }
            if (type == "CONSTR_NULL" && !item.has_text && !null_refused) continue;
            if (type == "CONSTR_NOTNULL") not_null = true;
            if (type == "CONSTR_IDENTITY") implies_not_null = true;
            if (type == "CONSTR_DEFAULT" && f.has_arg && f.literal_cast && column.has_type &&
                (!column.typmods || column.last_name == "interval") && f.cast_type == column.type_hash) {
                f.members = add(sub(f.members, term("raw_expr", f.arg)), term("raw_expr", f.cast_arg));
                item.hash = node_hash("Constraint", f.members);
            }
            kept.push_back(item);
        }
        if (implies_not_null && !not_null) {
            Closed added;
            added.tag = Name::Constraint;
            added.facts.arg_text = "CONSTR_NOTNULL";
            added.hash = not_null_constraint();
            kept.push_back(added);
        }
        std::ranges::stable_sort(kept, [](const Closed& a, const Closed& b) {
            const int x = a.tag == Name::Constraint ? column_constraint_group_of(contype(a)) : 3;
            const int y = b.tag == Name::Constraint ? column_constraint_group_of(contype(b)) : 3;
            return x < y;
        });
        if (frames.size() >= 2 && frames[frames.size() - 2].tag == Name::AlterTableCmd) {
            // ADD COLUMN keeps them on the column, after the others.
            for (std::size_t h = hoisted_begin; h < hoisted.size(); ++h) kept.push_back(hoisted[h]);
            hoisted.resize(hoisted_begin);
        }
        closed.count = static_cast<std::uint32_t>(kept.size());
        closed.hoisted_begin = hoisted_begin;
        closed.hoisted_end = static_cast<std::uint32_t>(hoisted.size());
        Fingerprint h = list_start();
        for (const Closed& k : kept) h = seq(h, k.hash);
        return list_end(h);
    }

    // CREATE TABLE's elements as meaning.cpp's canonical_table_elements puts
    // them: the columns and other elements in order, then the table
    // constraints with the hoisted ones at their column's place, by kind,
    // the named ones of a kind by name first.
    Fingerprint table_elements(std::span<Closed> elements, std::uint32_t hoisted_begin) {
        Fingerprint h = list_start();
        std::vector<const Closed*> constraints;
        for (const Closed& element : elements) {
            if (element.tag == Name::ColumnDef) {
                for (std::uint32_t k = element.facts.hoisted_begin; k < element.facts.hoisted_end; ++k) {
                    constraints.push_back(&hoisted[k]);
                }
                h = seq(h, element.hash);
            } else if (element.tag == Name::Constraint) {
                constraints.push_back(&element);
            } else {
                h = seq(h, element.hash);
            }
        }
        std::ranges::stable_sort(constraints, [](const Closed* a, const Closed* b) {
            const int rank_a = table_constraint_rank_of(contype(*a));
            const int rank_b = table_constraint_rank_of(contype(*b));
            if (rank_a != rank_b) return rank_a < rank_b;
            if (a->has_text != b->has_text) return a->has_text;
            return a->has_text && a->text < b->text;
        });
        for (const Closed* c : constraints) h = seq(h, c->hash);
        hoisted.resize(hoisted_begin);
        return list_end(h);
    }

    // The body of a routine in SQL or PL/pgSQL (or DO) stands as BODY_TAG in
    // its DefElem, and is kept with the statement's fingerprint.
    Fingerprint body_left_out(const Closed& element, BodyLanguage language) {
        StatementFingerprint& s = out->statements.back();
        if (s.language != BodyLanguage::None) return element.hash;
        s.language = language;
        s.body = std::string(element.facts.arg_text);
        const Fingerprint members =
            add(sub(element.facts.members, term("arg", element.facts.arg)), term("arg", of64(BODY_TAG)));
        return node_hash("DefElem", members);
    }

    // CREATE FUNCTION's options as canonical_create_function has them: the
    // defaults written out, sorted stably by name, the body compared on its
    // own.
    Fingerprint routine_options(std::span<Closed> given, bool is_procedure) {
        std::vector<Closed> options(given.begin(), given.end());
        std::string_view language = "sql";
        for (const Closed& o : options) {
            if (def_name(o) == "language" && o.facts.arg_string) language = o.facts.arg_text;
        }
        for (Closed& o : options) {
            if (def_name(o) == "as" && o.facts.arg_string && (language == "sql" || language == "plpgsql")) {
                o.hash = body_left_out(o, language == "sql" ? BodyLanguage::Sql : BodyLanguage::Plpgsql);
            }
        }
        const auto add_default = [&](std::string_view option, Fingerprint arg) {
            if (std::ranges::any_of(options, [&](const Closed& o) { return def_name(o) == option; })) return;
            Closed d;
            d.tag = Name::DefElem;
            d.has_text = true;
            d.text = option;
            d.hash = def_elem(option, arg);
            options.push_back(d);
        };
        if (!is_procedure) {
            add_default("volatility", string_node("volatile"));
            add_default("leakproof", boolean_false());
            add_default("strict", boolean_false());
            add_default("parallel", string_node("unsafe"));
        }
        add_default("security", boolean_false());
        return sorted_by_name(std::span<Closed>(options), [](const Closed& e) { return def_name(e); });
    }

    // DO's arguments as canonical_do has them: LANGUAGE first, the body
    // compared on its own.
    Fingerprint do_arguments(std::span<Closed> args) {
        std::optional<std::string_view> language;
        for (const Closed& a : args) {
            if (def_name(a) == "language" && a.facts.arg_string) language = a.facts.arg_text;
        }
        std::vector<Fingerprint> out_args;
        for (const Closed& a : args) {
            Fingerprint h = a.hash;
            if (def_name(a) == "as" && a.facts.arg_string) {
                if (!language || *language == "plpgsql") h = body_left_out(a, BodyLanguage::Plpgsql);
                if (language && *language == "sql") h = body_left_out(a, BodyLanguage::Sql);
            }
            out_args.push_back(h);
        }
        if (args.size() == 2 && def_name(args[1]) == "language") std::swap(out_args[0], out_args[1]);
        return list_hash(out_args);
    }
};

}  // namespace

int keyword_type_name(const char* name) { return is_keyword_type_name(name) ? 1 : 0; }

std::optional<pg::RoutineBodies> parse_fingerprinted(std::string_view text, bool compile_plpgsql, pg::TreeNames* names,
                                                     bool (*wanted)(std::string_view name), Fingerprints& fingerprints,
                                                     FingerprintNames* known) {
    fingerprints = Fingerprints{};
    FingerprintWalk walk{&fingerprints, {}, {}, {}, {}, known, {}, {}};
    static constexpr pg::TreeHash HASH{
        &FingerprintWalk::hashed,     &FingerprintWalk::rule_of,          &keyword_type_name,
        &FingerprintWalk::option_key, &FingerprintWalk::constraint_group, &FingerprintWalk::constraint_rank};
    pg::TreeVisitor visitor{&walk,
                            &FingerprintWalk::statement,
                            &FingerprintWalk::item,
                            false,
                            &HASH,
                            known != nullptr ? known->rules.data() : nullptr};
    auto bodies = pg::parse_bodies(text, compile_plpgsql, names, wanted, nullptr, &visitor);
    if (walk.failure) std::rethrow_exception(walk.failure);
    if (!bodies) {
        fingerprints = Fingerprints{};
        return bodies;
    }
    fingerprints.complete = visitor.complete;
    fingerprints.plpgsql_prints = std::move(bodies->plpgsql_prints);
    return bodies;
}

namespace {

std::string_view statement_text(const StatementFingerprint& s, std::string_view text) {
    const auto start = static_cast<std::size_t>(std::max(s.location, 0));
    if (start > text.size()) return {};
    return text.substr(start, s.length > 0 ? static_cast<std::size_t>(s.length) : std::string_view::npos);
}

}  // namespace

std::optional<bool> same_fingerprint(const StatementFingerprint& a, std::string_view a_text,
                                     const StatementFingerprint& b, std::string_view b_text,
                                     const pg::PlpgsqlPrints* b_prints, std::size_t b_statement) {
    if (a.tree != b.tree || a.language != b.language) return std::nullopt;
    if (a.language == BodyLanguage::None || a.body == b.body) return true;
    if (a.language == BodyLanguage::Plpgsql) {
        if (plpgsql_body_text(a.body) == plpgsql_body_text(b.body)) return true;
        if (b_prints != nullptr) {
            for (std::size_t k = 0; k < b_prints->places.size(); ++k) {
                if (static_cast<std::size_t>(b_prints->places[k].statement) != b_statement) continue;
                const PlpgsqlBodyPrint print{b_prints, k};
                return same_plpgsql_bodies(statement_text(a, a_text), statement_text(b, b_text), &print);
            }
        }
        return same_plpgsql_bodies(statement_text(a, a_text), statement_text(b, b_text));
    }
    // A SQL body: its statements, each by its fingerprint.
    Fingerprints x;
    Fingerprints y;
    if (!parse_fingerprinted(a.body, false, nullptr, nullptr, x) ||
        !parse_fingerprinted(b.body, false, nullptr, nullptr, y) || !x.complete || !y.complete ||
        x.statements.size() != y.statements.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < x.statements.size(); ++i) {
        const auto same = same_fingerprint(x.statements[i], a.body, y.statements[i], b.body);
        if (!same || !*same) return std::nullopt;
    }
    return true;
}

}  // namespace braxwell::meaning
