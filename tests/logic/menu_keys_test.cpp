/*
 * Checks the keyboard rules of menus and pages: the letter a caption marks, the entry a typed
 * letter picks in a list, the meaning of key events and the letter a shortcut text names. Letters
 * and shortcuts are checked one call at a time, while WindowKeys is fed a whole run of events,
 * because what an event means there can depend on those before it. Where a row has a name, it
 * becomes part of the test's name, so it must be unique in its table and hold no spaces or
 * hyphens.
 */
#include "logic/menu_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "logic/commands.h"

namespace quarnel {
namespace {

// A doubled "&&" marks nothing, so "Fish && &Chips" gives the C after the single one, and an "&"
// at the end has no character to mark. The result is a string, not a char, because "ß" takes two
// bytes in UTF-8; it comes back unchanged.
TEST(AccessLetterTest, IsTheMarkedCharacterInUpperCase) {
  EXPECT_EQ(AccessLetter("C&onvert"), "O");
  EXPECT_EQ(AccessLetter("&Datei"), "D");
  EXPECT_EQ(AccessLetter("Fish && &Chips"), "C");
  EXPECT_EQ(AccessLetter("Schlie&ßen"), "ß");
  EXPECT_EQ(AccessLetter("Info"), "");
  EXPECT_EQ(AccessLetter("Ende&"), "");
}

struct ListLetterCase {
  const char* name;
  std::vector<std::string> captions;
  int highlighted;
  const char* letter;
  // The index of the entry and whether it runs at once: {6, false} moves the highlight to entry 6,
  // {8, true} runs entry 8, and {-1, false} means that no entry has the letter.
  ListLetter expected;
};

class ListLetterTest : public testing::TestWithParam<ListLetterCase> {};

TEST_P(ListLetterTest, RunsAUniqueLetterAndMovesOnARepeatedOne) {
  const ListLetterCase& c = GetParam();
  EXPECT_EQ(LetterInList(c.captions, c.highlighted, c.letter), c.expected);
}

// The English File list: "&Open" and "C&onvert" share their letter.
const std::vector<std::string> kFile = {"&Open",   "&Save",    "Save &As", "&Close", "",
                                        "S&witch", "C&onvert", "",         "E&xit"};

// The search for a repeated letter starts after the highlighted entry: from 0 or 3 "o" finds 6,
// from 6 it wraps round to 0, and with -1 it begins at 0. Empty captions are separators; they have
// no letter but still count, which is why "E&xit" is 8.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListLetterTest,
    testing::Values(ListLetterCase{"RepeatedFromTheFirst", kFile, 0, "o", {6, false}},
                    ListLetterCase{"RepeatedWrapsRound", kFile, 6, "o", {0, false}},
                    ListLetterCase{"RepeatedWithNoneHighlighted", kFile, -1, "O", {0, false}},
                    ListLetterCase{"RepeatedFromBetween", kFile, 3, "o", {6, false}},
                    ListLetterCase{"UniqueRuns", kFile, 0, "x", {8, true}},
                    ListLetterCase{"UniqueRunsInUpperCase", kFile, 5, "W", {5, true}},
                    ListLetterCase{"NoEntryHasIt", kFile, 0, "q", {-1, false}},
                    ListLetterCase{"NoLetter", kFile, 0, "", {-1, false}},
                    ListLetterCase{"SeparatorsHaveNone", {"", "", "&Hilfe"}, -1, "h", {2, true}}),
    [](const testing::TestParamInfo<ListLetterCase>& row) { return row.param.name; });

struct KeyCase {
  const char* name;
  std::vector<KeyEvent> events;
  std::vector<KeyMeaning> expected;  // one meaning per event
};

class WindowKeysTest : public testing::TestWithParam<KeyCase> {};

TEST_P(WindowKeysTest, MeansWhatAMenuBarAndPagesMean) {
  const KeyCase& c = GetParam();
  // A new object for the case, so that an Alt still held at the end of one row cannot change the
  // next.
  WindowKeys keys;
  std::vector<KeyMeaning> meanings;
  for (const KeyEvent& event : c.events) meanings.push_back(keys.Take(event));
  EXPECT_EQ(meanings, c.expected);
}

// The values after the key are, in order, down, repeated, Shift and Ctrl; those left out are
// false.
constexpr KeyEvent kAltDown{Key::Alt, true};
constexpr KeyEvent kAltHeld{Key::Alt, true, true};
constexpr KeyEvent kAltUp{Key::Alt, false};
constexpr KeyEvent kLetterDown{Key::Other, true};
constexpr KeyEvent kLetterUp{Key::Other, false};
constexpr KeyMeaning kNone = KeyMeaning::None;
constexpr KeyMeaning kToggle = KeyMeaning::ToggleMenuBar;

// Alt has its meaning on release, and only if no other key came in between, whereas F10 has it on
// the press. Auto-repeat does not spoil a lone Alt, and a held Ctrl+Tab turns a page with each
// repeat.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKeysTest,
    testing::Values(
        KeyCase{"AltAlone", {kAltDown, kAltUp}, {kNone, kToggle}},
        KeyCase{"AltHeldStillAlone",
                {kAltDown, kAltHeld, kAltHeld, kAltUp},
                {kNone, kNone, kNone, kToggle}},
        KeyCase{"AltWithALetter",
                {kAltDown, kLetterDown, kLetterUp, kAltUp},
                {kNone, kNone, kNone, kNone}},
        KeyCase{"AltAloneTwice",
                {kAltDown, kAltUp, kAltDown, kAltUp},
                {kNone, kToggle, kNone, kToggle}},
        KeyCase{"AltUpWithoutDown", {kAltUp}, {kNone}},
        KeyCase{"F10", {{Key::F10, true}, {Key::F10, false}}, {kToggle, kNone}},
        KeyCase{"ShiftF10", {{Key::F10, true, false, true}}, {kNone}},
        KeyCase{"CtrlF10", {{Key::F10, true, false, false, true}}, {kNone}},
        KeyCase{"CtrlTab", {{Key::Tab, true, false, false, true}}, {KeyMeaning::NextPage}},
        KeyCase{"CtrlTabHeld",
                {{Key::Tab, true, false, false, true}, {Key::Tab, true, true, false, true}},
                {KeyMeaning::NextPage, KeyMeaning::NextPage}},
        KeyCase{"CtrlShiftTab", {{Key::Tab, true, false, true, true}}, {KeyMeaning::PreviousPage}},
        KeyCase{
            "TabAlone", {{Key::Tab, true}, {Key::Tab, false, false, false, true}}, {kNone, kNone}},
        KeyCase{"AltTabIsNotAlone", {kAltDown, {Key::Tab, true}, kAltUp}, {kNone, kNone, kNone}}),
    [](const testing::TestParamInfo<KeyCase>& row) { return row.param.name; });

struct ShortcutCase {
  const char* text;
  std::optional<char> letter;
};

class ShortcutLetterTest : public testing::TestWithParam<ShortcutCase> {};

TEST_P(ShortcutLetterTest, NamesTheKeyThatRunsTheEntry) {
  EXPECT_EQ(ShortcutLetter(GetParam().text), GetParam().letter) << GetParam().text;
}

// A lower-case letter is raised, so "Strg+s" gives 'S', and a digit counts too. "Strg+C" gives
// none although it has the same form as "Strg+O", so the form alone does not decide.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShortcutLetterTest,
    testing::Values(ShortcutCase{"Strg+O", 'O'}, ShortcutCase{"Strg+s", 'S'},
                    ShortcutCase{"Strg+1", '1'}, ShortcutCase{"Strg+C", std::nullopt},
                    ShortcutCase{"", std::nullopt}, ShortcutCase{"Strg+", std::nullopt},
                    ShortcutCase{"Strg+F1", std::nullopt}, ShortcutCase{"Alt+O", std::nullopt},
                    ShortcutCase{"Strg++", std::nullopt}));

}  // namespace
}  // namespace quarnel
