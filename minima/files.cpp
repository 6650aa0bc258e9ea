/*
 * Judges a path by its type alone, with symbolic links followed and the file itself never opened.
 */
#include "minima/files.h"

#include <filesystem>
#include <system_error>

namespace minima {

bool plainFileOrAbsent(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    return !std::filesystem::exists(st) || std::filesystem::is_regular_file(st);
}

}  // namespace minima
