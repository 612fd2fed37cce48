// Reads any bytes as a settings file. What it reads must write back to a
// text that reads as the same keys and values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const quarnel::RegFile first = quarnel::RegFile::Parse(bytes);
  const quarnel::RegFile second = quarnel::RegFile::Parse(first.Serialize());
  if (first.keys.size() != second.keys.size()) std::abort();
  for (qsizetype k = 0; k < first.keys.size(); ++k) {
    const quarnel::RegKey& a = first.keys[k];
    const quarnel::RegKey& b = second.keys[k];
    if (a.path.compare(b.path, Qt::CaseInsensitive) != 0 || a.values.size() != b.values.size()) {
      std::abort();
    }
    for (qsizetype v = 0; v < a.values.size(); ++v) {
      if (a.values[v].type != b.values[v].type || a.values[v].data != b.values[v].data) std::abort();
    }
  }
  return 0;
}
