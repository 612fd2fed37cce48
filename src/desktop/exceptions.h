// The failures that the program's windows raise and the application's error
// box shows. Each carries its German message, already formatted.
#pragma once

#include <QString>
#include <stdexcept>

namespace quarnel {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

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
