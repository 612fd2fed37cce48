#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "Scintilla.h"
#include "dialog_keys.h"
#include "failure/failure.h"
#include "fake_converter_view.h"
#include "logic/converter_logic.h"
#include "logic/sprache.h"
#include "pane/scintilla_text.h"
#include "resources/settings_texts.h"
#include "test_files.h"
#include "win_app/command_line.h"
#include "win_app/drawn_text.h"
#include "win_app/images.h"
#include "win_app/info_controls.h"
#include "win_app/message_dialog.h"
#include "win_app/test_seams.h"
#include "win_platform/registry_keys.h"
#include "win_platform/resources.h"
#include "win_platform/system_facts.h"

namespace quarnel {
namespace {

constexpr const wchar_t* kKey = L"Software\\Velmor\\Quarnel\\1.0";

// A window without a toolkit whose settings are the registry's.
class RegistryWindow : public FakeConverterView {
 public:
  RegistryKeys registry;
  SettingsKeys& Settings() override { return registry; }
};

// Each case starts without the program's key and leaves none behind.
class Registry : public testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    LanguageCode = 1;
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }

  static void Store(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static void StoreDword(const wchar_t* name, DWORD value) {
    Store(name, REG_DWORD, &value, sizeof value);
  }
  static DWORD Stored(const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size),
              ERROR_SUCCESS);
    return value;
  }
};

TEST_F(Registry, FirstRunCreatesTheKeyWithItsFiveValues) {
  RegistryWindow window;
  ConverterLogic logic(window);
  logic.Start();
  EXPECT_EQ(Stored(L"Sprache"), 1u);
  EXPECT_EQ(Stored(L"WindowTop"), 10u);
  EXPECT_EQ(Stored(L"WindowLeft"), 10u);
  EXPECT_EQ(Stored(L"WindowHeight"), 360u);
  EXPECT_EQ(Stored(L"WindowWidth"), 480u);
}

TEST_F(Registry, AStartReadsAndACloseWritesBack) {
  for (const auto& [name, value] :
       {std::pair{L"Sprache", 2u}, std::pair{L"WindowTop", 20u}, std::pair{L"WindowLeft", 30u},
        std::pair{L"WindowHeight", 400u}, std::pair{L"WindowWidth", 500u}})
    StoreDword(name, value);
  RegistryWindow window;
  ConverterLogic logic(window);
  logic.Start();
  EXPECT_EQ(LanguageCode, 2);
  EXPECT_EQ(window.log,
            (std::vector<std::string>{"Uncheck mnuDeutsch", "Check mnuEnglish", "Drop menu bar"}));
  EXPECT_EQ(window.placed, (std::vector<std::string>{"Top 10", "Left 10", "Top 20", "Left 30",
                                                     "Height 400", "Width 500"}));
  window.bounds = {-5, 40, 640, 480};  // a window moved off the left edge
  logic.Closing();
  EXPECT_EQ(Stored(L"WindowLeft"), static_cast<DWORD>(-5));
  EXPECT_EQ(Stored(L"WindowTop"), 40u);
  EXPECT_EQ(Stored(L"WindowWidth"), 640u);
}

// A value of another type is refused as the registry refuses it: one that
// fits the query's four bytes for its type, a longer one as unreadable.
TEST_F(Registry, AValueOfAnotherTypeIsRefusedWithItsMessage) {
  const std::pair<std::wstring, const char*> cases[] = {
      {L"x", "Ungültiger Datentyp für 'WindowTop'"},
      {L"oben", "Konnte Daten für 'WindowTop' nicht holen"}};
  for (const auto& [text, message] : cases) {
    StoreDword(L"Sprache", 1);
    Store(L"WindowTop", REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
    RegistryWindow window;
    ConverterLogic logic(window);
    try {
      logic.Start();
      ADD_FAILURE() << "a text read as a number";
    } catch (const Failure& failure) {
      EXPECT_STREQ(failure.what(), message);
    }
    // What was read before it stays applied.
    EXPECT_EQ(window.placed, (std::vector<std::string>{"Top 10", "Left 10"}));
  }
}

TEST_F(Registry, AMissingValueCannotBeRead) {
  StoreDword(L"Sprache", 1);
  RegistryWindow window;
  ConverterLogic logic(window);
  try {
    logic.Start();
    ADD_FAILURE() << "a missing value read";
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(), "Konnte Daten für 'WindowTop' nicht holen");
    // A value that is not there is no failure of the system's.
    EXPECT_FALSE(failure.Code());
  }
}

using test::ReadFile;

// Both programs carry the application's icon, which Explorer, shortcuts and
// "Open with" show, in the sizes Windows asks for.
TEST(Resources, BothProgramsCarryTheIcon) {
  for (std::string program : {std::string(QUARNEL_WINDOW_EXE), std::string(QUARNEL_COMMAND_EXE)}) {
    // The build's own path, as Wine sees it on its drive Z:.
    std::replace(program.begin(), program.end(), '/', '\\');
    const std::wstring name = L"Z:" + std::wstring(program.begin(), program.end());
    HMODULE module = LoadLibraryExW(name.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << program;
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr) << program;
    for (const int size : {16, 32, 48, 256}) {
      HICON icon =
          static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
      EXPECT_NE(icon, nullptr) << program << " " << size;
      ICONINFO info{};
      if (icon != nullptr && GetIconInfo(icon, &info)) {
        BITMAP picture{};
        GetObjectW(info.hbmColor, sizeof(picture), &picture);
        EXPECT_EQ(picture.bmWidth, size) << program;
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
      }
      if (icon != nullptr) DestroyIcon(icon);
    }
    FreeLibrary(module);
  }
}

// Every row of the table the Linux window reads, in both languages, comes
// back from the resource as LoadString gives it.
TEST(Resources, TheStringTableIsTheLinuxWindowsOwn) {
  const std::string text = ReadFile(QUARNEL_RES "/strings/strings.txt");
  const StringTable table = StringTable::Parse(text);
  ASSERT_FALSE(table.Empty());
  int rows = 0;
  for (int id = 0; id < 3000; ++id) {
    EXPECT_EQ(LoadResourceString(id), table.Row(id)) << "row " << id;
    if (!table.Row(id).empty()) ++rows;
  }
  EXPECT_GT(rows, 40);
  EXPECT_EQ(LoadResourceString(505), "Schließen");
  EXPECT_EQ(LoadResourceString(1505), "Close");
}

TEST(Resources, TheVersionIsTheProjectsOne) { EXPECT_EQ(OwnFileVersion(), QUARNEL_VERSION_TEXT); }

// What a program said and how it ended; `ended` is false when it was still
// running after the time it was given, and was stopped.
struct ProgramRun {
  bool ended = false;
  DWORD status = 0;
  std::string output;
  std::string errors;
};

// Runs a program of the build with `arguments`, its output and error
// output into pipes of their own.
ProgramRun RunProgram(std::string program, const std::wstring& arguments) {
  std::replace(program.begin(), program.end(), '/', '\\');
  const std::wstring name = L"Z:" + std::wstring(program.begin(), program.end());
  SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  CreatePipe(&outRead, &outWrite, &inherited, 1 << 16);
  CreatePipe(&errRead, &errWrite, &inherited, 1 << 16);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof(start);
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = outWrite;
  start.hStdError = errWrite;
  std::wstring line = L"\"" + name + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  ProgramRun run;
  const bool made = CreateProcessW(name.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   nullptr, &start, &process);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (made) {
    run.ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
    if (!run.ended) {
      TerminateProcess(process.hProcess, 99);
      WaitForSingleObject(process.hProcess, INFINITE);
    }
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (auto [pipe, text] : {std::pair{outRead, &run.output}, std::pair{errRead, &run.errors}}) {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
      text->append(buffer, got);
    CloseHandle(pipe);
  }
  return run;
}

struct AnswerCase {
  const char* name;
  const wchar_t* arguments;
  DWORD status;
  std::string output;  // how the output starts
  std::string errors;  // how the error output starts
};

class WindowAnswers : public testing::TestWithParam<AnswerCase> {};

// The window program answers --help, --version and a wrong option on the
// output it was given and ends, as the Linux window does, instead of
// opening a window with a file of that name.
TEST_P(WindowAnswers, WithoutAWindow) {
  const AnswerCase& c = GetParam();
  const ProgramRun run = RunProgram(QUARNEL_WINDOW_EXE, c.arguments);
  ASSERT_TRUE(run.ended) << "the window program did not end";
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.output.substr(0, c.output.size()), c.output);
  EXPECT_EQ(run.errors.substr(0, c.errors.size()), c.errors);
  EXPECT_EQ(run.output.empty(), c.output.empty());
  EXPECT_EQ(run.errors.empty(), c.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Options, WindowAnswers,
    testing::Values(AnswerCase{"version", L"--version", 0,
                               "quarnel " QUARNEL_VERSION_TEXT "\nCopyright (C) ", ""},
                    AnswerCase{"help", L"--help", 0,
                               "Usage: quarnel [FILE]\n       quarnel --help | --version\n", ""},
                    AnswerCase{"version_after_a_file", L"a.hex --version", 0, "quarnel ", ""},
                    AnswerCase{"unknown_option", L"--lenient", 2, "",
                               "quarnel: unknown option '--lenient'\nUsage: quarnel [FILE]\n"}),
    [](const testing::TestParamInfo<AnswerCase>& row) { return std::string(row.param.name); });

struct FileCase {
  const char* name;
  std::vector<std::wstring> arguments;
  std::wstring file;
};

class WindowFiles : public testing::TestWithParam<FileCase> {};

// What is no option is the file the window opens: after "--" a name that
// looks like one too.
TEST_P(WindowFiles, AreOpened) {
  const FileCase& c = GetParam();
  const CommandLine read = ReadCommandLine(c.arguments);
  EXPECT_FALSE(read.answer);
  EXPECT_EQ(read.file, c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WindowFiles,
    testing::Values(FileCase{"none", {}, L""}, FileCase{"one", {L"C:\\a.hex"}, L"C:\\a.hex"},
                    FileCase{"the_first_of_two", {L"a.hex", L"b.hex"}, L"a.hex"},
                    FileCase{"a_dash", {L"-"}, L"-"},
                    FileCase{"after_the_end_of_options", {L"--", L"--version"}, L"--version"}),
    [](const testing::TestParamInfo<FileCase>& row) { return std::string(row.param.name); });

TEST(SystemFacts, TheSystemTellsItsVersionAndMemory) {
  const OsVersionRecord os = QueryOsVersion();
  EXPECT_EQ(os.platformId, 2u);  // the NT family
  EXPECT_GE(os.major, 5u);
  const MemoryStatus memory = QueryMemoryStatus();
  EXPECT_GT(memory.totalPhys, 0u);
  EXPECT_LE(memory.availPhys, memory.totalPhys);
}

// The panes' engine on its own Win32 platform: a control made, a text of
// every byte value but NUL appended and read back where it lies, line ends
// counted as the panes count them.
TEST(Scintilla, HoldsATextByteForByte) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  ASSERT_NE(Scintilla_RegisterClasses(instance), 0);
  const HWND pane = CreateWindowExW(0, L"Scintilla", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                    nullptr, nullptr, instance, nullptr);
  ASSERT_NE(pane, nullptr);
  const auto send = reinterpret_cast<SciFnDirect>(SendMessageW(pane, SCI_GETDIRECTFUNCTION, 0, 0));
  const auto self = static_cast<sptr_t>(SendMessageW(pane, SCI_GETDIRECTPOINTER, 0, 0));
  ASSERT_NE(send, nullptr);
  std::string text;
  for (int round = 0; round < 3; ++round) {
    for (int byte = 1; byte < 256; ++byte) text += static_cast<char>(byte);
    text += "\r\n";
  }
  send(self, SCI_SETCODEPAGE, 0, 0);
  send(self, SCI_ALLOCATE, text.size() + 1024, 0);
  send(self, SCI_APPENDTEXT, text.size(), reinterpret_cast<sptr_t>(text.data()));
  const auto* held = reinterpret_cast<const char*>(send(self, SCI_GETCHARACTERPOINTER, 0, 0));
  ASSERT_EQ(static_cast<std::size_t>(send(self, SCI_GETLENGTH, 0, 0)), text.size());
  EXPECT_EQ(std::string(held, text.size()), text);
  // Lone CR and LF inside the rows end lines too, as they do in the panes.
  EXPECT_EQ(send(self, SCI_GETLINECOUNT, 0, 0), 10);
  DestroyWindow(pane);
  Scintilla_ReleaseResources();
}

// The picture decoded by the system (WIC), as the information dialog shows
// it, holds the colours libjpeg gives within a few levels.
TEST(Picture, TheSystemDecodesItAsLibjpegDoes) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const HBITMAP picture = LoadPictureResource(L"IMG_INFO_JPG");
  ASSERT_NE(picture, nullptr);
  DIBSECTION section{};
  ASSERT_NE(GetObjectW(picture, sizeof(section), &section), 0);
  ASSERT_EQ(section.dsBm.bmWidth, 143);
  ASSERT_EQ(section.dsBm.bmHeight, 432);
  const auto* pixels = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  std::ifstream samples(QUARNEL_PICTURE_SAMPLES);
  int compared = 0;
  for (std::string line; std::getline(samples, line);) {
    std::istringstream fields(line);
    int x = 0, y = 0, red = 0, green = 0, blue = 0;
    if (line.empty() || line[0] == '#' || !(fields >> x >> y >> red >> green >> blue)) continue;
    const std::uint8_t* pixel =
        pixels + (static_cast<std::size_t>(y) * 143 + static_cast<std::size_t>(x)) * 4;
    EXPECT_NEAR(pixel[2], red, 3) << x << "," << y;
    EXPECT_NEAR(pixel[1], green, 3) << x << "," << y;
    EXPECT_NEAR(pixel[0], blue, 3) << x << "," << y;
    EXPECT_EQ(pixel[3], 255);
    ++compared;
  }
  EXPECT_GT(compared, 0);
  DeleteObject(picture);
  // What is no picture is none, and the dialog shows it without one.
  EXPECT_EQ(LoadPictureResource(L"NO_SUCH_PICTURE"), nullptr);
  CoUninitialize();
}

// What a user does to an open message dialog, and what the dialog showed.
struct DialogAction {
  enum Kind { Key, Character, CloseBox } kind;
  WPARAM code;
};
struct SeenDialog {
  DialogAction action{};
  std::wstring caption;
  std::vector<std::wstring> buttons;
};
SeenDialog seen;

// Acts on the dialog as it shows: this test's own, never one that a test
// running beside it shows with the same caption.
void ActOnDialog(HWND dialog) {
  wchar_t text[64];
  GetWindowTextW(dialog, text, 64);
  seen.caption = text;
  for (int id : {IDYES, IDNO, IDOK}) {
    if (GetDlgItemTextW(dialog, id, text, 64) > 0) seen.buttons.push_back(text);
  }
  switch (seen.action.kind) {
    case DialogAction::Key:
      PostMessageW(test::KeyTarget(dialog), WM_KEYDOWN, seen.action.code, 0);
      break;
    case DialogAction::Character:
      PostMessageW(test::KeyTarget(dialog), WM_CHAR, seen.action.code, 0);
      break;
    case DialogAction::CloseBox:
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
}

struct DialogCase {
  const char* name;
  MessageKind kind;
  int buttons;
  DialogAction action;
  const wchar_t* caption;
  std::vector<std::wstring> shown;
  Answer answer;
};

class MessageDialogs : public testing::TestWithParam<DialogCase> {};

// The German dialogs answer as the Linux window's do: Enter the focused
// (default) button, Escape the cancel button, a button's letter that
// button, the close box Cancel.
TEST_P(MessageDialogs, AnswerAsChosen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  const DialogCase& c = GetParam();
  seen = SeenDialog{c.action, {}, {}};
  CurrentWindowSeams().dialogObserver = &ActOnDialog;
  EXPECT_EQ(ShowMessageDialog(nullptr, DescribeMessage("Wollen Sie VEROVEV.HEX wirklich "
                                                       "\u00fcberschreiben?",
                                                       c.kind, c.buttons)),
            c.answer);
  CurrentWindowSeams() = {};
  EXPECT_EQ(seen.caption, c.caption);
  EXPECT_EQ(seen.buttons, c.shown);
}

// The error box of a long name without blanks wraps it at half the screen's
// width, as every message dialog does, and so fits the screen.
TEST(MessageDialogs, ALongNameFitsTheScreen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  RECT shown{};
  std::wstring caption;
  CurrentWindowSeams().dialogObserver = [&](HWND dialog) {
    GetWindowRect(dialog, &shown);
    wchar_t text[64] = L"";
    GetWindowTextW(dialog, text, 64);
    caption = text;
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  };
  const std::string name = "C:\\" + std::string(280, 'x') + ".hex";
  ShowMessageDialog(nullptr, DescribeErrorBox("Datei " + name + " kann nicht erstellt werden",
                                              "Zugriff verweigert"));
  CurrentWindowSeams() = {};
  EXPECT_EQ(caption, L"Quarnel");
  EXPECT_LE(shown.right - shown.left, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
  EXPECT_GE(shown.left, 0);
}

// How much ink `paint` puts on a picture of the dialogs' face colour: the
// darkness of every pixel summed, so that a glyph cut short counts less
// wherever the lines break.
template <typename Paint>
long long Ink(HDC reference, Paint paint, int ground = COLOR_BTNFACE) {
  constexpr int kWidth = 2400, kHeight = 300;
  HDC memory = CreateCompatibleDC(reference);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, picture);
  RECT all{0, 0, kWidth, kHeight};
  FillRect(memory, &all, GetSysColorBrush(ground));
  paint(memory);
  GdiFlush();
  const long long face = GetGValue(GetSysColor(ground));
  long long ink = 0;
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (int i = 0; i < kWidth * kHeight; ++i) ink += std::max(0LL, face - ((pixels[i] >> 8) & 0xFF));
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
  return ink;
}

// The ink of `text` drawn whole on one line from (`left`, `top`), in `font`
// and the system colour `colour`, on the system colour `ground`.
long long InkOfLine(HDC reference, HFONT font, const std::wstring& text, int left, int top,
                    int colour, int ground = COLOR_BTNFACE) {
  return Ink(
      reference,
      [&](HDC memory) {
        const HGDIOBJ old = SelectObject(memory, font);
        SetBkMode(memory, TRANSPARENT);
        SetTextColor(memory, GetSysColor(colour));
        RECT line{left, top, 2400, 100};
        DrawTextW(memory, text.c_str(), -1, &line, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        SelectObject(memory, old);
      },
      ground);
}

class MessageTexts : public testing::TestWithParam<std::string> {};

// The text of a message dialog shows whole, its last character too: what
// its control paints holds as much ink as the text drawn on one line,
// unclipped, in the same font.
TEST_P(MessageTexts, ShowWhole) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  std::wstring shown;
  long long painted = 0;
  long long whole = 0;
  CurrentWindowSeams().dialogObserver = [&](HWND dialog) {
    const HWND text = GetDlgItem(dialog, 100);
    wchar_t buffer[4096] = L"";
    shown.assign(buffer, static_cast<std::size_t>(GetWindowTextW(text, buffer, 4096)));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0));
    HDC dc = GetDC(text);
    painted = Ink(dc, [&](HDC memory) {
      SendMessageW(text, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    });
    whole = InkOfLine(dc, font, shown, 0, 0, COLOR_WINDOWTEXT);
    ReleaseDC(text, dc);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  };
  ShowMessageDialog(nullptr,
                    DescribeErrorBox(GetParam(), "Das System kann die Datei nicht finden."));
  CurrentWindowSeams() = {};
  ASSERT_FALSE(shown.empty());
  EXPECT_GT(whole, 0);
  EXPECT_EQ(painted, whole) << Narrow(shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MessageTexts,
    testing::Values("Datei Z:\\work\\wt\\a45-win\\build-windows\\tests\\win_app\\--version kann "
                    "nicht ge\u00f6ffnet werden",
                    "Datei C:\\Users\\Test\\www.intel.com\\wwwwwwww.hex kann nicht ge\u00f6ffnet "
                    "werden",
                    "Datei C:\\" + std::string(150, 'w') + " " + std::string(60, 'w') +
                        ".hex kann nicht erstellt werden"));

// A window that owns tool tips answers their custom drawing as the
// program's dialogs do.
LRESULT CALLBACK TipOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == NM_CUSTOMDRAW)
    return UnclipTip(*reinterpret_cast<NMTTCUSTOMDRAW*>(lParam));
  return DefWindowProcW(window, message, wParam, lParam);
}

// A hint shows whole in its tool tip: the tip, shown, paints at least as
// much ink as its text drawn unclipped in the tip's font.
TEST(ToolTips, ShowTheirTextWhole) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  WNDCLASSW kind{};
  kind.lpfnWndProc = &TipOwner;
  kind.hInstance = GetModuleHandleW(nullptr);
  kind.lpszClassName = L"QuarnelTipOwner";
  RegisterClassW(&kind);
  for (const std::wstring& text :
       {std::wstring(L"www.intel.com"), std::wstring(L"Das System kann die Datei nicht finden.")}) {
    const HWND owner = CreateWindowExW(0, kind.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 100, 100,
                                       300, 100, nullptr, nullptr, kind.hInstance, nullptr);
    const HWND tips = MakeToolTips(owner);
    // A tip that shows at once where it is told, with the margin every tip
    // of the program's gets.
    std::wstring shown = text;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = owner;
    tool.uId = 1;
    tool.lpszText = shown.data();
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    FitTipMargin(tips, text);
    SendMessageW(tips, TTM_TRACKPOSITION, 0, MAKELPARAM(200, 200));
    SendMessageW(tips, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(tips, WM_GETFONT, 0, 0));
    HDC dc = GetDC(tips);
    const long long painted = Ink(
        dc,
        [&](HDC memory) {
          SendMessageW(tips, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
        },
        COLOR_INFOBK);
    const long long whole = InkOfLine(dc, font, text, 10, 2, COLOR_INFOTEXT, COLOR_INFOBK);
    ReleaseDC(tips, dc);
    EXPECT_GT(whole, 0);
    // The tip's frame adds ink of its own.
    EXPECT_GE(painted, whole) << Narrow(text);
    DestroyWindow(tips);
    DestroyWindow(owner);
  }
}

const std::vector<std::wstring> kYesNo = {L"&Ja", L"&Nein"};
const std::vector<std::wstring> kOK = {L"OK"};

INSTANTIATE_TEST_SUITE_P(Keys, MessageDialogs,
                         testing::Values(DialogCase{"enter_yes",
                                                    MessageKind::Confirmation,
                                                    kButtonYes | kButtonNo,
                                                    {DialogAction::Key, VK_RETURN},
                                                    L"Best\u00e4tigung",
                                                    kYesNo,
                                                    Answer::Yes},
                                         DialogCase{"escape_no",
                                                    MessageKind::Warning,
                                                    kButtonYes | kButtonNo,
                                                    {DialogAction::Key, VK_ESCAPE},
                                                    L"Warnung",
                                                    kYesNo,
                                                    Answer::No},
                                         DialogCase{"letter_n",
                                                    MessageKind::Warning,
                                                    kButtonYes | kButtonNo,
                                                    {DialogAction::Character, 'n'},
                                                    L"Warnung",
                                                    kYesNo,
                                                    Answer::No},
                                         DialogCase{"letter_j",
                                                    MessageKind::Confirmation,
                                                    kButtonYes | kButtonNo,
                                                    {DialogAction::Character, 'j'},
                                                    L"Best\u00e4tigung",
                                                    kYesNo,
                                                    Answer::Yes},
                                         DialogCase{"close_box_yes_no",
                                                    MessageKind::Warning,
                                                    kButtonYes | kButtonNo,
                                                    {DialogAction::CloseBox, 0},
                                                    L"Warnung",
                                                    kYesNo,
                                                    Answer::Cancel},
                                         DialogCase{"enter_ok",
                                                    MessageKind::Error,
                                                    kButtonOK,
                                                    {DialogAction::Key, VK_RETURN},
                                                    L"Fehler",
                                                    kOK,
                                                    Answer::OK},
                                         DialogCase{"escape_ok",
                                                    MessageKind::Error,
                                                    kButtonOK,
                                                    {DialogAction::Key, VK_ESCAPE},
                                                    L"Fehler",
                                                    kOK,
                                                    Answer::OK},
                                         DialogCase{"close_box_ok",
                                                    MessageKind::Error,
                                                    kButtonOK,
                                                    {DialogAction::CloseBox, 0},
                                                    L"Fehler",
                                                    kOK,
                                                    Answer::Cancel}),
                         [](const testing::TestParamInfo<DialogCase>& row) {
                           return std::string(row.param.name);
                         });

// A pane of the Windows window: a Scintilla control on its own Win32
// platform, reached through the pane unit, as the window makes it.
class Pane {
 public:
  Pane() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    Scintilla_RegisterClasses(instance);
    window_ = CreateWindowExW(0, L"Scintilla", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                              nullptr, instance, nullptr);
    text = std::make_unique<ScintillaText>(
        reinterpret_cast<ScintillaText::Sender>(SendMessageW(window_, SCI_GETDIRECTFUNCTION, 0, 0)),
        static_cast<std::intptr_t>(SendMessageW(window_, SCI_GETDIRECTPOINTER, 0, 0)));
    text->SetUp();
  }
  ~Pane() { DestroyWindow(window_); }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  std::unique_ptr<ScintillaText> text;

 private:
  HWND window_ = nullptr;
};

// A file in a folder of its own under the system's temporary folder.
class PaneFiles : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = Narrow(temp) + "quarnel-pane-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(Wide(folder_).c_str(), nullptr);
  }
  void TearDown() override {
    for (const char* name : {"in.hex", "out.hex"}) DeleteFileW(Wide(Path(name)).c_str());
    RemoveDirectoryW(Wide(folder_).c_str());
  }
  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(std::filesystem::path(Wide(path)), std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    return ReadFile(std::filesystem::path(Wide(path)));
  }

  std::string folder_;
};

struct LoadCase {
  const char* name;
  std::string file;
  std::vector<std::string> lines;
  std::string text;  // as the pane holds it
};

class PaneLoads : public PaneFiles, public testing::WithParamInterface<LoadCase> {};

// Every line end becomes CR LF, every other byte stays; the lines counted
// are the Linux pane's.
TEST_P(PaneLoads, LinesWhateverTheirEnds) {
  const LoadCase& c = GetParam();
  Write(Path("in.hex"), c.file);
  Pane pane;
  ASSERT_NO_THROW(pane.text->LoadFromFile(Path("in.hex")));
  EXPECT_EQ(pane.text->Text(), c.text);
  ASSERT_EQ(pane.text->Count(), static_cast<std::int64_t>(c.lines.size()));
  for (std::size_t i = 0; i < c.lines.size(); ++i)
    EXPECT_EQ(pane.text->Line(static_cast<std::int64_t>(i)), c.lines[i]);
  // Saved again, the file is the text as the pane holds it.
  ASSERT_NO_THROW(pane.text->SaveToFile(Path("out.hex")));
  EXPECT_EQ(Read(Path("out.hex")), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PaneLoads,
    testing::Values(LoadCase{"empty", "", {}, ""}, LoadCase{"one_line", "A", {"A"}, "A"},
                    LoadCase{"empty_line_counted", "A\r\n\r\n", {"A", ""}, "A\r\n\r\n"},
                    LoadCase{"lone_cr", "A\rB\r", {"A", "B"}, "A\r\nB\r\n"},
                    LoadCase{"lone_lf", "A\nB\n", {"A", "B"}, "A\r\nB\r\n"},
                    LoadCase{"mixed", "A\r\nB\rC\nD", {"A", "B", "C", "D"}, "A\r\nB\r\nC\r\nD"},
                    LoadCase{"nul_and_high_bytes",
                             std::string("a\0b\xE4\xFF\n", 6),
                             {std::string("a\0b\xE4\xFF", 5)},
                             std::string("a\0b\xE4\xFF\r\n", 7)}),
    [](const testing::TestParamInfo<LoadCase>& row) { return std::string(row.param.name); });

struct AppendCase {
  const char* name;
  std::string typed;
  std::string appended;  // lines, each ended by CR LF
  std::string text;
};

class PaneAppends : public PaneFiles, public testing::WithParamInterface<AppendCase> {};

// Lines appended in one piece give what appending them one by one gives,
// behind a last line with or without its end.
TEST_P(PaneAppends, AsLineByLine) {
  const AppendCase& c = GetParam();
  Pane pane;
  pane.text->Send(SCI_APPENDTEXT, c.typed.size(), reinterpret_cast<std::intptr_t>(c.typed.data()));
  ASSERT_NO_THROW(pane.text->AppendLines(c.appended));
  EXPECT_EQ(pane.text->Text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PaneAppends,
    testing::Values(AppendCase{"empty_pane", "", "A\r\nB\r\n", "A\r\nB\r\n"},
                    AppendCase{"after_a_line_end", "X\r\n", "A\r\n", "X\r\nA\r\n"},
                    AppendCase{"after_typed_text", "A", "B\r\nC\r\n", "A\r\nB\r\nC"},
                    AppendCase{"after_typed_text_with_an_empty_line", "A", "B\r\n\r\nC\r\nD\r\n",
                               "A\r\nB\r\nC\r\nD\r\n"}),
    [](const testing::TestParamInfo<AppendCase>& row) { return std::string(row.param.name); });

// A file that cannot be read leaves the text as it was, with the message
// both windows give; a file that cannot be made is refused likewise.
TEST_F(PaneFiles, FailuresKeepTheTextAndNameTheFile) {
  Pane pane;
  ASSERT_NO_THROW(pane.text->AppendLines("kept\r\n"));
  for (const std::string& name : {Path("missing.hex"), folder_}) {
    try {
      pane.text->LoadFromFile(name);
      ADD_FAILURE() << name << " was read";
    } catch (const EFOpenError& failure) {
      EXPECT_EQ(std::string(failure.what()), "Datei " + name + " kann nicht geöffnet werden");
      EXPECT_TRUE(failure.Code()) << name;
    }
    EXPECT_EQ(pane.text->Line(0), "kept");
  }
  const std::string nowhere = Path("nowhere\\out.hex");
  try {
    pane.text->SaveToFile(nowhere);
    ADD_FAILURE() << nowhere << " was made";
  } catch (const EFCreateError& failure) {
    EXPECT_EQ(std::string(failure.what()), "Datei " + nowhere + " kann nicht erstellt werden");
    EXPECT_TRUE(failure.Code());
  }
}

}  // namespace
}  // namespace quarnel
