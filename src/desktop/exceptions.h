// The failures that the program's windows raise and the application's error
// box shows. Each carries its German message, already formatted, and where
// the system said why, the system's error code, so that the box can tell
// the reason beside the message.
#pragma once

#include <QString>
#include <system_error>

#include "logic/failure.h"

namespace quarnel {

class Exception : public Failure {
 public:
  explicit Exception(const QString& message, std::error_code code = {})
      : Failure(message.toStdString(), code) {}
  QString Message() const { return QString::fromStdString(what()); }
};

// The error code of this program's file layer, which gives errno values.
inline std::error_code SystemError(int error) {
  return error == 0 ? std::error_code() : std::error_code(error, std::generic_category());
}

// A file could not be opened for reading.
class EFOpenError : public Exception {
  using Exception::Exception;
};

// A file could not be created for writing.
class EFCreateError : public Exception {
  using Exception::Exception;
};

// A pane could not take or give its text.
class EOutOfResources : public Exception {
  using Exception::Exception;
};

// The settings store failed.
class ERegistryException : public Exception {
  using Exception::Exception;
};

}  // namespace quarnel
