// The points where a test stands in for the world outside the program: the
// desktop's opener, the person who answers dialogs, the platform's word on
// window positions, and the string table. One object
// holds them for the whole process; a test puts its own in force for a while
// and the ones before come back when it ends.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <optional>

class QDialog;

namespace quarnel {

struct Seams {
  // Opens a link or starts a program in the desktop's place; empty: the
  // desktop opens it.
  std::function<int(const QString&)> launcher;
  // Called with every dialog of the program right after it shows modally.
  std::function<void(QDialog*)> dialogObserver;
  // Whether a client can learn where its window is; nothing: the platform
  // tells.
  std::optional<bool> windowPositionsKnown;
  // A string table, as its file is written, in the place of the program's
  // own; empty: the program's own.
  QString stringTable;
};

// The seams in force.
const Seams& CurrentSeams();

// Counts every change of the seams in force, so that what is built from them
// knows when to build afresh.
std::uint64_t SeamsGeneration();

// Puts the seams in force that `change` makes of the ones in force now, for
// as long as it lives.
class ReplacedSeams {
 public:
  explicit ReplacedSeams(const std::function<void(Seams&)>& change);
  ~ReplacedSeams();
  ReplacedSeams(const ReplacedSeams&) = delete;
  ReplacedSeams& operator=(const ReplacedSeams&) = delete;

 private:
  Seams previous_;
};

}  // namespace quarnel
