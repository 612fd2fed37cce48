/*
 * Checks how rows of text reach the controls of a window: a table is parsed from lines of id, tab
 * and text, and a control gets the row whose id is its tag plus the language's offset. The fake
 * controls record what is written to them, and one parsed table serves both the walk and the
 * reading rules.
 */
#include "logic/sprache.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace quarnel {
namespace {

class FakeControls : public TaggedControls {
 public:
  // The "-" shows that a control was left alone, as opposed to one that was given an empty text.
  explicit FakeControls(std::vector<int> tags) : tags_(std::move(tags)), texts(tags_.size(), "-") {}
  std::size_t Count() const override { return tags_.size(); }
  int Tag(std::size_t index) const override { return tags_.at(index); }
  void SetText(std::size_t index, const std::string& text) override { texts.at(index) = text; }

 private:
  // Must stay declared before texts: members are initialised in the order of declaration, and the
  // constructor takes the size of texts from tags_.
  std::vector<int> tags_;

 public:
  std::vector<std::string> texts;
};

const StringTable kTable = StringTable::Parse(
    "# the window\r\n"
    "1\tDatei\r\n"
    "1001\tFile\r\n"
    "4\t&Speichern\n"
    "1004\t&Save\n"
    "x\tkein Id\n"
    "\tkein Id\n"
    "70000\tzu groß\n"
    "7\terst\n"
    "7\tdann\n");

struct WalkCase {
  const char* name;
  int offset;
  std::vector<std::string> texts;
};

// Names the case in test names, the same on every run.
void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

class LanguageWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(LanguageWalk, GivesEachTaggedControlItsRow) {
  // Tag 0 is no tag; tag 5 has no row and gets the empty text.
  FakeControls controls({1, 0, 4, 5});
  // With the offset 1000 tag 4 takes row 1004, "&Save".
  ApplyLanguageTo(controls, kTable, GetParam().offset);
  EXPECT_EQ(controls.texts, GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(Offsets, LanguageWalk,
                         testing::Values(WalkCase{"german", 0, {"Datei", "-", "&Speichern", ""}},
                                         WalkCase{"english", 1000, {"File", "-", "&Save", ""}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(StringTable, ReadsRowsLiberally) {
  EXPECT_EQ(kTable.Row(1), "Datei");     // CR LF ends
  EXPECT_EQ(kTable.Row(1004), "&Save");  // LF ends
  EXPECT_EQ(kTable.Row(7), "dann");      // the last row of an id holds
  EXPECT_EQ(kTable.Row(70000), "");      // ids are 16-bit
  EXPECT_EQ(kTable.Row(0), "");
  EXPECT_TRUE(StringTable::Parse("").Empty());
}

TEST(StringTable, CutsRowsTo254Units) {
  const std::string plain(300, 'a');
  std::string umlauts;
  for (int i = 0; i < 300; ++i) umlauts += "ü";
  std::string wide = std::string(253, 'a') + "\xF0\x9F\x98\x80";  // a pair needs two units
  const StringTable table =
      StringTable::Parse("1\t" + plain + "\n2\t" + umlauts + "\n3\t" + wide + "\n");
  // The units are those of UTF-16: 254 umlauts fill 508 bytes, and the emoji after 253 letters
  // would end at unit 255, so it is dropped whole, not split.
  EXPECT_EQ(table.Row(1), plain.substr(0, 254));
  EXPECT_EQ(table.Row(2), umlauts.substr(0, 254 * 2));
  EXPECT_EQ(table.Row(3), std::string(253, 'a'));
}

TEST(Language, OffsetsOfCodes) {
  EXPECT_EQ(LanguageOffset(1), 0);
  EXPECT_EQ(LanguageOffset(2), 1000);
  // Codes other than 1, even 0 and 3, get the English offset here.
  EXPECT_EQ(LanguageOffset(0), 1000);
  EXPECT_EQ(LanguageOffset(3), 1000);
}

}  // namespace
}  // namespace quarnel
