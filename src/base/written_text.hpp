// What a formatter keeps as written, as the script wrote it. The formatters
// read a statement through rewrites made before formatting (names that
// collide with keywords quoted, CAST types in their canonical names,
// comments taken out) into texts of their own; a piece of such a text that
// a formatter keeps is given back as the text it was made from, through
// every rewrite the kept piece was read through.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace braxwell {

// A run of bytes that a rewrite copied: made[at, at + length) is
// source[from, from + length). Between two runs stands what the rewrite
// wrote instead of the source between them.
struct CopiedRun {
    std::size_t at = 0;
    std::size_t from = 0;
    std::size_t length = 0;
};
// The runs of one rewrite, in order of both texts.
using CopiedRuns = std::vector<CopiedRun>;

// Appends source[from, to) to made, and the run to runs (when given).
void copy_run(std::string& made, std::string_view source, std::size_t from, std::size_t to, CopiedRuns* runs);
// The runs of a rewrite that changed nothing in a text of size bytes.
void copy_whole(std::size_t size, CopiedRuns* runs);
// What a rewrite that changes nothing gives: text, and the runs of it.
std::string copied_whole(std::string_view text, CopiedRuns* runs);
// The runs of a text made by a rewrite (inner) of a text that another
// rewrite (outer) made: the runs from the last text back to the first.
CopiedRuns compose_runs(const CopiedRuns& outer, const CopiedRuns& inner);

// A text the formatters read, made by a rewrite from source. A rewrite
// whose changes the layout around what is kept counts on (own_gaps: the
// comments it took out, which are put back once where they stood, or the
// indentation it took off, which the layout gives anew) gives back only the
// runs it copied: what it wrote between them, blanks or nothing, stays.
struct WrittenLayer {
    std::string_view made;
    std::string_view source;
    const CopiedRuns* runs = nullptr;
    bool own_gaps = false;
};

// While it lives, what is kept of layer.made is given back from
// layer.source (a layer without either text or runs registers nothing).
struct WrittenScope {
    explicit WrittenScope(const WrittenLayer& layer);
    ~WrittenScope();
    WrittenScope(const WrittenScope&) = delete;
    WrittenScope& operator=(const WrittenScope&) = delete;

private:
    bool pushed_ = false;
};

// The text that kept stands for in the texts it was made from, through
// every layer that holds it (the blanks around it kept as they are). A text
// that no layer holds (a copy a formatter made) is given as it is.
std::string written_text(std::string_view kept);

// How many times written_text was asked on this thread: a formatter's
// final passes leave alone a text where anything was kept.
std::size_t kept_count();

// The outermost text is watched for being kept whole: how much of whole
// (trimmed) any kept text came back as, from its start on, since the watch
// began. The watch ends with its scope.
struct WholeWatch {
    explicit WholeWatch(std::string_view whole);
    ~WholeWatch();
    WholeWatch(const WholeWatch&) = delete;
    WholeWatch& operator=(const WholeWatch&) = delete;
    // What of whole no kept text covered, after the longest one that began
    // at its start (a final ";", or comments before it, which a formatter
    // never sees); nothing when no kept text began there.
    std::optional<std::string_view> rest_after_kept() const;

private:
    std::string_view saved_whole_;
    std::size_t saved_covered_ = 0;
    bool saved_kept_ = false;
};

// What the functions above hold on a thread: the layers registered,
// innermost last, how many times a text was kept, and the watch on the
// outermost text (whole; whether a kept text began at its start, and how
// much of it the longest of them covered). Only written_text.cpp reads it.
struct WrittenRegistry {
    std::vector<WrittenLayer> layers;
    std::size_t kept = 0;
    std::string_view whole{};
    bool whole_kept = false;
    std::size_t whole_covered = 0;
};

// This thread's registry, which lives beside its warning scopes
// (report.cpp): the library's per-thread state is there and in the nesting
// guard (limits.hpp), nowhere else.
WrittenRegistry& written_registry();

}  // namespace braxwell
