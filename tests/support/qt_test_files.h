// The shared file helpers as the window tests call them, with Qt's names
// and byte arrays.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "test_files.h"

namespace quarnel::testing {

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
  const std::filesystem::path name = QFile::encodeName(path).toStdString();
  if (!std::filesystem::exists(name)) return "<missing>";
  return QByteArray::fromStdString(test::ReadFile(name));
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
  test::WriteFile(QFile::encodeName(path).toStdString(),
                  std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace quarnel::testing
