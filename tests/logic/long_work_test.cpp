#include "logic/long_work.h"

#include <gtest/gtest.h>

#include <vector>

#include "logic/sprache.h"

namespace quarnel {
namespace {

class FakeStatus : public StatusView {
 public:
  std::vector<std::string> log;
  void SetBusy(bool busy) override { log.push_back(busy ? "busy" : "idle"); }
  void ShowStatus(const std::string& text) override { log.push_back("status " + text); }
  void KeepResponsive() override { log.push_back("paint"); }
  void CloseAgain() override { log.push_back("close again"); }
};

const StringTable kRows =
    StringTable::Parse("820\tÖffnen … %1 %\n1820\tOpening … %1 %\n821\tKonvertieren … %1 %\n");

// A clock that moves only when the test moves it.
struct StillClock {
  std::chrono::steady_clock::time_point now{};
  void Pass(int ms) { now += std::chrono::milliseconds(ms); }
};

// Long work at `pace`, timed by a clock of the test's.
struct PaceGuard {
  explicit PaceGuard(WorkPace pace) : saved(CurrentWorkPace()) {
    CurrentWorkPace() = pace;
    CurrentWorkClock() = [this] { return clock.now; };
  }
  ~PaceGuard() {
    CurrentWorkPace() = saved;
    CurrentWorkClock() = nullptr;
    SetStringRows(nullptr);
    ApplyLanguage(0);
  }
  WorkPace saved;
  StillClock clock;
};

TEST(LongWork, QuickWorkShowsNothingAndLeavesTheWindowAsItWas) {
  PaceGuard pace({250, 200, 1000});
  FakeStatus status;
  {
    LongWork work(status, kOpeningText);
    EXPECT_TRUE(LongWork::Running());
    work.Report(50, 100);
    pace.clock.Pass(249);
    work.Report(100, 100);
  }
  EXPECT_FALSE(LongWork::Running());
  EXPECT_EQ(status.log, (std::vector<std::string>{"busy", "idle"}));
}

TEST(LongWork, SlowWorkTellsHowFarItHasComeAndClearsTheBarAfterwards) {
  PaceGuard pace({0, 0});
  SetStringRows([](int id) { return kRows.Row(id); });
  FakeStatus status;
  {
    LongWork work(status, kConvertingText);
    work.Report(1, 3);
    work.Report(3, 3);
    work.Report(7, 3);  // never more than all
  }
  EXPECT_EQ(status.log,
            (std::vector<std::string>{"busy", "status Konvertieren … 33 %", "paint",
                                      "status Konvertieren … 100 %", "paint",
                                      "status Konvertieren … 100 %", "paint", "status ", "idle"}));
}

TEST(LongWork, AfterTheQuietTimeAFewReportsASecond) {
  PaceGuard pace({20, 100, 100000});
  SetStringRows([](int id) { return kRows.Row(id); });
  FakeStatus status;
  LongWork work(status, kOpeningText);
  work.Report(1, 10);
  pace.clock.Pass(19);
  work.Report(2, 10);  // still quiet
  // The quiet time is time itself: nothing but its passing ends it.
  pace.clock.Pass(1);
  work.Report(3, 10);
  pace.clock.Pass(99);
  work.Report(4, 10);  // too soon after the one before
  pace.clock.Pass(1);
  work.Report(5, 10);
  EXPECT_EQ(status.log, (std::vector<std::string>{"busy", "status Öffnen … 30 %", "paint",
                                                  "status Öffnen … 50 %", "paint"}));
}

// Before the quiet time has passed and between reports, the window is
// still painted and answers, at its own pace.
TEST(LongWork, ThePageIsPaintedBetweenReports) {
  PaceGuard pace({100000, 100000, 40});
  FakeStatus status;
  {
    LongWork work(status, kSavingText);
    work.Report(1, 10);  // not painted: no time has passed
    pace.clock.Pass(40);
    work.Report(2, 10);
    pace.clock.Pass(39);
    work.Report(3, 10);
    pace.clock.Pass(1);
    work.Report(4, 10);
  }
  EXPECT_EQ(status.log, (std::vector<std::string>{"busy", "paint", "paint", "idle"}));
}

// The text speaks as the forms do: the rows of the last walk, German
// before any.
TEST(LongWork, SpeaksTheLanguageTheFormsShow) {
  PaceGuard pace({0, 0});
  SetStringRows([](int id) { return kRows.Row(id); });
  LanguageCode = 3;  // a stored code that chose no language
  ApplyLanguage(0);
  EXPECT_EQ(WorkText(kOpeningText, 5), "Öffnen … 5 %");
  ApplyLanguage(LanguageOffset(LanguageCode));
  EXPECT_EQ(WorkText(kOpeningText, 5), "Opening … 5 %");
  LanguageCode = 1;
}

// A close during work waits: the work is told to stop, and the close is
// asked for again once the outermost work has ended, not before.
TEST(LongWork, ACloseDuringTheWorkComesAgainAtItsEnd) {
  FakeStatus status;
  EXPECT_TRUE(LongWork::MayClose());
  {
    LongWork outer(status, kOpeningText);
    EXPECT_TRUE(outer.GoOn());
    {
      LongWork inner(status, kConvertingText);
      EXPECT_FALSE(LongWork::MayClose());
      EXPECT_FALSE(inner.GoOn());
    }
    EXPECT_FALSE(outer.GoOn());
    EXPECT_EQ(status.log, (std::vector<std::string>{"busy", "busy", "idle"}));
  }
  EXPECT_EQ(status.log, (std::vector<std::string>{"busy", "busy", "idle", "idle", "close again"}));
  EXPECT_TRUE(LongWork::CloseWaiting());
  EXPECT_TRUE(LongWork::MayClose());
  EXPECT_FALSE(LongWork::CloseWaiting());
}

}  // namespace
}  // namespace quarnel
