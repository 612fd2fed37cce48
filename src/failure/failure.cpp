/*
 * Rethrows a captured exception so that the first matching handler turns it into a report.
 */
#include "failure/failure.h"

#include <new>

namespace quarnel {

FailureReport DescribeFailure(std::exception_ptr failure) {
  try {
    // `failure` must not be null here.
    std::rethrow_exception(failure);
  } catch (const Failure& known) {
    return {known.what(), known.Code()};
  } catch (const std::bad_alloc&) {
    return {kOutOfMemoryText, {}};
  } catch (const std::system_error& system) {
    return {system.what(), system.code()};
  } catch (const std::exception& other) {
    // Caught after its derived types above; placed earlier, it would drop their codes.
    return {other.what(), {}};
  } catch (...) {
    return {"Unbekannter Fehler", {}};
  }
}

}  // namespace quarnel
