// Decodes a JPEG picture with libjpeg. A damaged picture gives a null image,
// never a crash or a message on the console.
#pragma once

#include <QByteArray>
#include <QImage>

namespace quarnel {

QImage DecodeJpeg(const QByteArray& bytes);

}  // namespace quarnel
