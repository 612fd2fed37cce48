#include "app/long_work.h"

#include <QApplication>
#include <QStatusBar>
#include <algorithm>

#include "desktop/seams.h"
#include "lang/sprache.h"

namespace quarnel {
namespace {

int running = 0;

}  // namespace

LongWork::LongWork(QStatusBar* bar, int stringId) : bar_(bar), stringId_(stringId) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++running;
  // What is to be painted (a dialog just closed, a window just shown) is
  // painted before the work holds the window.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  started_.start();
}

LongWork::~LongWork() {
  --running;
  if (shownAt_ >= 0) bar_->clearMessage();
  QApplication::restoreOverrideCursor();
}

bool LongWork::Running() { return running > 0; }

void LongWork::Report(qint64 done, qint64 total) {
  // Nothing shows for work quicker than the quiet time; after it, a few
  // updates a second.
  const Seams& pace = CurrentSeams();
  const qint64 now = started_.elapsed();
  if (now < pace.quietMs || (shownAt_ >= 0 && now - shownAt_ < pace.updateMs)) return;
  shownAt_ = now;
  const int percent = total > 0 ? static_cast<int>(std::min<qint64>(100, done * 100 / total)) : 0;
  bar_->showMessage(LoadLanguageString(stringId_ + ShownLanguageOffset()).arg(percent));
  // Paint and answer the window manager; keys and clicks wait.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace quarnel
