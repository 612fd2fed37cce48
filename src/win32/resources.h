// What the program carries in its own resources: the string table, made at
// build time from the table the Linux window carries, and the version.
#pragma once

#include <string>

namespace quarnel {

// The string table's row `id`, read as LoadString reads it into a buffer of
// 255 characters: cut to 254, and empty for an id without a row. UTF-8.
std::string LoadResourceString(int id);

// The version of the program's own file from its version resource,
// "1.0.1.0"; empty when it carries none.
std::string OwnFileVersion();

}  // namespace quarnel
