/*
 * Pins down what a message box shows and answers, and how a caught exception becomes such a
 * message. Descriptions are built from a text, a kind and button flags, or from an error message
 * and the system's reason, and are compared part by part. Failures take one step more: the
 * exception becomes a report, whose message is still without the full stop that the error box
 * adds.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "failure/failure.h"
#include "resources/message_description.h"

namespace quarnel {
namespace {

// Joins the captions in the order they are shown, so that one comparison such as "&Ja,&Nein"
// checks the set and its order together.
std::string Buttons(const MessageDescription& description) {
  std::string shown;
  for (const MessageButton& button : description.buttons)
    shown += (shown.empty() ? "" : ",") + button.caption;
  return shown;
}

struct DescriptionCase {
  const char* name;
  // Built along with the table's values, before the body of the test runs.
  MessageDescription description;
  std::string caption;
  MessageIcon icon;
  std::string text;
  std::string buttons;
  Answer defaultAnswer, escapeAnswer;
};

// GoogleTest finds this through the type's namespace, so it must stay beside the struct; without
// it a failing row would be printed as raw bytes.
void PrintTo(const DescriptionCase& c, std::ostream* out) { *out << c.name; }

class MessageDescriptions : public testing::TestWithParam<DescriptionCase> {};

TEST_P(MessageDescriptions, CaptionIconButtonsAndAnswers) {
  const DescriptionCase& c = GetParam();
  EXPECT_EQ(c.description.caption, c.caption);
  EXPECT_EQ(c.description.icon, c.icon);
  EXPECT_EQ(c.description.text, c.text);
  EXPECT_EQ(Buttons(c.description), c.buttons);
  EXPECT_EQ(c.description.defaultAnswer, c.defaultAnswer);
  EXPECT_EQ(c.description.escapeAnswer, c.escapeAnswer);
}

// Flags joined with "|" carry no order: all_three passes OK, No, Yes and still shows Ja, Nein, OK.
// Its default is OK although that button stands last, and Escape answers No.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageDescriptions,
    testing::Values(
        DescriptionCase{"warning_yes_no",
                        DescribeMessage("a", MessageKind::Warning, kButtonYes | kButtonNo),
                        "Warnung", MessageIcon::Warning, "a", "&Ja,&Nein", Answer::Yes, Answer::No},
        DescriptionCase{"error_ok", DescribeMessage("b", MessageKind::Error, kButtonOK), "Fehler",
                        MessageIcon::Error, "b", "OK", Answer::OK, Answer::OK},
        DescriptionCase{
            "confirmation", DescribeMessage("c", MessageKind::Confirmation, kButtonYes | kButtonNo),
            "Bestätigung", MessageIcon::Question, "c", "&Ja,&Nein", Answer::Yes, Answer::No},
        DescriptionCase{
            "all_three",
            DescribeMessage("d", MessageKind::Warning, kButtonOK | kButtonNo | kButtonYes),
            "Warnung", MessageIcon::Warning, "d", "&Ja,&Nein,OK", Answer::OK, Answer::No},
        DescriptionCase{"error_box",
                        DescribeErrorBox("Datei x kann nicht erstellt werden", "No space"),
                        "Quarnel", MessageIcon::Error, "Datei x kann nicht erstellt werden.", "OK",
                        Answer::OK, Answer::OK},
        DescriptionCase{"launch_warning", DescribeLaunchWarning(""), "Fataler Dateifehler !",
                        MessageIcon::Warning, "", "OK", Answer::OK, Answer::OK}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The button that has the focus first is the default one, for every set
// the program shows.
TEST(MessageRules, TheFirstButtonIsTheDefaultOfEverySetShown) {
  // A braced list needs a single element type, so the lone flag is turned into an int like the
  // combined ones.
  for (const int buttons : {kButtonYes | kButtonNo, int{kButtonOK}}) {
    const MessageDescription description = DescribeMessage("x", MessageKind::Warning, buttons);
    // The set of all three buttons would not pass here: Ja comes first in it, but OK is its
    // default.
    EXPECT_EQ(description.buttons.front().answer, description.defaultAnswer);
  }
}

TEST(MessageRules, AccessLettersAndReason) {
  const MessageDescription description =
      DescribeMessage("x", MessageKind::Warning, kButtonYes | kButtonNo);
  EXPECT_EQ(description.buttons[0].accessLetter, 'J');
  EXPECT_EQ(description.buttons[1].accessLetter, 'N');
  EXPECT_EQ(DescribeErrorBox("m", "Permission denied").reason, "Permission denied");
}

// A full stop is added after a character whose code is above that of ".".
TEST(MessageRules, ErrorBoxFullStop) {
  // The characters "'", "!" and ")" have codes below that of ".", and "." itself is not above it,
  // so none of them gets a stop. The last byte of "ß" in UTF-8 is 9F, which a signed char would
  // hold as a negative number and so rank below ".". An empty message has no last character and
  // stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"Fehler", "Fehler."},
      {"Ungültiger Datentyp für 'Sprache'", "Ungültiger Datentyp für 'Sprache'"},
      {"fertig!", "fertig!"},
      {"(x)", "(x)"},
      {"Ende.", "Ende."},
      {"Zahl 7", "Zahl 7."},
      {"groß", "groß."},
      {"", ""}};
  for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

}  // namespace
}  // namespace quarnel

namespace quarnel {
namespace {

// What the error box tells of whatever failure ends a handler: every window
// shows the same words and keeps the system's reason.
TEST(FailureReports, EveryFailureHasItsWords) {
  const auto report = [](auto&& raise) {
    try {
      raise();
    } catch (...) {
      // The description must be made inside the handler, since std::current_exception is null once
      // the handler has been left.
      return DescribeFailure(std::current_exception());
    }
    return FailureReport{};
  };
  const FailureReport memory = report([] { throw std::bad_alloc(); });
  EXPECT_EQ(ErrorBoxText(memory.message), "Zu wenig Arbeitsspeicher.");
  EXPECT_FALSE(memory.code);
  const auto denied = std::make_error_code(std::errc::permission_denied);
  const FailureReport file =
      report([&] { throw Failure("Datei x kann nicht erstellt werden", denied); });
  EXPECT_EQ(file.message, "Datei x kann nicht erstellt werden");
  EXPECT_EQ(file.code, denied);
  EXPECT_EQ(report([] { throw std::runtime_error("anders"); }).message, "anders");
  // A thrown value that is no std::exception has no text to pass on, so it gets fixed words.
  EXPECT_EQ(report([] { throw 7; }).message, "Unbekannter Fehler");
}

// Every button as wide as the widest caption with 8 pixels either side, 75
// at least, both scaled with the view's pixels.
TEST(MessageButtonWidth, WidestCaptionOrSeventyFive) {
  // The caption's width is already in the view's pixels, so the scale applies to the padding and
  // the minimum alone. Thus 60 + 16 is 76, and at 1.5 a width of 100 gives 100 + 24 = 124, while 0
  // gives 112.5, rounded up to 113. At 2.0 a width of 100 makes 132, below the minimum of 150.
  EXPECT_EQ(MessageButtonWidth(0), 75);
  EXPECT_EQ(MessageButtonWidth(59), 75);
  EXPECT_EQ(MessageButtonWidth(60), 76);
  EXPECT_EQ(MessageButtonWidth(100), 116);
  EXPECT_EQ(MessageButtonWidth(0, 1.5), 113);
  EXPECT_EQ(MessageButtonWidth(100, 1.5), 124);
  EXPECT_EQ(MessageButtonWidth(100, 2.0), 150);
  EXPECT_EQ(MessageButtonWidth(200, 2.0), 232);
}

}  // namespace
}  // namespace quarnel
