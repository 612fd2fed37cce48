#include "web_page/page_resources.h"

namespace quarnel {

// The files' texts, made into the module at build time.
extern const char* const kStringTableText;

const StringTable& OwnStringTable() {
  static const StringTable table = StringTable::Parse(kStringTableText);
  return table;
}

}  // namespace quarnel
