// The one failure type of the code without a toolkit, and what the error box
// makes of whatever failure ends a handler: a German message shown as it
// stands, and the system's error code where the system said why.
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

// What the error box tells of a failure: its message (UTF-8) and the
// system's reason where there is one.
struct FailureReport {
  std::string message;
  std::error_code code;
};

// The report of a failure that ended a handler: a Failure or a system error
// as it is, running out of memory as "Zu wenig Arbeitsspeicher", any other
// failure by its own words.
FailureReport DescribeFailure(std::exception_ptr failure);

}  // namespace quarnel
