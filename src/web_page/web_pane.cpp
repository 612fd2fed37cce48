#include "web_page/web_pane.h"

#include <algorithm>
#include <cstring>

namespace quarnel {

void WebPane::Clear() {
  text_.Clear();
  starts_.clear();
  starts_.shrink_to_fit();
  widest_ = 0;
  lineStart_ = 0;
}

void WebPane::Reserve(std::size_t extra) {
  text_.Reserve(text_.Size() + extra);
  // Converted listings and records run at some 40 to 60 bytes a line.
  starts_.reserve(starts_.size() + extra / 40);
}

void WebPane::Append(std::string_view text) {
  if (text.empty()) return;
  // A CR that ended the text before and the LF that begins this one are one
  // line end.
  std::size_t absorbed = 0;
  if (!starts_.empty() && lineStart_ == text_.Size() && text_.View().back() == '\r' &&
      text.front() == '\n') {
    ++starts_.back();
    ++lineStart_;
    absorbed = 1;
  }
  const std::size_t at = text_.Size();
  std::memcpy(text_.Extend(text.size()), text.data(), text.size());
  const char* const base = text_.View().data();
  const char* p = base + at + absorbed;
  const char* const end = base + text_.Size();
  while (p != end) {
    const char* eol = FindLineEnd(p, end);
    if (eol == end) break;
    // CR LF, or a lone CR or LF, ends the line.
    const char* next = eol + 1;
    if (*eol == '\r' && next != end && *next == '\n') ++next;
    widest_ = std::max(widest_, static_cast<std::size_t>(eol - (base + lineStart_)));
    lineStart_ = static_cast<std::size_t>(next - base);
    starts_.push_back(static_cast<std::uint32_t>(lineStart_));
    p = next;
  }
  widest_ = std::max(widest_, text_.Size() - lineStart_);
}

std::size_t WebPane::Count() const {
  // A last line that is empty is not counted: the text ends with a line end.
  return lineStart_ == text_.Size() ? starts_.size() : starts_.size() + 1;
}

std::string_view WebPane::Line(std::size_t index) const {
  if (index > starts_.size()) return {};
  const std::string_view text = text_.View();
  const std::size_t begin = index == 0 ? 0 : starts_[index - 1];
  // The last line has no line end; any other loses the one that ends it.
  std::size_t end = text.size();
  if (index < starts_.size()) {
    end = starts_[index] - 1;
    if (text[end] == '\n' && end > begin && text[end - 1] == '\r') --end;
  }
  return text.substr(begin, end - begin);
}

}  // namespace quarnel
