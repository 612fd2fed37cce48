/*
 * Pulls a four-part version number out of an ELF image by walking its section headers.
 * ReadFileVersion loads the file and hands the bytes to FindVersionNote, which finds the section
 * by name and then reads the note inside it through a second, narrower Reader. Malformed input
 * ends in nullopt.
 */
#include "qt_info/version_reader.h"

#include <cstring>

#include "files/file_access.h"

namespace quarnel {
namespace {

constexpr std::string_view kSection = ".note.quarnel.version";
constexpr std::string_view kNoteName = "Quarnel";

// Little-endian reads that fail instead of reading past the end.
struct Reader {
  std::string_view bytes;
  // Stays false after the first failed read, so a run of reads can be checked once at its end.
  bool ok = true;

  std::uint64_t Get(std::uint64_t offset, int size) {
    // Comparing against what is left, rather than adding offset and size, keeps a huge offset from
    // wrapping around.
    if (offset > bytes.size() || static_cast<std::uint64_t>(size) > bytes.size() - offset) {
      ok = false;
      return 0;
    }
    std::uint64_t value = 0;
    // Goes from the last byte to the first: 34 12 gives 0x12, then 0x1234.
    for (int i = size - 1; i >= 0; --i) {
      value =
          (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::uint64_t>(i)]);
    }
    return value;
  }
};

}  // namespace

std::optional<FileVersion> FindVersionNote(std::string_view image) {
  // The literal is split because "E" would otherwise count as another hex digit of the escape.
  if (image.size() < 16 || image.substr(0, 4) !=
                               "\x7F"
                               "ELF")
    return std::nullopt;
  const bool wide = image[4] == 2;
  if ((image[4] != 1 && image[4] != 2) || image[5] != 1) return std::nullopt;  // little endian only
  Reader r{image};
  const int word = wide ? 8 : 4;
  const std::uint64_t sectionTable = r.Get(wide ? 0x28 : 0x20, word);
  const std::uint64_t entrySize = r.Get(wide ? 0x3A : 0x2E, 2);
  const std::uint64_t count = r.Get(wide ? 0x3C : 0x30, 2);
  const std::uint64_t namesIndex = r.Get(wide ? 0x3E : 0x32, 2);
  // An index below count also rules out an empty table.
  if (!r.ok || entrySize < (wide ? 64u : 40u) || namesIndex >= count) return std::nullopt;

  // Both factors are 16-bit, so the product cannot overflow; Get checks the resulting offset.
  auto header = [&](std::uint64_t index) { return sectionTable + index * entrySize; };
  auto offsetOf = [&](std::uint64_t index) {
    return r.Get(header(index) + (wide ? 0x18 : 0x10), word);
  };
  auto sizeOf = [&](std::uint64_t index) {
    return r.Get(header(index) + (wide ? 0x20 : 0x14), word);
  };
  const std::uint64_t names = offsetOf(namesIndex);
  const std::uint64_t namesSize = sizeOf(namesIndex);
  if (!r.ok || names > image.size() || namesSize > image.size() - names) return std::nullopt;
  const std::string_view nameTable = image.substr(names, namesSize);

  for (std::uint64_t i = 0; i < count && r.ok; ++i) {
    const std::uint64_t nameOffset = r.Get(header(i), 4);
    if (!r.ok || nameOffset >= nameTable.size()) continue;
    const std::string_view rest = nameTable.substr(nameOffset);
    // Without a terminating null, find gives npos and the whole rest is compared.
    if (rest.substr(0, rest.find('\0')) != kSection) continue;
    const std::uint64_t at = offsetOf(i);
    const std::uint64_t size = sizeOf(i);
    if (!r.ok || at > image.size() || size > image.size() - at || size < 12) return std::nullopt;
    Reader note{image.substr(at, size)};
    const std::uint64_t nameSize = note.Get(0, 4);
    const std::uint64_t descSize = note.Get(4, 4);
    // The name size counts its null: 7 + 1 = 8, already a multiple of four, so the description
    // starts unpadded at 12 + 8 = 20.
    if (!note.ok || nameSize != kNoteName.size() + 1 || descSize != 8) return std::nullopt;
    if (note.bytes.size() < 12 + 8 + 8) return std::nullopt;
    if (note.bytes.substr(12, kNoteName.size()) != kNoteName) return std::nullopt;
    FileVersion version{};
    for (std::size_t part = 0; part < 4; ++part)
      version[part] = static_cast<std::uint16_t>(note.Get(20 + 2 * part, 2));
    if (!note.ok) return std::nullopt;
    return version;
  }
  return std::nullopt;
}

std::optional<FileVersion> ReadFileVersion(const std::string& fileName) {
  // A program of a few megabytes is read whole, once, when the dialog asks.
  constexpr std::size_t kLargestProgram = std::size_t{256} << 20;
  const int fd = OpenRegularFileForReading(fileName);
  if (fd < 0) return std::nullopt;
  std::string image;
  const std::error_code error = ReadRest(fd, image, kLargestProgram);
  // Closed before the error is looked at, so both outcomes release the descriptor.
  CloseFile(fd);
  if (error || image.empty()) return std::nullopt;
  return FindVersionNote(image);
}

std::string FormatFileVersion(const FileVersion& version) {
  return std::to_string(version[0]) + '.' + std::to_string(version[1]) + '.' +
         std::to_string(version[2]) + '.' + std::to_string(version[3]);
}

}  // namespace quarnel
