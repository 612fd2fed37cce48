#include "qt_info/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

// jpeglib.h wants FILE and size_t declared before it.
#include <jpeglib.h>

namespace quarnel {
namespace {

// libjpeg ends the process on an error unless told otherwise: this error
// handler jumps back to the decoder instead.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf escape;
};

void OnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

void Quiet(j_common_ptr) {}

// Everything that lives across the jump is kept here, out of the function
// that calls setjmp.
struct Decoding {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  QImage image;
  std::vector<unsigned char> row;
};

bool Run(Decoding& d, const QByteArray& bytes) {
  if (setjmp(d.errors.escape)) return false;
  jpeg_create_decompress(&d.info);
  jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
  const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&d.info);
  const int width = static_cast<int>(d.info.output_width);
  const int height = static_cast<int>(d.info.output_height);
  // A picture far larger than any dialog shows is not decoded.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
  d.image = QImage(width, height, QImage::Format_RGB32);
  d.row.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(d.info.output_components),
               0);
  while (d.info.output_scanline < d.info.output_height) {
    const int y = static_cast<int>(d.info.output_scanline);
    unsigned char* rows[] = {d.row.data()};
    jpeg_read_scanlines(&d.info, rows, 1);
    auto* out = reinterpret_cast<QRgb*>(d.image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const unsigned char* p =
          d.row.data() +
          static_cast<std::size_t>(x) * static_cast<std::size_t>(d.info.output_components);
      if (cmyk) {
        // Adobe writes CMYK inverted; the channels then multiply out as RGB.
        out[x] = qRgb(p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255);
      } else {
        out[x] = qRgb(p[0], p[1], p[2]);
      }
    }
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  Decoding d;
  d.info.err = jpeg_std_error(&d.errors.base);
  d.errors.base.error_exit = OnError;
  d.errors.base.output_message = Quiet;
  const bool decoded = Run(d, bytes);
  jpeg_destroy_decompress(&d.info);
  return decoded ? d.image : QImage();
}

}  // namespace quarnel
