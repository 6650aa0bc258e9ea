// The catalogue's stars as the search uses them, read once for a series of
// nights instead of once a night. Up to a memory budget they stay in memory;
// a larger catalogue goes to an unnamed temporary file (gone when the store
// is) and is read back a block at a time, so memory stays bounded whatever
// the catalogue's size.
#pragma once

#include "zorv/night.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zorv {

class StarStore {
public:
    // Stars held in memory before the store moves to a temporary file.
    static constexpr std::size_t MEMORY_BUDGET_BYTES = 48u << 20;

    explicit StarStore(std::size_t memoryBudget_bytes = MEMORY_BUDGET_BYTES);
    ~StarStore();
    StarStore(const StarStore&) = delete;
    StarStore& operator=(const StarStore&) = delete;

    void clear();
    // Adds a star at the end; false with error() set when the temporary file fails.
    bool add(const PLANSTAR& star);
    // Adds a run of stars at the end, in their order. In memory the run is
    // taken over as it is, not copied: a catalogue read in parts on several
    // threads joins the store without one thread copying every star.
    bool add(std::vector<PLANSTAR>&& stars);
    // Ends the adding; false with error() set when the temporary file fails.
    bool finish();

    std::size_t size() const { return count_; }
    bool inMemory() const { return fd_ < 0; }
    const std::string& error() const { return error_; }

    // Stars first .. first + count - 1 (within size()). From memory the
    // result points into the store and buffer is untouched, unless the
    // stars lie in more than one run, which are copied into buffer; from the
    // file they are read into buffer. Safe to call from several threads at once.
    // Returns nullptr with why set when the file cannot be read.
    const PLANSTAR* stars(std::size_t first, std::size_t count, std::vector<PLANSTAR>& buffer, std::string& why) const;

private:
    bool overBudget() const { return fd_ < 0 && count_ * sizeof(PLANSTAR) > budget_; }
    bool spill();
    bool flush();
    bool writeAll(const std::vector<PLANSTAR>& stars);
    bool fail(const std::string& what, int err);

    std::size_t budget_;
    // In memory: every star, in runs as they were added.
    std::vector<std::vector<PLANSTAR>> runs_;
    std::vector<std::size_t> runEnds_;  // the stars before the end of each run
    // In the file: the stars not yet written.
    std::vector<PLANSTAR> held_;
    std::size_t count_ = 0;
    int fd_ = -1;
    std::string error_;
};

}  // namespace zorv
