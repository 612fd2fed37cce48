#include "win_app/test_seams.h"

namespace quarnel {

WindowSeams& CurrentWindowSeams() {
  static WindowSeams seams;
  return seams;
}

}  // namespace quarnel
