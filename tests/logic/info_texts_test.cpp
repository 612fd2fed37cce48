/*
 * Checks the functions that turn system data into the info dialog's texts: the system line, the
 * memory counts, the launch errors and the link targets. They are called directly, without a view.
 * The first two run as parameterized suites over tables of records and byte counts, and the whole
 * text is compared, blanks included.
 */
#include "resources/info_texts.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quarnel {
namespace {

struct OsCase {
  const char* name;
  OsVersionRecord record;
  std::string text;
};

// Names the case in test names, the same on every run.
void PrintTo(const OsCase& c, std::ostream* out) { *out << c.name; }

class OsLine : public testing::TestWithParam<OsCase> {};

TEST_P(OsLine, NamesTheSystem) { EXPECT_EQ(OsVersionText(GetParam().record), GetParam().text); }

// Takes the platform first, so that the cases read by system family, and puts the values into the
// record's own field order. The last field stays empty; the browser cases, which need it, write
// the record out.
OsVersionRecord Record(std::uint32_t platform, std::uint32_t major, std::uint32_t minor,
                       std::uint32_t build, std::string detail) {
  return {major, minor, build, platform, std::move(detail), {}};
}

// On platform 1 the minor version has two digits, so 4 and 0 give 4.00, and an empty detail in
// Windows95 leaves its blank behind: three in a row. A version without a name gives only a blank,
// the major number and a dot. On platform 2 the parentheses stay even around an empty detail. In
// long_detail 60 + 2 + 66 characters make 128; counting the two bytes of each umlaut in UTF-8
// would leave only 64 of the b's.
INSTANTIATE_TEST_SUITE_P(
    Records, OsLine,
    testing::Values(
        OsCase{"Win32s", Record(0, 3, 10, 0, ""), "Win32s unter Windows 3.x 3."},
        OsCase{"Windows95", Record(1, 4, 0, 950, ""), "Windows 95   4.00"},
        OsCase{"Windows95B", Record(1, 4, 0, 950, "B"), "Windows 95 B  4.00"},
        OsCase{"Windows98", Record(1, 4, 10, 1998, "A"), "Windows 98  4.10"},
        OsCase{"WindowsME", Record(1, 4, 90, 3000, ""), "Windows ME  4.90"},
        OsCase{"family1_other_minor", Record(1, 4, 20, 0, ""), " 4."},
        OsCase{"NT4", Record(2, 4, 0, 1381, "Service Pack 6"),
               "Windows NT 4.0  Build: 1381 (Service Pack 6)"},
        OsCase{"NT5_1", Record(2, 5, 1, 2600, "Service Pack 3"),
               "Windows 2000 5.1  Build: 2600 (Service Pack 3)"},
        OsCase{"NT5_no_service_pack", Record(2, 5, 0, 2195, ""),
               "Windows 2000 5.0  Build: 2195 ()"},
        OsCase{"NT6_2", Record(2, 6, 2, 9200, ""), " 6."},
        OsCase{"unknown_platform", Record(7, 9, 9, 9, "x"), " 9."},
        OsCase{"Linux", Record(kPlatformLinux, 6, 1, 44, "Debian GNU/Linux 12 (bookworm)"),
               "Linux 6.1  Build: 44 (Debian GNU/Linux 12 (bookworm))"},
        // A page knows what its browser tells, the version only where it does.
        OsCase{"browser_without_version",
               {0, 0, 0, kPlatformBrowser, "Chromium 156.0.8078.73", "Linux"},
               "Linux  (Chromium 156.0.8078.73)"},
        OsCase{"browser_with_version",
               {14, 5, 0, kPlatformBrowser, "Chrome 120.0.1", "macOS"},
               "macOS 14.5.0  (Chrome 120.0.1)"},
        // The detail is cut to 128 characters, umlauts counted as one.
        OsCase{"long_detail",
               Record(kPlatformLinux, 6, 1, 0, std::string(60, 'a') + "ää" + std::string(100, 'b')),
               "Linux 6.1  Build: 0 (" + std::string(60, 'a') + "ää" + std::string(66, 'b') + ")"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A byte count, the separator to group by and the text expected. The separator is a string because
// it may take several bytes, as the narrow blank does in UTF-8.
struct MemoryCase {
  const char* name;
  std::uint64_t bytes;
  std::string separator;
  std::string text;
};

// Names the case in test names, the same on every run.
void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class MemoryLine : public testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryLine, CountsKilobytes) {
  EXPECT_EQ(MemoryText(GetParam().bytes, GetParam().separator), GetParam().text);
}

// Counts are rounded to the nearest kilobyte, a half upwards: 511 gives 0 and 512 gives 1. The
// largest value guards the rounding itself: adding 512 to it in 64 bits before dividing would wrap
// round to 511 and give 0 KB instead of 2^54.
INSTANTIATE_TEST_SUITE_P(
    Counts, MemoryLine,
    testing::Values(MemoryCase{"design_text", 66506752ull, ".", "64.948 KB"},
                    MemoryCase{"comma", 66506752ull, ",", "64,948 KB"},
                    MemoryCase{"narrow_blank", 66506752ull, "\u202F", "64\u202F948 KB"},
                    MemoryCase{"half_rounds_up", 512ull, ".", "1 KB"},
                    MemoryCase{"below_half", 511ull, ".", "0 KB"},
                    MemoryCase{"zero", 0ull, ".", "0 KB"},
                    MemoryCase{"four_GB_less_one", 4294967295ull, ".", "4.194.304 KB"},
                    MemoryCase{"beyond_four_GB", 25769803776ull, ".", "25.165.824 KB"},
                    MemoryCase{"largest", UINT64_MAX, ".", "18.014.398.509.481.984 KB"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// An empty text and no text differ: up to 32, negative numbers included, a result is a failure and
// gives a text, if perhaps an empty one. From the 33 tested here there is none, which means that
// the launch worked. A caller must therefore test for the missing value, not for emptiness.
TEST(InfoTexts, LaunchErrorsAndLinks) {
  EXPECT_EQ(LaunchErrorText(2), "Datei wurde nicht gefunden.");
  EXPECT_EQ(LaunchErrorText(21), "");  // a failure without a text of its own
  EXPECT_EQ(LaunchErrorText(-1), "");
  EXPECT_EQ(LaunchErrorText(32), "");
  EXPECT_EQ(LaunchErrorText(33), std::nullopt);
  EXPECT_EQ(MailLink("info@velmor.example"), "mailto:info@velmor.example");
  EXPECT_EQ(WebLink("www.velmor.example"), "http://www.velmor.example");
}

}  // namespace
}  // namespace quarnel
