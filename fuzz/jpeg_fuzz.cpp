// Any bytes given as the dialog's picture decode to a picture or to none,
// never to a crash or an end of the process.
#include <cstddef>
#include <cstdint>

#include "qt_info/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QImage image = quarnel::DecodeJpeg(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  (void)image;
  return 0;
}
