// The text of one of the page's panes, held in the module's memory with an
// index of where each line begins, so that the page draws only the lines in
// view: a text of millions of lines never becomes a document of the page.
// Line ends are CR LF, as the panes of the desktop windows hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/text_lines.h"

namespace quarnel {

class WebPane {
 public:
  // Empties the pane.
  void Clear();
  // Makes room for `extra` more bytes at once.
  void Reserve(std::size_t extra);
  // Appends text whose line ends are CR LF already: a file's text as the
  // loader normalised it, or converted lines, each ended.
  void Append(std::string_view text);

  std::string_view Text() const { return text_.View(); }
  // The number of lines, not counting an empty last line.
  std::size_t Count() const;
  // Line `index` without its line end; empty for a line that does not
  // exist.
  std::string_view Line(std::size_t index) const;
  // The most characters a line has, for the width the page scrolls over.
  std::size_t Widest() const { return widest_; }

 private:
  OutputBuffer text_;
  // Where each line after the first begins.
  std::vector<std::uint32_t> starts_;
  std::size_t widest_ = 0;
  std::size_t lineStart_ = 0;  // where the last line begins
};

}  // namespace quarnel
