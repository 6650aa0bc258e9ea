#include "zorv/planner.h"

#include "core/angles.h"
#include "core/calendar.h"
#include "files/catalogue.h"
#include "files/record_ranges.h"
#include "files/star_rules.h"
#include "files/text.h"
#include "zorv/block_workers.h"
#include "zorv/night.h"
#include "zorv/range_check.h"
#include "zorv/report.h"
#include "zorv/star_store.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <string_view>
#include <vector>

namespace zorv {

namespace {

constexpr std::string_view CRLF = "\r\n";
constexpr double DEFAULT_ZENITH_LIMIT = 75.0;
constexpr double LOWEST_ZENITH_LIMIT = 20;
constexpr double HIGHEST_ZENITH_LIMIT = 90;
// Three double bells end a series, 150 ms apart.
constexpr int BELL_PAIRS = 3;
constexpr unsigned BELL_PAUSE_MS = 150;
// "CALCULATING :    - for DAY : " fills columns 1 to 29.
constexpr std::string_view PROGRESS_START = "CALCULATING :    - for DAY : ";
constexpr std::string_view PROGRESS_STAR = "    - for STAR : ";
// A terminal line rewritten for every star would cost more than the search
// on a slow line, and nobody reads faster.
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(100);

// Stars searched as one piece of work: small enough that every thread has
// several blocks of a night, large enough that handing them out costs little.
constexpr std::size_t BLOCK_STARS = 512;
// The catalogue is read in parts of about this size on every core, bytes (some 1,500 records).
constexpr std::uint64_t READ_PART_BYTES = 128 << 10;

// Ends the run with status 1 and a message.
struct RunStop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::size_t fileNameStart(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string trimmed(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::filesystem::path resolve(const std::filesystem::path& directory, const std::string& name)
{
    const std::filesystem::path p(name);
    return p.is_absolute() ? p : directory / p;
}

// False for a day with a fraction: the chart's hour axis holds for a night
// that starts at 0 h of its date, so 14.5 would compute every column 12 h
// later than its label. Otherwise true when the day lies in its month, and
// for a month outside 1..12 when anyMonth is set: the older build takes it
// and stops on it with a range error at the first date line.
bool wholeDayInMonth(const DATE& date, bool anyMonth)
{
    if (date.day != core::INTPART(date.day))
        return false;
    if (date.month < 1 || date.month > 12)
        return anyMonth;
    return date.day >= 1 && date.day <= core::daysInMonth(date.month, date.year);
}

class Run {
public:
    Run(const SITECONFIG& config, Dialogue& dialogue, const std::filesystem::path& directory, const RunOptions& options)
        : config_(config), io_(dialogue), directory_(directory), jobs_(options.jobs), stars_(options.starMemory_bytes)
    {
    }

    void questions(const std::optional<std::string>& catalogueArg);
    // One series of nights; false when the observer declines a new date.
    bool series();
    void finish();

private:
    std::string line();
    int key(std::string_view accepted, int enterMeans);
    void badNumber() { io_.write(std::string(CRLF) + "BAD NUMBER FORMAT !!!"); }
    // An integer answer that must fit a type: the older build stops with a
    // range error, the others ask again.
    bool fits(double value, double low, double high, const std::string& what);
    // Plans the nights from the evening given on: the catalogue read on the
    // first, each night's section written in its turn.
    void planNights(int nights, const DATE& firstEvening);
    // Opens the catalogue for reading; throws RunStop with the reason it cannot be.
    void openCatalogue(files::CatalogueReader& reader);
    // Reads the catalogue into stars_ for a series of nights.
    void readCatalogue();
    // The progress line: a night starts, a star is searched, a warning took
    // the line away. It is drawn at most every PROGRESS_INTERVAL unless now.
    void showProgress(int n);
    void showStar(std::string_view name);
    void redrawProgress();
    void drawProgress(bool now);

    const SITECONFIG& config_;
    Dialogue& io_;
    std::filesystem::path directory_;
    std::string catalogueName_;
    ReportFile report_;
    double zenithLimit_ = DEFAULT_ZENITH_LIMIT;
    LISTING mode_ = LISTING::ONLY;
    bool catalogueWarned_ = false;  // warnings about the catalogue are given on its first reading only
    unsigned jobs_;
    StarStore stars_;
    bool starsRead_ = false;  // stars_ holds the catalogue as read for this series
    std::unique_ptr<BlockWorkers> workers_;
    struct Progress {
        int night = 0;
        std::string star;
        bool nightShown = false;  // the line shows this night: a star needs only its name rewritten
        bool drawn = false;
        bool behind = false;      // the line shows an older state than the run is at
        Dialogue::Clock::time_point lastDrawn;
    } progress_;
};

std::string Run::line()
{
    std::optional<std::string> answer = io_.readLine();
    if (!answer)
        throw RunStop("end of input while waiting for an answer");
    return *answer;
}

int Run::key(std::string_view accepted, int enterMeans)
{
    const int k = io_.readKey(accepted);
    if (k == Dialogue::END_OF_INPUT)
        throw RunStop("end of input while waiting for an answer");
    return k == Dialogue::ENTER ? enterMeans : k;
}

bool Run::fits(double value, double low, double high, const std::string& what)
{
    CHECKRANGE(config_.rangeChecks, value, low, high, what);
    return value >= low && value <= high;
}

void Run::questions(const std::optional<std::string>& catalogueArg)
{
    io_.write(CRLF);
    if (config_.label.empty())
        io_.write("This is the ZORV program !");
    else
        io_.write("This is the ZORV program !  " + std::string(config_.label) + " version");
    io_.write(CRLF);

    std::string name;
    if (catalogueArg) {
        name = *catalogueArg;
    } else {
        // A blank answer names no file (it would become ".CAT", or a hidden
        // ".ZRV" below, often from an Enter typed after a key answer): the
        // question is asked again.
        do {
            io_.write(std::string(CRLF) + "Enter CATALOGUE File Name [.CAT] : ");
            name = trimmed(line());
        } while (name.empty());
    }
    catalogueName_ = CATALOGUENAME(name);
    // File names here tell case apart: "ECL" finds "ECL.cat" when there is
    // no "ECL.CAT", as it would where the extension was always in capitals.
    if (catalogueName_ != name) {
        const std::string lower = name + ".cat";
        std::error_code ec;
        if (!std::filesystem::exists(resolve(directory_, catalogueName_), ec) &&
            std::filesystem::exists(resolve(directory_, lower), ec))
            catalogueName_ = lower;
    }

    // A catalogue that cannot be opened is told now, before the questions
    // that would all be answered for nothing.
    {
        files::CatalogueReader reader;
        openCatalogue(reader);
    }

    std::string reportName = PROPOSEDREPORTNAME(catalogueName_);
    io_.write(std::string(CRLF) + "OUTPUT File will have the Name : " + reportName + " , OK ? (Y/N) [Y] : ");
    const int ok = key("YN", 'Y');
    io_.write("\n");
    bool askName = ok == 'N';
    for (;;) {
        if (askName) {
            std::string typed;
            do {
                io_.write(std::string(CRLF) + "Enter OUTPUT File Name [.ZRV] : ");
                typed = trimmed(line());
            } while (typed.empty());
            reportName = REPORTNAME(typed);
        }
        // Creating the report empties a file of its name: never the catalogue.
        std::error_code ec;
        if (!std::filesystem::equivalent(resolve(directory_, reportName), resolve(directory_, catalogueName_), ec))
            break;
        io_.write(std::string(CRLF) + "OUTPUT File would replace the CATALOGUE File !!");
        askName = true;
    }
    report_.create(resolve(directory_, reportName), reportName);

    io_.write(std::string(CRLF) + "Maximum Zenith Distance for observations is 75.0 deg now !");
    io_.write(std::string(CRLF) + "Do You want to change it ?   (Y/N) [N] : ");
    const int change = key("YN", 'N');
    io_.write("\n");
    if (change == 'Y') {
        for (;;) {
            io_.write(std::string(CRLF) + "Enter Maximum Zenith Distance for observations [20..90] : ");
            const std::vector<std::string> t = files::valuesOf(line());
            double limit;
            if (!t.empty() && files::PARSENUMBER(t[0], false, limit)) {
                zenithLimit_ = std::clamp(limit, LOWEST_ZENITH_LIMIT, HIGHEST_ZENITH_LIMIT);
                break;
            }
            badNumber();
        }
    }

    io_.write(std::string(CRLF) + "Do You want to save  ONLY days with minima  or  ALL days  ?  (O/A) [O] : ");
    mode_ = key("OA", 'O') == 'A' ? LISTING::ALL : LISTING::ONLY;
    io_.write("\n");
}

bool Run::series()
{
    DATE date;
    for (;;) {
        io_.write(std::string(CRLF) + "\n" + "Enter Day, Month & Year [DD MM YYYY] : ");
        const std::vector<std::string> t = files::valuesOf(line());
        double day, month, year;
        if (t.size() >= 3 && files::PARSENUMBER(t[0], false, day) && files::PARSENUMBER(t[1], true, month) &&
            files::PARSENUMBER(t[2], true, year) && fits(month, 0, 255, "month") &&
            fits(year, INT16_MIN_VALUE, INT16_MAX_VALUE, "year")) {
            date = {day, static_cast<int>(month), static_cast<int>(year)};
            // The nightly date step knows only the last days of real months:
            // from 32 January its morning would fall a day before the evening,
            // from 31 April it would count 32, 33 ... April for ever; and a
            // month 13 has no name for the date line.
            if (!wholeDayInMonth(date, config_.rangeChecks)) {
                io_.write(std::string(CRLF) + "INCORRECT DATE !!");
                continue;
            }
            break;
        }
        badNumber();
    }

    int nights = 0;
    for (;;) {
        io_.write(std::string(CRLF) + "Enter NUMBER of days to calculate : ");
        const std::vector<std::string> t = files::valuesOf(line());
        double n;
        // One number: "22 12 2026", a date typed again, is no count of 22.
        if (t.size() == 1 && files::PARSENUMBER(t[0], true, n) &&
            fits(n, INT16_MIN_VALUE, INT16_MAX_VALUE, "number of days")) {
            nights = static_cast<int>(n);
            break;
        }
        badNumber();
    }

    io_.write(std::string(CRLF) + std::string(PROGRESS_START));
    progress_ = {};
    starsRead_ = false;  // each series reads the catalogue as it is then
    planNights(nights, date);
    // The bells ring over the line as it ended: the last night and star.
    if (progress_.behind)
        drawProgress(true);

    for (int i = 0; i < BELL_PAIRS; ++i) {
        io_.write("\a\a");
        io_.pause(BELL_PAUSE_MS);
    }

    io_.write(std::string(CRLF) + "\n" + "Do You want to enter NEW DATE ? (Y/N) [N] : ");
    return key("YN", 'N') == 'Y';
}

void Run::showProgress(int n)
{
    progress_.night = n;
    progress_.star.clear();
    if (io_.rewritesLines()) {
        progress_.nightShown = false;
        drawProgress(false);
    } else if (n == 1) {
        io_.write(std::to_string(n));
    } else {
        // No cursor codes in a transcript: one line per night, under the first.
        io_.write(std::string(CRLF) + std::string(PROGRESS_START.size(), ' ') + std::to_string(n));
    }
}

void Run::showStar(std::string_view name)
{
    if (!io_.rewritesLines())
        return;
    progress_.star.assign(name);
    drawProgress(false);
}

void Run::redrawProgress()
{
    if (!io_.rewritesLines())
        return;
    progress_.nightShown = false;
    drawProgress(true);
}

void Run::drawProgress(bool now)
{
    const Dialogue::Clock::time_point t = io_.now();
    if (!now && progress_.drawn && t - progress_.lastDrawn < PROGRESS_INTERVAL) {
        progress_.behind = true;
        return;
    }
    const std::string nightPart = std::string(PROGRESS_START) + std::to_string(progress_.night) + std::string(PROGRESS_STAR);
    // The whole line when its night is new or it was lost to a warning;
    // otherwise the name alone.
    if (progress_.nightShown)
        io_.rewriteLine(nightPart.size(), files::printableAscii(progress_.star));
    else
        io_.rewriteLine(0, nightPart + files::printableAscii(progress_.star));
    progress_.nightShown = true;
    progress_.drawn = true;
    progress_.behind = false;
    progress_.lastDrawn = t;
}

void Run::openCatalogue(files::CatalogueReader& reader)
{
    // The reader opens only a plain file: a named pipe, a device or a
    // folder is refused with its reason.
    if (!reader.open(resolve(directory_, catalogueName_), catalogueName_))
        throw RunStop(reader.error().message);
}

void Run::readCatalogue()
{
    const std::filesystem::path path = resolve(directory_, catalogueName_);
    // The catalogue is cut into parts at record boundaries and the parts are
    // read on every core; their records join the store, and their warnings
    // are given, in catalogue order, as one reader gives them.
    core::WorkerPool pool(jobs_ == 0 ? std::max(1u, std::thread::hardware_concurrency()) : jobs_);
    const files::ForEach forEach = [&](std::size_t count, const std::function<void(std::size_t)>& work) {
        pool.forEach(count, work);
    };
    const std::vector<files::RecordRange> parts = files::recordRanges(path, READ_PART_BYTES, files::twoLineCut, forEach);
    struct PART {
        std::vector<PLANSTAR> stars;
        std::vector<std::pair<long, std::string>> periodZero;  // name line number and name of each star without a period
        std::string lastName;                                  // the part's last star, for the progress line
        bool failed = false;
        std::string error, warning;
    };
    std::vector<PART> slots(2 * static_cast<std::size_t>(pool.threads()));
    const auto read = [&](std::size_t k) {
        PART& part = slots[k % slots.size()];
        part = PART{};
        files::CatalogueReader reader;
        // The reader opens only a plain file: a named pipe, a device or a
        // folder is refused with its reason.
        if (!reader.open(path, parts[k], catalogueName_)) {
            part.failed = true;
            part.error = reader.error().message;
            return;
        }
        files::CatalogueEntry entry;
        while (reader.next(entry) == files::CatalogueReader::ENTRY) {
            const files::STARREC star = files::PLANNERSTAR(entry);
            part.lastName = star.name;
            if (star.period_days == 0) {
                // No phase without a period: the star is never listed.
                part.periodZero.emplace_back(entry.nameLineNumber, star.name);
                continue;
            }
            part.stars.push_back(PLANNEDSTAR(star));
        }
        if (reader.status() == files::CatalogueReader::ERROR) {
            part.failed = true;
            part.error = reader.error().message;
        }
        part.warning = reader.warning();
    };
    const bool warnNow = !catalogueWarned_;
    stars_.clear();
    const auto take = [&](std::size_t k) {
        PART& part = slots[k % slots.size()];
        for (const auto& [line, name] : part.periodZero) {
            progress_.star = name;  // shown again after a warning
            if (warnNow) {
                io_.warn(files::printableAscii("zorv: " + catalogueName_ + ", line " + std::to_string(line) + ": " +
                                              files::quotedText(name) + " has period 0 and is not planned"));
                redrawProgress();
            }
        }
        // The part's stars join the store as they are, without a copy.
        if (!stars_.add(std::move(part.stars)))
            throw RunStop(stars_.error());
        if (!part.lastName.empty())
            progress_.star = part.lastName;
        if (part.failed)
            throw RunStop(part.error);
        if (warnNow && !part.warning.empty()) {
            io_.warn("zorv: " + files::printableAscii(part.warning));
            redrawProgress();
        }
    };
    pool.inOrder(parts.size(), slots.size(), read, take);
    if (!stars_.finish())
        throw RunStop(stars_.error());
    catalogueWarned_ = true;
    starsRead_ = true;
    const unsigned threads = SEARCHTHREADS(jobs_, stars_.size());
    if (!workers_ || workers_->threads() != threads)
        workers_ = std::make_unique<BlockWorkers>(threads);
}

void Run::planNights(int nights, const DATE& firstEvening)
{
    if (nights < 1)
        return;
    showProgress(1);
    if (!starsRead_)
        readCatalogue();
    // An empty plan from a catalogue that gave no star is no success.
    if (stars_.size() == 0)
        throw RunStop(catalogueName_ + ": no star in this catalogue can be planned");

    // Every night's blocks are one run of the workers: night n + 1 is
    // searched while night n is still being written, and the blocks are
    // written in night and catalogue order, so the report is the same
    // whatever the number of threads. The nights' grids are made as the
    // search reaches them (each evening is the morning before it) and kept
    // in a ring as long as a block of theirs can still be searched or written.
    const bool namesShown = io_.rewritesLines();
    const std::size_t total = stars_.size();
    const std::size_t blocksPerNight = (total + BLOCK_STARS - 1) / BLOCK_STARS;
    struct GRIDS {
        std::mutex mutex;
        std::vector<NIGHTGRID> ring;
        std::vector<std::exception_ptr> failures;  // a night whose grid could not be made (a range check)
        int made = 0;                              // nights 1 .. made are in the ring
        DATE nextEvening;
    } grids;
    grids.ring.resize(workers_->ahead() / blocksPerNight + 2);
    grids.failures.resize(grids.ring.size());
    grids.nextEvening = firstEvening;
    // The grid of night n (from 1), or its failure.
    const auto gridOf = [&](int n) -> const NIGHTGRID* {
        const std::lock_guard<std::mutex> lock(grids.mutex);
        const std::size_t slots = grids.ring.size();
        while (grids.made < n) {
            const std::size_t slot = static_cast<std::size_t>(grids.made + 1) % slots;
            grids.failures[slot] = nullptr;
            try {
                grids.ring[slot] = MAKENIGHT(grids.nextEvening, config_);
                grids.nextEvening = grids.ring[slot].morning;
            } catch (...) {
                grids.failures[slot] = std::current_exception();
            }
            ++grids.made;
        }
        const std::size_t slot = static_cast<std::size_t>(n) % slots;
        return grids.failures[slot] ? nullptr : &grids.ring[slot];
    };
    const auto search = [&](std::size_t item, BlockLines& out) {
        const int n = static_cast<int>(item / blocksPerNight) + 1;
        const NIGHTGRID* grid = gridOf(n);
        if (!grid)
            return;  // the night's failure is told on delivery, where the night is shown
        thread_local std::vector<PLANSTAR> buffer;
        const std::size_t first = item % blocksPerNight * BLOCK_STARS;
        const std::size_t count = std::min(BLOCK_STARS, total - first);
        const PLANSTAR* stars = stars_.stars(first, count, buffer, out.error);
        if (!stars)
            return;
        char phaseChart[CHART_LENGTH], zenithChart[CHART_LENGTH];
        for (std::size_t i = 0; i < count; ++i) {
            const PLANSTAR& star = stars[i];
            if (namesShown) {
                out.names += star.nameText();
                out.names += '\0';
            }
            const STARSEARCH result = SEARCHNIGHT(star, *grid, zenithLimit_, config_, mode_);
            if (!result.listed(mode_))
                continue;
            WRITECHARTS(result, *grid, phaseChart, zenithChart);
            APPENDSTARLINES(out.lines, star.nameText(), {phaseChart, CHART_LENGTH}, {zenithChart, CHART_LENGTH});
        }
    };
    bool anyListed = false;
    const auto write = [&](std::size_t item, const BlockLines& block) {
        const int n = static_cast<int>(item / blocksPerNight) + 1;
        const std::size_t b = item % blocksPerNight;
        if (b == 0) {
            if (n > 1)
                showProgress(n);
            anyListed = false;
        }
        const std::size_t slot = static_cast<std::size_t>(n) % grids.ring.size();
        if (b == 0 && grids.failures[slot])
            std::rethrow_exception(grids.failures[slot]);
        if (!block.error.empty())
            throw RunStop(block.error);
        for (std::size_t at = 0; at < block.names.size();) {
            const std::size_t end = block.names.find('\0', at);
            showStar(std::string_view(block.names).substr(at, end - at));
            at = end + 1;
        }
        const NIGHTGRID& grid = grids.ring[slot];
        if (!block.lines.empty()) {
            if (!anyListed)
                report_.writeNightHeader(grid.evening, grid.morning, config_);
            anyListed = true;
            report_.writeStarLines(block.lines);
        }
        if (b + 1 == blocksPerNight && anyListed)
            report_.writeNightEnd();
    };
    workers_->run(static_cast<std::size_t>(nights) * blocksPerNight, search, write);
}

void Run::finish()
{
    report_.commit();
    io_.write(std::string(CRLF) + "\n" + "Thank You for using the ZORV program ! ");
}

}  // namespace

std::string CATALOGUENAME(const std::string& typed)
{
    if (typed.find('.', fileNameStart(typed)) == std::string::npos)
        return typed + ".CAT";
    return typed;
}

std::string PROPOSEDREPORTNAME(const std::string& catalogueName)
{
    const std::size_t dot = catalogueName.find('.', fileNameStart(catalogueName));
    if (dot == std::string::npos)
        return catalogueName + ".ZRV";
    return catalogueName.substr(0, dot + 1) + "ZRV";
}

std::string REPORTNAME(const std::string& typed)
{
    if (typed.find('.', fileNameStart(typed)) == std::string::npos)
        return typed + ".ZRV";
    return typed;
}

unsigned SEARCHTHREADS(unsigned jobs, std::size_t stars)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t blocks = (stars + BLOCK_STARS - 1) / BLOCK_STARS;
    return static_cast<unsigned>(std::clamp<std::size_t>(jobs == 0 ? cores : jobs, 1, std::max<std::size_t>(blocks, 1)));
}

int RUNPLANNER(const SITECONFIG& config, Dialogue& dialogue, const std::filesystem::path& directory,
               const std::optional<std::string>& catalogueArg, const RunOptions& options)
{
    std::string stopMessage;
    try {
        Run run(config, dialogue, directory, options);
        run.questions(catalogueArg);
        while (run.series()) {
        }
        run.finish();
        return 0;
    } catch (const RunStop& stop) {
        stopMessage = stop.what();
    } catch (const ReportError& error) {
        stopMessage = error.what();
    } catch (const RangeError& error) {
        stopMessage = error.what();
    } catch (const std::bad_alloc&) {
        // A catalogue too large for the memory there is: the unfinished
        // report goes with the run, the earlier one stays.
        stopMessage = "out of memory";
    }
    // Off the progress line or the question it stopped at, also where the
    // messages and the dialogue share one file.
    dialogue.endLine();
    dialogue.warn("zorv: " + files::printableAscii(stopMessage));
    return 1;
}

}  // namespace zorv
