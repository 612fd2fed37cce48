/*
 * Checks the contrast ratio of two colours and the choice between black and white text that rests
 * on it.
 */
#include "logic/text_colours.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quarnel {
namespace {

TEST(ContrastRatio, SpansBlackOnWhiteToTheSame) {
  // The ratio is (lighter + 0.05) / (darker + 0.05) of the luminances, so black and white give
  // 1.05 / 0.05 = 21, in either order.
  EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({90, 40, 200}, {90, 40, 200}), 1.0, 1e-9);
  // The guidelines' own example: grey 118 on white is 4.54.
  EXPECT_NEAR(ContrastRatio({118, 118, 118}, {255, 255, 255}), 4.54, 0.01);
}

struct OverPictureCase {
  const char* name;
  Rgb beneath;
  Rgb text;
};

void PrintTo(const OverPictureCase& c, std::ostream* out) { *out << c.name; }

class TextOverPictureTable : public testing::TestWithParam<OverPictureCase> {};

// Whichever of black and white has the higher contrast wins, and for greys the change falls
// between 115 and 120. Grey 120 has a luminance of about 0.188, which gives black 4.76 and white
// 4.42; grey 115, at about 0.171, gives black 4.43 and white 4.74. Green weighs far more than blue
// in the luminance, so green 160 takes black text while full blue takes white.
TEST_P(TextOverPictureTable, StandsOutMore) {
  const OverPictureCase& c = GetParam();
  EXPECT_EQ(TextOverPicture(c.beneath), c.text);
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// The grey and the green are where an average of the channels' brightness
// against 128 and a demanded contrast of 5 chose otherwise.
INSTANTIATE_TEST_SUITE_P(Cases, TextOverPictureTable,
                         testing::Values(OverPictureCase{"white", kWhite, kBlack},
                                         OverPictureCase{"black", kBlack, kWhite},
                                         OverPictureCase{"grey_120", {120, 120, 120}, kBlack},
                                         OverPictureCase{"grey_115", {115, 115, 115}, kWhite},
                                         OverPictureCase{"green_160", {0, 160, 0}, kBlack},
                                         OverPictureCase{"blue", {0, 0, 255}, kWhite},
                                         OverPictureCase{"dark_red", {128, 0, 0}, kWhite},
                                         OverPictureCase{"sand", {200, 180, 140}, kBlack}),
                         [](const testing::TestParamInfo<OverPictureCase>& tested) {
                           return tested.param.name;
                         });

}  // namespace
}  // namespace quarnel
