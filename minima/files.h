// What the program may read: catalogues and site files are plain files.
#pragma once

#include <string>

namespace minima {

// False for a path that exists and is anything but a plain file: a named
// pipe waits for a writer without end, a device or a folder reads for ever
// or fails. A path that does not exist passes, so opening it says why.
bool plainFileOrAbsent(const std::string& path);

}  // namespace minima
