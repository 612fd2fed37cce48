// The one failure type of the program's windows and the layers they raise
// through, and what the error box makes of whatever failure ends a command.
// A failure carries its German message, formatted, and where the system
// said why, the system's error code. The component library's names for the
// failures its classes raise are kinds of it, so that a test or a caller
// may tell them apart; the error box takes them all alike.
//
// The layers below the windows (the file layer, the settings file) give a
// failure as a value, a std::error_code; a window's layer (the panes, the
// settings store) turns such a value into a Failure where the command it
// serves must end, and each window's error box shows what DescribeFailure
// makes of it, in one place.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quarnel {

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message, std::error_code code = {})
      : std::runtime_error(message), code_(code) {}
  // The system's error code, or none where the failure is not the system's.
  std::error_code Code() const { return code_; }

 private:
  std::error_code code_;
};

// A file could not be opened for reading.
class EFOpenError : public Failure {
  using Failure::Failure;
};

// A file could not be created for writing.
class EFCreateError : public Failure {
  using Failure::Failure;
};

// A pane could not take or give its text.
class EOutOfResources : public Failure {
  using Failure::Failure;
};

// The settings store failed.
class ERegistryException : public Failure {
  using Failure::Failure;
};

// What a pane's insertion that did not land whole raises, and so what a
// conversion that runs out of memory while filling the target says: its
// only step that can fail is adding lines to that pane.
inline constexpr const char* kInsertFailedText = "Fehler bei Einfügen von RichEdit-Zeile";

// What the error box says of running out of memory, and a pane of a text
// bigger than it can hold.
inline constexpr const char* kOutOfMemoryText = "Zu wenig Arbeitsspeicher";

// What the error box tells of a failure: its message (UTF-8) and the
// system's reason where there is one.
struct FailureReport {
  std::string message;
  std::error_code code;
};

// The report of a failure that ended a command: a Failure or a system error
// as it is, running out of memory as "Zu wenig Arbeitsspeicher", any other
// failure by its own words.
FailureReport DescribeFailure(std::exception_ptr failure);

}  // namespace quarnel
