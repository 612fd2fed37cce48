/*
 * Counts the long works alive and paces what they show. The count and the waiting close are shared
 * by every LongWork: MayClose sets the flag while one runs, GoOn then turns false, and the end of
 * the last one asks the view to close again. The flag stays set until MayClose is called with
 * nothing running.
 */
#include "logic/long_work.h"

#include <algorithm>

#include "logic/sprache.h"

namespace quarnel {
namespace {

int running = 0;
bool closeWaiting = false;

std::chrono::steady_clock::time_point Now() {
  const WorkClock& clock = CurrentWorkClock();
  return clock ? clock() : std::chrono::steady_clock::now();
}

}  // namespace

WorkPace& CurrentWorkPace() {
  static WorkPace pace;
  return pace;
}

WorkClock& CurrentWorkClock() {
  static WorkClock clock;
  return clock;
}

std::string WorkText(int stringId, int percent) {
  std::string text = LanguageRow(stringId + ShownLanguageOffset());
  if (const std::size_t at = text.find("%1"); at != std::string::npos)
    text.replace(at, 2, std::to_string(percent));
  return text;
}

LongWork::LongWork(StatusView& view, int stringId)
    : view_(view), stringId_(stringId), started_(Now()) {
  ++running;
  view_.SetBusy(true);
  // What the busy window painted first does not count as work.
  started_ = Now();
}

LongWork::~LongWork() {
  --running;
  if (shownAt_ >= 0) view_.ShowStatus({});
  view_.SetBusy(false);
  // The count has already gone down, so a MayClose called from here finds nothing running; an
  // inner work's end leaves the close to the outer one.
  if (running == 0 && closeWaiting) view_.CloseAgain();
}

bool LongWork::Running() { return running > 0; }

bool LongWork::MayClose() {
  closeWaiting = Running();
  return !closeWaiting;
}

bool LongWork::CloseWaiting() { return closeWaiting; }

void LongWork::Report(std::int64_t done, std::int64_t total) {
  const WorkPace& pace = CurrentWorkPace();
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(Now() - started_).count();
  // At the default pace a report at 45 ms only paints, one at 250 ms can be the first shown, and
  // the next is shown from 450 ms on.
  if (now < pace.quietMs || (shownAt_ >= 0 && now - shownAt_ < pace.updateMs)) {
    if (now - paintedAt_ >= pace.paintMs) {
      paintedAt_ = now;
      view_.KeepResponsive();
    }
    return;
  }
  shownAt_ = now;
  paintedAt_ = now;
  const std::int64_t percent = total > 0 ? std::clamp<std::int64_t>(done * 100 / total, 0, 100) : 0;
  view_.ShowStatus(WorkText(stringId_, static_cast<int>(percent)));
  view_.KeepResponsive();
}

}  // namespace quarnel
