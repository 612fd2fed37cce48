// What the program carries in its own resources: the string table, made at
// build time from the table the Linux window carries, the layouts, and the
// version.
#pragma once

#include <string>

namespace quarnel {

// The string table's row `id`, read as LoadString reads it into a buffer of
// 255 characters: cut to 254, and empty for an id without a row. UTF-8.
std::string LoadResourceString(int id);

// The RCDATA resource `name` of the program's own as text; raises
// std::runtime_error when it has none.
std::string ResourceText(const wchar_t* name);

// The version of the program's own file from its version resource,
// "1.0.1.0"; empty when it carries none.
std::string OwnFileVersion();

}  // namespace quarnel
