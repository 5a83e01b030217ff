#include "base/written_text.hpp"

#include <algorithm>
#include <cstdint>

#include "base/sql_space.hpp"

namespace braxwell {

namespace {

std::uintptr_t address(const char* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Whether view lies within text's bytes.
bool within(std::string_view view, std::string_view text) {
    return address(view.data()) >= address(text.data()) &&
           address(view.data()) + view.size() <= address(text.data()) + text.size();
}

// Where offset stands in the source: in a run, the byte it was copied from;
// in what the rewrite wrote between two runs, the start of what it stands
// for (at_end: its end). The ends of the text stand at the ends of the
// source, with whatever the rewrite dropped there.
std::size_t source_offset(const WrittenLayer& layer, std::size_t offset, bool at_end) {
    if (offset == 0 && !at_end) return 0;
    if (offset >= layer.made.size() && at_end) return layer.source.size();
    const CopiedRuns& runs = *layer.runs;
    // The first run that ends after offset (at_end: at or after it).
    const auto run = std::partition_point(runs.begin(), runs.end(), [&](const CopiedRun& r) {
        return at_end ? r.at + r.length < offset : r.at + r.length <= offset;
    });
    if (run == runs.end()) {
        return at_end ? layer.source.size() : (runs.empty() ? 0 : runs.back().from + runs.back().length);
    }
    const bool inside = at_end ? run->at < offset : run->at <= offset;
    if (inside) return run->from + (offset - run->at);
    if (at_end) return run->from;
    return run == runs.begin() ? 0 : std::prev(run)->from + std::prev(run)->length;
}

}  // namespace

void copy_run(std::string& made, std::string_view source, std::size_t from, std::size_t to, CopiedRuns* runs) {
    if (to <= from) return;
    if (runs != nullptr) {
        CopiedRun* last = runs->empty() ? nullptr : &runs->back();
        if (last != nullptr && last->at + last->length == made.size() && last->from + last->length == from) {
            last->length += to - from;
        } else {
            runs->push_back(CopiedRun{made.size(), from, to - from});
        }
    }
    made.append(source.substr(from, to - from));
}

void copy_whole(std::size_t size, CopiedRuns* runs) {
    if (runs == nullptr) return;
    runs->clear();
    if (size > 0) runs->push_back(CopiedRun{0, 0, size});
}

std::string copied_whole(std::string_view text, CopiedRuns* runs) {
    copy_whole(text.size(), runs);
    return std::string(text);
}

CopiedRuns compose_runs(const CopiedRuns& outer, const CopiedRuns& inner) {
    CopiedRuns out;
    out.reserve(inner.size());
    std::size_t o = 0;
    for (const CopiedRun& run : inner) {
        // The runs of outer that the bytes inner copied were copied by.
        const std::size_t end = run.from + run.length;
        while (o < outer.size() && outer[o].at + outer[o].length <= run.from) ++o;
        for (std::size_t k = o; k < outer.size() && outer[k].at < end; ++k) {
            const std::size_t low = std::max(run.from, outer[k].at);
            const std::size_t high = std::min(end, outer[k].at + outer[k].length);
            if (low < high)
                out.push_back(CopiedRun{run.at + (low - run.from), outer[k].from + (low - outer[k].at), high - low});
        }
    }
    return out;
}

WrittenScope::WrittenScope(const WrittenLayer& layer) {
    if (layer.made.data() == nullptr || layer.source.data() == nullptr || layer.runs == nullptr) return;
    written_registry().layers.push_back(layer);
    pushed_ = true;
}

WrittenScope::~WrittenScope() {
    if (pushed_) written_registry().layers.pop_back();
}

namespace {

// The source of view (which lies in layer.made) as a whole. What a rewrite
// dropped between two runs (the "cast(" of a name cast, say) belongs to a
// piece that goes on past the run beside it: the piece holds what the drop
// stood around.
std::string_view mapped(const WrittenLayer& layer, std::string_view view) {
    const auto start = static_cast<std::size_t>(view.data() - layer.made.data());
    const std::size_t end = start + view.size();
    std::size_t from = source_offset(layer, start, false);
    std::size_t to = std::max(from, source_offset(layer, end, true));
    const CopiedRuns& runs = *layer.runs;
    const auto at_start =
        std::partition_point(runs.begin(), runs.end(), [&](const CopiedRun& r) { return r.at < start; });
    if (at_start != runs.end() && at_start != runs.begin() && at_start->at == start &&
        end > at_start->at + at_start->length) {
        const CopiedRun& before = *std::prev(at_start);
        if (before.at + before.length == start) from = std::min(from, before.from + before.length);
    }
    const auto after_end =
        std::partition_point(runs.begin(), runs.end(), [&](const CopiedRun& r) { return r.at < end; });
    if (after_end != runs.end() && after_end != runs.begin() && after_end->at == end) {
        const CopiedRun& before = *std::prev(after_end);
        if (before.at + before.length == end && start < before.at) to = std::max(to, after_end->from);
    }
    return layer.source.substr(from, to - from);
}

// The text view stands for through the layers below index, the innermost
// first: each maps it into its source, which the layers around it made in
// turn. Through a layer that keeps its own gaps, the runs it copied are
// given back each on its own, and what it wrote between them stays: the
// comments it took out are put back where they stood by whoever took them
// out (a comment it kept stays in a run), the indentation it took off is
// given anew by the layout around.
std::string through_layers(std::string_view view, const std::vector<WrittenLayer>& layers, std::size_t index) {
    while (index > 0) {
        const WrittenLayer& layer = layers[--index];
        if (view.data() == nullptr || !within(view, layer.made)) continue;
        if (!layer.own_gaps) {
            view = mapped(layer, view);
            continue;
        }
        const auto start = static_cast<std::size_t>(view.data() - layer.made.data());
        const std::size_t end = start + view.size();
        std::string out;
        std::size_t pos = start;
        const CopiedRuns& runs = *layer.runs;
        const auto first = std::partition_point(runs.begin(), runs.end(),
                                                [&](const CopiedRun& r) { return r.at + r.length <= start; });
        for (auto it = first; it != runs.end(); ++it) {
            const CopiedRun& run = *it;
            if (run.at >= end) break;
            const std::size_t low = std::max(run.at, pos);
            const std::size_t high = std::min(run.at + run.length, end);
            out.append(layer.made.substr(pos, low - pos));
            out += through_layers(layer.source.substr(run.from + (low - run.at), high - low), layers, index);
            pos = high;
        }
        out.append(layer.made.substr(pos, end - pos));
        return out;
    }
    return std::string(view);
}

}  // namespace

std::string written_text(std::string_view kept) {
    WrittenRegistry& registry = written_registry();
    ++registry.kept;
    const std::string_view view = trim_sql_space(kept);
    // The blanks around kept stay as they are.
    const std::string_view before = kept.substr(0, static_cast<std::size_t>(view.data() - kept.data()));
    const std::string_view after = kept.substr(before.size() + view.size());
    const std::string_view whole = registry.whole;
    if (whole.data() != nullptr) {
        // Where the kept text stands in the outermost text, as a whole.
        std::string_view outer = view;
        for (auto layer = registry.layers.rbegin(); layer != registry.layers.rend(); ++layer) {
            if (outer.data() != nullptr && within(outer, layer->made)) outer = trim_sql_space(mapped(*layer, outer));
        }
        if (outer.data() != nullptr && address(outer.data()) <= address(whole.data()) &&
            address(outer.data()) + outer.size() > address(whole.data())) {
            const std::size_t covered =
                std::min<std::size_t>(whole.size(), address(outer.data()) + outer.size() - address(whole.data()));
            registry.whole_kept = true;
            registry.whole_covered = std::max(registry.whole_covered, covered);
        }
    }
    std::string out(before);
    out.append(trim_sql_space(through_layers(view, registry.layers, registry.layers.size())));
    out.append(after);
    return out;
}

std::size_t kept_count() { return written_registry().kept; }

WholeWatch::WholeWatch(std::string_view whole) {
    WrittenRegistry& registry = written_registry();
    saved_whole_ = registry.whole;
    saved_covered_ = registry.whole_covered;
    saved_kept_ = registry.whole_kept;
    whole = trim_sql_space(whole);
    registry.whole = whole.empty() ? std::string_view() : whole;
    registry.whole_kept = false;
    registry.whole_covered = 0;
}

WholeWatch::~WholeWatch() {
    WrittenRegistry& registry = written_registry();
    registry.whole = saved_whole_;
    registry.whole_kept = saved_kept_;
    registry.whole_covered = saved_covered_;
}

std::optional<std::string_view> WholeWatch::rest_after_kept() const {
    const WrittenRegistry& registry = written_registry();
    if (!registry.whole_kept) return std::nullopt;
    return registry.whole.substr(registry.whole_covered);
}

}  // namespace braxwell
