// Reads the reference tables in precise/reference/ for the tests: CSV with
// a header row, no quoting (the tables hold names, numbers and ISO times).
#pragma once

#include "precise/site.h"
#include "precise/time_scales.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace precise::reference {

class Row {
public:
    Row(const std::map<std::string, std::size_t>& columns, std::vector<std::string> cells)
        : columns_(&columns), cells_(std::move(cells)) {}
    const std::string& text(const std::string& column) const { return cells_.at(columns_->at(column)); }
    double number(const std::string& column) const { return std::stod(text(column)); }
    Site site() const { return {number("lat_deg"), number("lon_deg"), number("elev_m")}; }
    // The "utc" column, "YYYY-MM-DDTHH:MM:SS[.fff]".
    JulianDate utc(const std::string& column = "utc") const
    {
        int y, mo, d, h, mi;
        double s;
        if (std::sscanf(text(column).c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &s) != 6)
            throw std::runtime_error("bad time " + text(column));
        return utcFromCalendar(y, mo, d, h, mi, s);
    }
    // Where a failure came from.
    std::string where() const
    {
        std::string s;
        for (const std::string& cell : cells_)
            s += (s.empty() ? "" : ",") + cell;
        return s;
    }

private:
    const std::map<std::string, std::size_t>* columns_;
    std::vector<std::string> cells_;
};

class Table {
public:
    explicit Table(const std::string& name)
    {
        std::ifstream in(std::string(PRECISE_REFERENCE) + "/" + name);
        if (!in)
            throw std::runtime_error("cannot read reference table " + name);
        std::string line;
        std::getline(in, line);
        std::vector<std::string> header = split(line);
        for (std::size_t i = 0; i < header.size(); ++i)
            columns_[header[i]] = i;
        while (std::getline(in, line))
            if (!line.empty())
                rows_.emplace_back(columns_, split(line));
    }
    const std::vector<Row>& rows() const { return rows_; }

private:
    static std::vector<std::string> split(const std::string& line)
    {
        std::vector<std::string> cells;
        std::stringstream in(line);
        std::string cell;
        while (std::getline(in, cell, ','))
            cells.push_back(cell);
        return cells;
    }

    std::map<std::string, std::size_t> columns_;
    std::vector<Row> rows_;
};

// The difference a - b of two instants, seconds.
inline double secondsBetween(JulianDate a, JulianDate b)
{
    return ((a.jd1 - b.jd1) + (a.jd2 - b.jd2)) * 86400.0;
}

}  // namespace precise::reference
