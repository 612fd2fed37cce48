// The pane's text against a control that counts positions in 32 bits, as
// the Scintilla of the Qt window's editing component does and as a standard
// document of the Windows window's Scintilla does: no message may carry the
// text past what such a control can count, however big the file or the
// converted text. The control keeps only the text's length; its characters
// read as zeros from an untouched mapping, so that a text of gigabytes costs
// no memory.
#include "pane/scintilla_text.h"

#include <ILoader.h>
#include <Scintilla.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "failure/failure.h"

namespace quarnel {
namespace {

// A message that would carry a position past 32 bits: the control would
// wrap it and show or touch what is not the text.
struct Wrapped : std::logic_error {
  using std::logic_error::logic_error;
};

// A document filled off the window's thread; it keeps only its length.
// Scintilla's interfaces end their objects through Release, never through a
// destructor, so theirs is not virtual.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
struct CountingLoader final : Scintilla::ILoader {
  int SCI_METHOD Release() override { return 0; }
  int SCI_METHOD AddData(const char*, Sci_Position bytes) override {
    if (!large && length + bytes > INT_MAX) throw Wrapped("loaded text past 32 bits");
    length += bytes;
    return SC_STATUS_OK;
  }
  void* SCI_METHOD ConvertToDocument() override { return this; }

  bool large = false;
  std::int64_t length = 0;
};
#pragma GCC diagnostic pop

struct ThirtyTwoBitControl {
  static constexpr std::int64_t kMapped = std::int64_t{4} << 30;

  ThirtyTwoBitControl() {
    characters = static_cast<char*>(
        mmap(nullptr, kMapped, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
  }
  ~ThirtyTwoBitControl() { munmap(characters, kMapped); }

  // A large document of a 64-bit program counts in 64 bits.
  void Check(std::int64_t position, const char* what) const {
    if (position < 0 || (!large && position > INT_MAX)) throw Wrapped(what);
  }

  static std::intptr_t Send(std::intptr_t self, unsigned int message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    auto& control = *reinterpret_cast<ThirtyTwoBitControl*>(self);
    const auto w = static_cast<std::int64_t>(wParam);
    switch (message) {
      case SCI_GETLENGTH:
        return static_cast<std::intptr_t>(control.length);
      case SCI_GETCHARACTERPOINTER:
        return reinterpret_cast<std::intptr_t>(control.characters);
      case SCI_ALLOCATE:
        control.Check(w, "room past 32 bits");
        control.roomAsked = std::max(control.roomAsked, w);
        if (control.roomFails) control.status = SC_STATUS_BADALLOC;
        return 0;
      case SCI_GETSTATUS:
        return control.status;
      case SCI_SETSTATUS:
        control.status = static_cast<int>(wParam);
        return 0;
      // The room of a loader's document is asked for as it is made.
      case SCI_CREATELOADER:
        control.Check(w, "room past 32 bits");
        control.roomAsked = std::max(control.roomAsked, w);
        if (control.roomFails) {
          control.status = SC_STATUS_BADALLOC;
          return 0;
        }
        control.loader = CountingLoader{};
        control.loader.large = control.large;
        return reinterpret_cast<std::intptr_t>(&control.loader);
      case SCI_SETDOCPOINTER:
        control.length =
            lParam == reinterpret_cast<std::intptr_t>(&control.loader) ? control.loader.length : 0;
        return 0;
      case SCI_GETDOCUMENTOPTIONS:
        return control.large ? SC_DOCUMENTOPTION_TEXT_LARGE : 0;
      case SCI_APPENDTEXT:
        control.Check(control.length + w, "text past 32 bits");
        control.length += w;
        return 0;
      case SCI_CLEARALL:
        control.length = 0;
        return 0;
      case SCI_SETEMPTYSELECTION:
        control.Check(w, "caret past 32 bits");
        control.caret = w;
        return 0;
      case SCI_GETCURRENTPOS:
        return static_cast<std::intptr_t>(control.caret);
      // Each position its own line, so that measuring what came costs
      // nothing.
      case SCI_LINEFROMPOSITION:
      case SCI_POSITIONFROMLINE:
        return static_cast<std::intptr_t>(wParam);
      case SCI_GETLINECOUNT:
        return static_cast<std::intptr_t>(control.length + 1);
      case SCI_TEXTWIDTH:
        return 8;
      default:
        (void)lParam;
        return 0;
    }
  }

  CountingLoader loader;
  char* characters = nullptr;
  std::int64_t length = 0;
  std::int64_t caret = 0;
  bool large = false;      // a large document
  bool roomFails = false;  // every room asked for cannot be had
  std::int64_t roomAsked = 0;
  int status = SC_STATUS_OK;
};

class PaneLimitTest : public ::testing::Test {
 protected:
  ThirtyTwoBitControl control;
  ScintillaText text{&ThirtyTwoBitControl::Send, reinterpret_cast<std::intptr_t>(&control)};

  // Loads the file, which must be refused for want of memory; removes it.
  void ExpectRefused(const std::filesystem::path& name) {
    try {
      text.LoadFromFile(name.string());
      ADD_FAILURE() << "the file was taken";
    } catch (const EOutOfResources& failure) {
      EXPECT_STREQ(failure.what(), "Zu wenig Arbeitsspeicher");
    }
    std::filesystem::remove(name);
  }
};

// A file of 2.3 GB, sparse: it takes no disk.
std::filesystem::path HugeFile() {
  const std::filesystem::path name =
      std::filesystem::temp_directory_path() / ("pane-huge-" + std::to_string(getpid()) + ".hex");
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ftruncate(fd, std::int64_t{2300} * 1000 * 1000) != 0) return {};
  close(fd);
  return name;
}

// A large document asks for the room of a text past 2 GiB; room that cannot
// be had refuses the file before anything is read, and the pane keeps what
// it had.
TEST_F(PaneLimitTest, ALargeDocumentTakesWhatMemoryAllows) {
  if (sizeof(std::intptr_t) < 8) GTEST_SKIP() << "32-bit positions";
  const std::filesystem::path name = HugeFile();
  ASSERT_FALSE(name.empty());
  control.large = true;
  control.roomFails = true;
  control.length = 5;
  ExpectRefused(name);
  EXPECT_GT(control.roomAsked, std::int64_t{2300} * 1000 * 1000);
  EXPECT_EQ(control.length, 5);
  EXPECT_EQ(control.status, SC_STATUS_OK);
}

// A file of 2.3 GB is refused before anything is read, and the pane keeps
// what it had.
TEST_F(PaneLimitTest, RefusesAFileBeyondWhatItCounts) {
  const std::filesystem::path name = HugeFile();
  ASSERT_FALSE(name.empty());
  control.length = 5;
  ExpectRefused(name);
  EXPECT_EQ(control.length, 5);
}

// Converted text that would bring the pane past what it counts is refused
// whole, whether the pane ends with a line end or not; the room made for a
// text that big stays within what the control counts.
TEST_F(PaneLimitTest, RefusesAnAppendBeyondWhatItCounts) {
  text.Reserve(std::int64_t{2170} * 1000 * 1000);
  control.length = INT_MAX - 100;
  const std::string lines(200, 'A');
  try {
    text.AppendLines(lines.substr(0, 198) + "\r\n");
    ADD_FAILURE() << "the lines were taken";
  } catch (const EOutOfResources& failure) {
    EXPECT_STREQ(failure.what(), "Fehler bei Einfügen von RichEdit-Zeile");
  }
  EXPECT_EQ(control.length, INT_MAX - 100);
  // What fits still goes in, a little below 2 GiB, with room that stays
  // within what the control counts.
  control.length = 2'000'000'000;
  text.AppendLines("A\r\n");
  EXPECT_EQ(control.length, 2'000'000'003);  // CR LF, then the line
}

}  // namespace
}  // namespace quarnel
