/*
 * Compares the JSON built from strings, message descriptions and parsed form layouts with exact
 * literals, so a change of key order or spacing fails here even where the JSON means the same.
 */
#include "web_page/json_text.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

TEST(JsonText, EscapesWhatJsonMust) {
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  // Control characters take the four-digit form in lower-case hex, CR as 000d; the short escapes
  // are valid JSON too but would not match.
  EXPECT_EQ(JsonString("line\r\nnext\t"), "\"line\\u000d\\u000anext\\u0009\"");
  // UTF-8 passes as it is.
  EXPECT_EQ(JsonString("Öffnen …"), "\"Öffnen …\"");
}

// A message reaches the page with every part the desktop windows draw.
TEST(JsonText, MessageCarriesItsButtonsAndAnswers) {
  const MessageDescription message = DescribeMessage(
      "Wollen Sie X wirklich überschreiben?", MessageKind::Confirmation, kButtonYes | kButtonNo);
  // The cancel answer, 4, belongs to neither button offered here.
  EXPECT_EQ(MessageJson(message),
            "{\"caption\":\"Bestätigung\",\"icon\":\"question\",\"text\":\"Wollen Sie X wirklich "
            "überschreiben?\",\"buttons\":[{\"answer\":1,\"caption\":\"&Ja\",\"letter\":\"J\"},"
            "{\"answer\":2,\"caption\":\"&Nein\",\"letter\":\"N\"}],\"default\":1,\"escape\":2,"
            "\"cancel\":4,\"reason\":\"\",\"widestPerScreen\":2}");
}

TEST(JsonText, LayoutLinesKeepTheirSettingsInOrder) {
  const std::vector<LayoutEntry> layout =
      ParseFormLayout("TToolButton tbnOpen hint=\"Öffnen\" image=0\n");
  // The unquoted 0 of image still comes out as a string.
  EXPECT_EQ(
      LayoutJson(layout),
      "[{\"className\":\"TToolButton\",\"name\":\"tbnOpen\",\"settings\":{\"hint\":\"Öffnen\","
      "\"image\":\"0\"}}]");
}

}  // namespace
}  // namespace quarnel
