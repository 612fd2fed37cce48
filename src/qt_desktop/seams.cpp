#include "qt_desktop/seams.h"

namespace quarnel {

namespace {

Seams& InForce() {
  static Seams seams;
  return seams;
}

std::uint64_t generation = 0;

}  // namespace

const Seams& CurrentSeams() { return InForce(); }

std::uint64_t SeamsGeneration() { return generation; }

ReplacedSeams::ReplacedSeams(const std::function<void(Seams&)>& change) : previous_(InForce()) {
  Seams next = InForce();
  change(next);
  InForce() = std::move(next);
  ++generation;
}

ReplacedSeams::~ReplacedSeams() {
  InForce() = std::move(previous_);
  ++generation;
}

}  // namespace quarnel
