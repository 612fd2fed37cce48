// Reads any bytes as a settings file. What it reads must write back byte for
// byte, and setting a value must leave every other value as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "qt_settings/reg_file.h"

namespace {

const QString kKey = "HKEY_CURRENT_USER\\Software\\Velmor\\Quarnel\\1.0";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  quarnel::RegFile contents = quarnel::RegFile::Parse(bytes);
  if (contents.Serialize() != bytes && !bytes.isEmpty()) std::abort();

  const quarnel::RegFile before = contents;
  contents.SetDword(kKey, "Sprache", -2);
  const quarnel::RegFile after = quarnel::RegFile::Parse(contents.Serialize());
  const quarnel::RegValue* set = after.FindValue(kKey, "Sprache");
  if (!set || set->type != quarnel::kRegDword || set->data != QByteArray("\xFE\xFF\xFF\xFF", 4)) {
    std::abort();
  }
  // Every other value still reads as it did.
  for (qsizetype index = 0; index < before.KeyCount(); ++index) {
    const quarnel::RegKey& key = before.Key(index);
    for (const quarnel::RegValue& value : key.values) {
      if (!value.isValue || !key.live) continue;
      if (key.path.compare(kKey, Qt::CaseInsensitive) == 0 &&
          value.name.compare("Sprache", Qt::CaseInsensitive) == 0) {
        continue;
      }
      const quarnel::RegValue* last = before.FindValue(key.path, value.name);
      const quarnel::RegValue* now = after.FindValue(key.path, value.name);
      if (!last || !now || now->type != last->type || now->data != last->data) std::abort();
    }
  }
  return 0;
}
