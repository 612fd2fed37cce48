// Long work on the window's thread: loading, converting or saving a big
// text. While it lives the window is busy (the wait cursor, user input held
// back); once it has taken the quiet time, the status bar tells what is
// being done and how far it has come, a few times a second, in the language
// the forms show, and the window is painted between the reports.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace quarnel {

// How far long work has come, told while it runs; ending it is the
// object's end.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void Report(std::int64_t done, std::int64_t total) = 0;
  // False once the work is to stop where it stands: a close came.
  virtual bool GoOn() { return true; }
};

// What a window shows of long work.
class StatusView {
 public:
  virtual ~StatusView() = default;
  // The wait cursor on or off; on, what waits to be painted is painted.
  virtual void SetBusy(bool busy) = 0;
  // The status bar's text; empty clears it.
  virtual void ShowStatus(const std::string& text) = 0;
  // Paints what waits to be painted and answers the window system, keys
  // and clicks held back.
  virtual void KeepResponsive() = 0;
  // Asks for the window's close again once the command under way has
  // returned: a close that came during long work waited for its end.
  virtual void CloseAgain() = 0;
};

// The pace of every long work: quiet for `quietMs`, then a report at most
// every `updateMs`; between reports the window is painted and answers at
// least every `paintMs`, so that it never looks hung. Tests set them to 0 to
// see every report.
struct WorkPace {
  std::int64_t quietMs = 250;
  std::int64_t updateMs = 200;
  std::int64_t paintMs = 40;
};
WorkPace& CurrentWorkPace();

// The clock the pace is measured by: none, the steady clock; a test's own
// clock moves only when the test moves it.
using WorkClock = std::function<std::chrono::steady_clock::time_point()>;
WorkClock& CurrentWorkClock();

// The rows of the string table that tell what is being done; "%1" stands
// for the percentage. The English rows lie 1000 above.
inline constexpr int kOpeningText = 820;
inline constexpr int kConvertingText = 821;
inline constexpr int kSavingText = 822;

// The status text of long work `stringId` at `percent`, in the language
// the forms show.
std::string WorkText(int stringId, int percent);

class LongWork final : public Progress {
 public:
  LongWork(StatusView& view, int stringId);
  ~LongWork() override;
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

  void Report(std::int64_t done, std::int64_t total) override;
  bool GoOn() override { return !CloseWaiting(); }

  // True while any long work is under way: the window takes no file and no
  // close meanwhile.
  static bool Running();
  // A close asked for (the close box, the window manager): true when the
  // window closes now. While long work runs the close waits instead: the
  // work stops where it can, and once it has ended the view is asked to
  // close again.
  static bool MayClose();
  // True from a close that had to wait until the window closes.
  static bool CloseWaiting();

 private:
  StatusView& view_;
  int stringId_;
  std::chrono::steady_clock::time_point started_;
  std::int64_t shownAt_ = -1;   // ms since the start of the last report shown
  std::int64_t paintedAt_ = 0;  // ms since the start when the window was last painted
};

}  // namespace quarnel
