// What the test process still holds of a file that has been removed or replaced: descriptors and mappings.
#pragma once

#include <string>

// The open descriptors and mappings of this process that refer to `path` as a file that is
// gone (removed, or replaced by a rename).
int holdsOnDeletedFile(const std::string& path);
