// Reads the version our programs carry in their own file: an ELF note named
// "Quarnel" in the section ".note.quarnel.version" whose description holds
// four 16-bit numbers, written at build time from the project's version.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

using FileVersion = std::array<std::uint16_t, 4>;

// The version note of an ELF image held in memory, or nothing when the image
// is no ELF file or carries no such note. Every offset is checked against the
// image's size, so any bytes at all may be given.
std::optional<FileVersion> FindVersionNote(std::string_view image);

// The same for a file; nothing when it cannot be read.
std::optional<FileVersion> ReadFileVersion(const std::string& fileName);

// "1.0.1.0".
std::string FormatFileVersion(const FileVersion& version);

}  // namespace quarnel
