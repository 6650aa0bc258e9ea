// Catalogue tables: CSV or TSV files with a header line of column names and
// one star a row, as observers download them. The header says which columns
// hold what (parseTableHeader); each row then becomes a star record on its own
// (readTableRow), so rows can be read in any order or on several threads once
// the header is known. files/stars.h reads whole files or their parts.
//
// Known schemas, recognised by their column names (case ignored):
// - NASA Exoplanet Archive, planetary systems and composite tables: pl_name,
//   ra and dec (degrees), pl_tranmid (BJD(TDB)) with pl_tranmiderr1/2,
//   pl_orbper with pl_orbpererr1/2, pl_trandur (hours), pl_trandep (percent),
//   sy_vmag; the TOI table the same with toi, pl_trandurh, pl_trandep in ppm
//   and st_tmag. Transits, no secondary.
// - TESS eclipsing binaries: tess_id, ra, dec (degrees), bjd0 (BJD(TDB)),
//   bjd0_uncert, period, period_uncert, prim_width_pf (phase), prim_depth_pf
//   (flux), sec_pos_pf (phase), Tmag.
// - VSX-style: Name, RA and Dec or Coords(J2000), Type, Max, Min, Epoch
//   (HJD(UTC)), Period, RiseDuration (for an eclipsing binary, the eclipse's
//   duration in percent of the period).
// - The suite's own elements table, and any table whose columns carry the
//   key names: name, ra, dec, equinox, epoch, epoch_error, period,
//   period_error, epoch_period_covariance, duration, totality,
//   secondary_phase, depth, magnitude, priority, kind, scale (ra and dec in
//   degrees, times in days, HJD(UTC) unless a scale column says otherwise).
// Any other table is mapped with TableOptions::columns (--columns).
//
// The lower error columns of the NASA tables (err2) are negative; the larger
// of the two magnitudes is the sigma, the cautious choice for planning.
#pragma once

#include "files/star_record.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace files {

// What a column can hold. The first ones are the --columns keys.
enum class TableKey {
    name, ra, dec, equinox, epoch, epoch_error, period, period_error, epoch_period_covariance, duration, totality,
    secondary_phase, depth, magnitude, priority, kind, scale,
    // Only in known schemas:
    coordinates,         // RA and Dec in one column, sexagesimal (VSX's Coords(J2000))
    epoch_error_lower,   // the NASA tables' negative error bars
    period_error_lower,
    faintest_mag,        // VSX's Min: the magnitude at minimum, or the amplitude in parentheses
    COUNT
};
constexpr std::size_t TABLE_KEYS = static_cast<std::size_t>(TableKey::COUNT);

// The key's name as --columns takes it and messages give it.
std::string_view tableKeyName(TableKey key);
// The key of a --columns name; none for an unknown name.
std::optional<TableKey> tableKeyNamed(std::string_view name);

enum class AngleUnit { degrees, hours };
enum class DurationUnit { days, hours, phase, percentOfPeriod };
enum class DepthUnit { magnitudes, percent, ppm, flux };

// How a program was told to read tables (--columns, --table-units, --epochs).
struct TableOptions {
    std::vector<std::pair<TableKey, std::string>> columns;  // key -> column name, overriding the schema's
    std::optional<AngleUnit> raUnit;                        // a decimal RA column's unit
    std::optional<DurationUnit> durationUnit;               // duration and totality columns' unit
    std::optional<EpochScale> epochs;                       // every epoch's scale, over the table's own
};

// --columns name=COL,ra=COL,...: false with a message for an unknown key, a
// key given twice or an entry without '='.
bool parseColumnsOption(std::string_view text, TableOptions& options, std::string& message);
// --table-units ANGLE[,TIME] or TIME: hours or degrees for RA, days, hours or
// phase for durations ("hours" alone is RA's).
bool parseTableUnitsOption(std::string_view text, TableOptions& options, std::string& message);
// --epochs hjd|hjd-utc|bjd|bjd-tdb|jd.
std::optional<EpochScale> epochScaleNamed(std::string_view text);

// What the header line said: which column holds which key, and how to read it.
struct TableLayout {
    std::string schema;                  // "NASA Exoplanet Archive", ..., or "columns given" for --columns alone
    char separator = ',';                // ',' or '\t'
    std::vector<std::string> header;     // the column names as written
    std::array<int, TABLE_KEYS> column;  // index into a row's fields, -1 when absent
    AngleUnit raUnit = AngleUnit::degrees;
    DurationUnit durationUnit = DurationUnit::days;
    DepthUnit depthUnit = DepthUnit::magnitudes;
    std::string namePrefix;              // "TIC ", "TOI-"
    StarKind kind = StarKind::eclipsingBinary;
    EpochScale scale = EpochScale::hjdUtc;
    std::optional<EpochScale> forcedScale;  // --epochs
    bool tessEpochs = false;                // values below 10,000 are BTJD
    bool mjdEpochs = false;                 // the epoch column is named MJD: reduced values are MJD
    bool kindFromVsxType = false;           // the Type column says eclipsing binary, transit (EP) or neither
};

// Whether a column name is one a known schema or the key names use: how a
// header line is told from a star's name line.
bool isKnownColumnName(std::string_view name);

// Reads the header line's names into a layout. False with why when no
// schema fits and options map no columns, or a needed column (name, RA, Dec,
// epoch, period) is missing or named by --columns but absent.
bool parseTableHeader(const std::vector<std::string>& names, char separator, const TableOptions& options,
                      TableLayout& layout, std::string& why);

// Why a row was refused: the column (index into the fields, -1 when not one
// column) and what was wrong, the value quoted.
struct RowFault {
    int column = -1;
    std::string why;
};

// One row's fields into a record (name, position, elements and the rest;
// catalogue and line are the caller's). False with the fault for a bad
// value, a reduced epoch that cannot be resolved, an impossible position or
// a period of 0 or less. A row without an epoch or a period gives a record
// without elements.
bool readTableRow(const TableLayout& layout, const std::vector<std::string>& fields, StarRecord& record,
                  RowFault& fault);

// A reduced Julian Date made whole, where it cannot be mistaken: plus
// 2,400,000 for 10,000 to 100,000 (GCVS and VSX), plus 2,457,000 below
// 10,000 when tess (BTJD), plus 2,400,000.5 for any reduced value when mjd;
// a full date (2,400,000 and above) as it is. None for anything else.
std::optional<double> wholeJulianDate(double value, bool tess, bool mjd);

}  // namespace files
