#include "logic/window_bounds.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace quarnel {
namespace {

// Two screens side by side, the second one taller and placed lower, with a
// panel of 30 pixels at the bottom of the first.
Desktop TwoScreens() {
  Desktop desktop;
  desktop.screens = {{0, 0, 1280, 1024}, {1280, 200, 1920, 1200}};
  desktop.primaryAvailable = {0, 0, 1280, 994};
  desktop.available = {0, 0, 3200, 1400};
  return desktop;
}

struct BoundsCase {
  const char* name;
  StoredBounds stored;
  OuterRect usable;
};

// Names the case in test names, the same on every run.
void PrintTo(const BoundsCase& c, std::ostream* out) { *out << c.name; }

class UsableBoundsTable : public testing::TestWithParam<BoundsCase> {};

TEST_P(UsableBoundsTable, BringsStoredBoundsWhereTheyCanBeReached) {
  const OuterRect usable = UsableBounds(GetParam().stored, 200, 60, TwoScreens());
  EXPECT_EQ(usable, GetParam().usable)
      << usable.left << "," << usable.top << " " << usable.width << "x" << usable.height;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsableBoundsTable,
    testing::Values(
        BoundsCase{"on_the_first_screen", {10, 10, 538, 401}, {10, 10, 538, 401}},
        BoundsCase{"on_the_second_screen", {2000, 900, 600, 450}, {2000, 900, 600, 450}},
        BoundsCase{"across_both", {1000, 100, 600, 450}, {1000, 100, 600, 450}},
        // Above the second screen, right of the first: on no screen at all.
        BoundsCase{"in_the_gap", {2000, 0, 600, 150}, {680, 0, 600, 150}},
        BoundsCase{"below_everything", {100, 5000, 538, 401}, {100, 593, 538, 401}},
        BoundsCase{"left_of_everything", {-900, 10, 538, 401}, {0, 10, 538, 401}},
        BoundsCase{"too_small", {10, 10, 3, 26}, {10, 10, 200, 60}},
        BoundsCase{"wider_than_the_desktop", {-100, 0, 5000, 500}, {-100, 0, 3200, 500}},
        BoundsCase{"largest", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 3200, 1400}},
        BoundsCase{"smallest", {INT_MIN, INT_MIN, INT_MIN, INT_MIN}, {0, 0, 200, 60}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(WindowBounds, WhatACloseStores) {
  const OuterRect current{-4, -4, 808, 580};
  const OuterRect restored{100, 200, 640, 480};
  EXPECT_EQ(BoundsToStore(WindowState::Normal, current, restored), current);
  EXPECT_EQ(BoundsToStore(WindowState::Maximized, current, restored), (OuterRect{6, 6, 788, 560}));
  EXPECT_EQ(BoundsToStore(WindowState::Minimized, {-32000, -32000, 160, 28}, restored), restored);
}

// The settings give the rectangle one value at a time: the first starts
// from where the window stands, and each number stays as it was stored.
TEST(WindowBounds, StoredValuesComeOneAtATime) {
  const OuterRect now{10, 10, 538, 401};
  std::optional<StoredBounds> wanted;
  wanted = WithStoredValue(wanted, now, StoredValue::Top, 40);
  EXPECT_EQ(wanted->top, 40);
  EXPECT_EQ(wanted->left, 10);
  // Where the window stands by now counts no more.
  wanted = WithStoredValue(wanted, {0, 0, 1, 1}, StoredValue::Left, -900);
  wanted = WithStoredValue(wanted, {0, 0, 1, 1}, StoredValue::Height, INT_MAX);
  wanted = WithStoredValue(wanted, {0, 0, 1, 1}, StoredValue::Width, 560);
  EXPECT_EQ(wanted->top, 40);
  EXPECT_EQ(wanted->left, -900);
  EXPECT_EQ(wanted->height, INT_MAX);
  EXPECT_EQ(wanted->width, 560);
}

TEST(WindowBounds, CentredOnTheScreen) {
  EXPECT_EQ(CentredOn(471, 465, {0, 0, 1280, 1024}), (OuterRect{404, 279, 471, 465}));
  EXPECT_EQ(CentredOn(300, 200, {1280, 200, 1920, 1200}), (OuterRect{2090, 700, 300, 200}));
  // Bigger than the screen: the title bar stays on it.
  EXPECT_EQ(CentredOn(1400, 1100, {1280, 200, 1280, 1024}), (OuterRect{1280, 200, 1400, 1100}));
  EXPECT_EQ(CentredOn(1400, 500, {0, 0, 1280, 1024}), (OuterRect{0, 262, 1400, 500}));
}

struct SmallestCase {
  const char* name;
  ClientExtent menuBarEnd;
  ClientExtent pageTabsEnd;
  int below;
  OuterSize smallest;
};

void PrintTo(const SmallestCase& c, std::ostream* out) { *out << c.name; }

class SmallestOuterSizeTable : public testing::TestWithParam<SmallestCase> {};

// The wider and the lower of the menu bar and the tabs count, the status
// bar below them and a frame of 4, 30, 4, 4 around.
TEST_P(SmallestOuterSizeTable, KeepsMenuBarAndTabsWhole) {
  const SmallestCase& c = GetParam();
  EXPECT_EQ(SmallestOuterSize(c.menuBarEnd, c.pageTabsEnd, c.below, {4, 30, 4, 4}), c.smallest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmallestOuterSizeTable,
    testing::Values(SmallestCase{"menu_bar_wider", {180, 36}, {150, 92}, 20, {188, 146}},
                    SmallestCase{"tabs_wider", {180, 36}, {400, 92}, 20, {408, 146}},
                    SmallestCase{"no_status_bar", {180, 36}, {150, 92}, 0, {188, 126}},
                    SmallestCase{"nothing_measured", {0, 0}, {-5, -5}, -1, {8, 34}}),
    [](const testing::TestParamInfo<SmallestCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace quarnel
