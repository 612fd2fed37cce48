// A long piece of work on the GUI thread: loading, converting or saving a
// big text.
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

class QStatusBar;

namespace quarnel {

// While it lives, the wait cursor shows; once the work has taken a quarter
// of a second (the seams' quiet time), the status bar tells what is being done and how far it has
// come, a few times a second, and the window is painted and answers the
// window manager meanwhile. User input waits until the work is done, so no
// command can start half-way through another. The status bar is empty again
// afterwards.
class LongWork {
 public:
  // `stringId` is the German row of the string table with %1 for the
  // percentage; the English row stands 1000 above it.
  LongWork(QStatusBar* bar, int stringId);
  ~LongWork();
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

  void Report(qint64 done, qint64 total);

  // True while any long work is under way.
  static bool Running();

 private:
  QStatusBar* bar_;
  int stringId_;
  QElapsedTimer started_;
  qint64 shownAt_ = -1;  // when the bar was last updated, in ms since the start
};

}  // namespace quarnel
