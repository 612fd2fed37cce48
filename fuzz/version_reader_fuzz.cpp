// Any bytes given as a program file are read safely: a version or nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "qt_info/version_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quarnel::FindVersionNote(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
