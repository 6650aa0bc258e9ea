#include "vosk/catalogue_file.h"

#include "core/angles.h"
#include "core/catalogue.h"

#include <cmath>
#include <fstream>
#include <system_error>
#include <vector>

namespace vosk {

namespace fs = std::filesystem;

namespace {

constexpr char CTRL_Z = 26;  // ends the data of a text file written on the old systems
// Fields 1 to 6, the coordinates, must stand on the number line; the rest may not.
constexpr int REQUIRED_FIELDS = 6;
constexpr std::size_t SHORT_NAME_LENGTH = 8;  // characters of the shown name a blank pad reaches
// Characters of a name line quoted in a message: a file that is no catalogue
// can have a "name line" thousands of characters long.
constexpr std::size_t QUOTED_NAME_MAX = 40;

bool isBlankLine(const std::string& line)
{
    for (char c : line)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

// Hands each line up to Ctrl-Z or the end of the file, without its line
// end, to take(line), which returns false to stop. One line at a time, so
// a large file opened by mistake costs no more memory than its longest line.
template <typename Take>
bool forEachLine(const fs::path& path, Take take)
{
    // Only a plain file: a folder cannot be read, and opening a named pipe
    // or a device would wait for a writer or read without end.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        bool ended = false;
        const auto z = line.find(CTRL_Z);
        if (z != std::string::npos) {
            line.resize(z);
            ended = true;
        }
        // A file copied twice as text from the old systems ends its lines in
        // CR CR LF; every CR before the line end goes.
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!(ended && line.empty()) && !take(line))
            break;
        if (ended)
            break;
    }
    return !in.bad();
}

// Reads count lines from line index first (from 0) on; the lines before it
// are only skipped.
bool readLines(const fs::path& path, std::size_t first, std::size_t count, std::vector<std::string>& lines)
{
    std::size_t index = 0;
    return forEachLine(path, [&](const std::string& line) {
        if (index++ >= first)
            lines.push_back(line);
        return lines.size() < count;
    });
}

// Text from the file as the screen may show it: a tab as a blank, any other
// control byte as '?', so a stray CR or bell cannot move the cursor or ring.
std::string shownText(std::string text)
{
    for (char& c : text)
        if (c == '\t')
            c = ' ';
        else if (static_cast<unsigned char>(c) < 32)
            c = '?';
    return text;
}

fs::path resolved(const fs::path& baseDir, const std::string& name)
{
    const fs::path p(name);
    return p.is_absolute() ? p : baseDir / p;
}

bool pathExists(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(p, ec);
}

}  // namespace

std::string CATFILENAME(std::string_view text)
{
    const auto dot = text.find('.');
    std::string name;
    if (dot == std::string_view::npos)
        name = std::string(text.substr(0, 8)) + ".cat";
    else if (dot <= 8)
        name = std::string(text.substr(0, dot)) + std::string(text.substr(dot, 4));
    else
        name = std::string(text.substr(0, 8)) + std::string(text.substr(dot, 4));
    if (name.size() > 12)
        name.resize(12);
    return name;
}

std::string catalogueNameAsTyped(std::string_view text)
{
    const auto slash = text.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
    std::string name(text);
    if (last.find('.') == std::string_view::npos || last == "." || last == "..")
        name += ".cat";
    return name;
}

bool reopenCatalogue(OPENCATALOGUEFILE& cat)
{
    // Blank lines at the end are not counted: the lines up to the last one
    // that is not blank make the records.
    long lines = 0;
    long lastFilled = 0;
    const bool read = forEachLine(cat.path, [&](const std::string& line) {
        ++lines;
        if (!isBlankLine(line))
            lastFilled = lines;
        return true;
    });
    if (!read) {
        cat.open = false;
        cat.count = 0;
        return false;
    }
    cat.count = (lastFilled + 1) / 2;
    cat.open = cat.count > 0;
    return cat.open;
}

bool openCatalogue(OPENCATALOGUEFILE& cat, const fs::path& baseDir, std::string_view typed)
{
    cat = OPENCATALOGUEFILE{};
    std::string name = catalogueNameAsTyped(typed);
    if (!pathExists(resolved(baseDir, name))) {
        const std::string shortName = CATFILENAME(typed);
        if (pathExists(resolved(baseDir, shortName)))
            name = shortName;
    }
    cat.name = name;
    cat.path = resolved(baseDir, name);
    return reopenCatalogue(cat);
}

std::string shownCatalogueName(const std::string& name, std::size_t room)
{
    if (name.size() <= room)
        return name;
    return "..." + name.substr(name.size() - (room - 3));
}

std::string catalogueStarName(std::string_view nameLine)
{
    std::string name = shownText(std::string(nameLine.substr(0, STAR_NAME_MAX)));
    if (name.size() < SHORT_NAME_LENGTH)
        name.append(SHORT_NAME_LENGTH - name.size(), ' ');
    return name;
}

bool READSTAR(const OPENCATALOGUEFILE& cat, long k, double todayDecimalYear, TARGETSTAR& star, std::string& error)
{
    // the name line and the line of numbers of star k
    std::vector<std::string> lines;
    const std::size_t nameIndex = static_cast<std::size_t>(2 * (k - 1));
    if (k < 1 || !readLines(cat.path, nameIndex, 2, lines)) {
        error = "cannot read " + cat.name;
        return false;
    }
    if (lines.empty()) {
        error = cat.name + ": there is no star " + std::to_string(k) + " any more";
        return false;
    }
    const long numberLineNo = static_cast<long>(nameIndex) + 2;
    if (lines.size() < 2) {
        error = cat.name + ", line " + std::to_string(numberLineNo) + ": the star \""
                + shownText(lines[0].substr(0, QUOTED_NAME_MAX))
                + (lines[0].size() > QUOTED_NAME_MAX ? "..." : "") + "\" has no line of numbers";
        return false;
    }
    core::CatalogueEntry entry;
    std::string why;
    const int bad = core::PARSENUMBERLINE(lines[1], REQUIRED_FIELDS, entry, why);
    if (bad != 0) {
        error = cat.name + ", line " + std::to_string(numberLineNo) + ", field " + std::to_string(bad) + " ("
                + std::string(core::CATALOGUE_FIELD_NAMES[bad - 1]) + "): " + shownText(why);
        return false;
    }

    const auto& f = entry.fields;
    star = TARGETSTAR{};
    star.name = catalogueStarName(lines[0]);
    star.equinox = todayDecimalYear;
    const int n = entry.fieldCount;
    if (n >= 7) star.equinox = f[6];
    if (n >= 8) star.eclipseDuration = f[7];
    if (n >= 9) star.totalityDuration = f[8];
    if (n >= 10) star.period = f[9];
    if (n >= 11) {
        star.epoch = f[10];
        star.ephemeris = true;
    }
    if (n >= 12) star.secondaryPhase = f[11];
    star.eclipseDuration = std::fabs(star.eclipseDuration);
    star.totalityDuration = std::fabs(star.totalityDuration);
    star.period = std::fabs(star.period);
    star.secondaryPhase = std::fabs(star.secondaryPhase);
    if (star.secondaryPhase >= 1)
        star.secondaryPhase = 0;
    star.raHours = core::DMSTODEC(static_cast<int>(f[0]), static_cast<int>(f[1]), f[2]);
    star.decDegrees = core::DMSTODEC(static_cast<int>(f[3]), static_cast<int>(f[4]), f[5]);
    return true;
}

}  // namespace vosk
