/*
 * Sends a message as JSON to the page, waits for the number it answers, and builds the error box
 * on the same path.
 */
#include "web_page/message_dialogs.h"

#include "failure/failure.h"
#include "web_page/json_text.h"
#include "web_page/page_bridge.h"

namespace quarnel {

Answer ShowMessageDialog(const MessageDescription& message) {
  const int answer = page::Message(MessageJson(message));
  // Any number outside None to Cancel counts as Cancel.
  return answer >= static_cast<int>(Answer::None) && answer <= static_cast<int>(Answer::Cancel)
             ? static_cast<Answer>(answer)
             : Answer::Cancel;
}

void ShowErrorBox(std::exception_ptr failure) {
  const FailureReport report = DescribeFailure(failure);
  ShowMessageDialog(DescribeErrorBox(report.message, report.code ? report.code.message() : ""));
}

}  // namespace quarnel
