// The failures that the program's windows raise and the application's error
// box shows. Each carries its German message, already formatted, and where
// the system said why, the system's error code, so that the box can tell
// the reason beside the message.
#pragma once

#include <QString>
#include <stdexcept>
#include <system_error>

namespace quarnel {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const QString& message, std::error_code code = {})
      : std::runtime_error(message.toStdString()), message_(message), code_(code) {}
  const QString& Message() const { return message_; }
  // The system's error code, or none where the failure is not the system's.
  std::error_code Code() const { return code_; }

 private:
  QString message_;
  std::error_code code_;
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
