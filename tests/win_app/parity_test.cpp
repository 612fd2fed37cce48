// The table every view runs, through the Windows window under Wine: its real
// controls sent their commands, its real dialogs answered with keys and
// buttons, its settings in the registry.
#include <windows.h>
// The declarations below need the system's base types first.
#include <Scintilla.h>
#include <commctrl.h>
#include <commdlg.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "dialog_keys.h"
#include "held_read.h"
#include "logic/converter_logic.h"
#include "logic/long_work.h"
#include "logic/sprache.h"
#include "pane/scintilla_text.h"
#include "parity.h"
#include "resources/form_layout.h"
#include "win_app/Info_Unit.h"
#include "win_app/message_dialog.h"
#include "win_app/quarnel_unit.h"
#include "win_app/screen.h"
#include "win_app/test_seams.h"
#include "win_platform/resources.h"
#include "win_platform/wide_text.h"

namespace quarnel {
namespace {

using test::KeyTarget;

std::string* statusSeen = nullptr;

LRESULT CALLBACK WatchStatus(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
  if (message == SB_SETTEXTW && statusSeen != nullptr && lParam != 0) {
    const std::wstring text = reinterpret_cast<const wchar_t*>(lParam);
    if (!text.empty()) *statusSeen = Narrow(text);
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

std::string WindowText(HWND window) {
  wchar_t text[1024] = L"";
  GetWindowTextW(window, text, 1023);
  return Narrow(text);
}

class WinDriver : public parity::ParityDriver {
 public:
  std::string View() override { return "windows"; }
  WinDriver() {
    static std::atomic<int> made{0};
    const std::string row = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::filesystem::path(temp) / ("quarnel-parity-" + row);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // A settings key of the row's own, so that rows run side by side in
    // processes of their own never meet, and a clock that never moves: every
    // report of long work shows, however loaded the machine.
    const std::string key = std::string(ConverterLogic::kSettingsKey) + " parity " + row;
    key_ = Wide(key);
    CurrentSettingsKey() = key;
    LanguageCode = 1;
    CurrentWorkPace() = {0, 0};
    CurrentWorkClock() = [] { return std::chrono::steady_clock::time_point{}; };
    CurrentWindowSeams().dialogObserver = [this](HWND dialog) { Meet(dialog); };
    CurrentWindowSeams().fileDialog = [this](OPENFILENAMEW& request, bool save) {
      return MeetFiles(request, save);
    };
  }
  ~WinDriver() override {
    // Wine waits up to two seconds for a window to leave a screen without a
    // window manager: the price of a fresh window for every row.
    if (window_ && IsWindow(window_->Handle())) DestroyWindow(window_->Handle());
    window_.reset();
    DropQuit();
    CurrentWindowSeams() = {};
    CurrentWorkPace() = {};
    CurrentWorkClock() = nullptr;
    statusSeen = nullptr;
    LanguageCode = 1;
    RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
    CurrentSettingsKey() = ConverterLogic::kSettingsKey;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string WorkFolder() override { return Narrow(folder_.wstring() + L"\\"); }

  void PutFile(const std::string& name, const std::string& bytes) override {
    const std::filesystem::path path = folder_ / std::filesystem::path(Wide(name)).make_preferred();
    if (name.back() == '/') {
      std::filesystem::create_directories(path);
      return;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  void StoreSettings(const std::optional<parity::Pairs>& settings) override {
    RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
    if (!settings) return;
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    for (const auto& [name, value] : *settings) {
      if (name == "key") continue;
      if (value.rfind("dword:", 0) == 0) {
        const DWORD number = static_cast<DWORD>(std::stol(value.substr(6)));
        RegSetValueExW(key, Wide(name).c_str(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&number), sizeof number);
      } else {
        const std::wstring text = Wide(value.substr(3));
        RegSetValueExW(key, Wide(name).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
      }
    }
    RegCloseKey(key);
  }

  void Start() override {
    window_ = std::make_unique<TfrmConverter>();
    window_->Create(SW_SHOWNOACTIVATE);
    statusSeen = &status_;
    SetWindowSubclass(window_->StatusBarWindow(), &WatchStatus, 1, 0);
    layout_ = ParseFormLayout(ResourceText(L"FORM_CONVERTER"));
  }

  void Do(const parity::Step& step) override {
    answers_.assign(step.answers.begin(), step.answers.end());
    const std::string name = step.act.substr(step.act.find(' ') + 1);
    if (step.act == "quit") {
      Snapshot();
      SendMessageW(window_->Handle(), WM_CLOSE, 0, 0);
      DropQuit();
    } else {
      const int id =
          step.act.rfind("menu ", 0) == 0 ? window_->Menus().Id(name) : window_->Tools().Id(name);
      SendMessageW(window_->Handle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
    answers_.clear();
  }

  // The window the row drives, once started.
  TfrmConverter& Window() { return *window_; }

  std::string Observe(const std::string& key) override {
    if (key.rfind("stored ", 0) == 0) {
      DWORD value = 0;
      DWORD size = sizeof value;
      if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), Wide(key.substr(7)).c_str(),
                       RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return "<none>";
      return std::to_string(static_cast<std::int32_t>(value));
    }
    if (key.rfind("file ", 0) == 0) {
      const std::filesystem::path path =
          folder_ / std::filesystem::path(Wide(key.substr(5))).make_preferred();
      if (std::filesystem::is_directory(path)) return "<folder>";
      if (!std::filesystem::exists(path)) return "<none>";
      std::ifstream file(path, std::ios::binary);
      std::ostringstream bytes;
      bytes << file.rdbuf();
      return bytes.str();
    }
    if (key == "dialogs") return dialogs_;
    if (key == "status") return status_;
    if (key.rfind("info", 0) == 0) return infoSeen_[key];
    if (!window_ || !IsWindow(window_->Handle())) return snapshot_[key];
    return Live(key);
  }

 private:
  // What the window shows now.
  std::string Live(const std::string& key) {
    const std::string name = key.substr(key.find(' ') + 1);
    const TfrmConverter& window = *window_;
    if (key == "page0") return window.PageCaption(0);
    if (key == "page1") return window.PageCaption(1);
    if (key == "shown") return std::to_string(window.ShownPageIndex());
    if (key == "enabled") {
      std::string flags;
      for (const auto& [entry, button] : {std::pair{"mnuSave", "tbnSave"},
                                          {"mnuSaveAs", "tbnSaveAs"},
                                          {"mnuConvert", "tbnConvert"},
                                          {"mnuSwitch", "tbnSwitch"}}) {
        const bool on = window.Menus().Enabled(entry);
        flags += on != window.Tools().Enabled(button) ? 'x' : on ? '1' : '0';
      }
      return flags;
    }
    if (key.rfind("caption ", 0) == 0) return window.Menus().Caption(name);
    if (key.rfind("hint ", 0) == 0) return window.Tools().Hint(name);
    if (key.rfind("checked ", 0) == 0) return window.Menus().Checked(name) ? "1" : "0";
    if (key == "menubar") {
      std::string joined;
      for (const std::string& caption : window.Menus().ButtonCaptions())
        joined += (joined.empty() ? "" : "|") + caption;
      return joined;
    }
    if (key == "title") return WindowText(window.Handle());
    if (key == "source") return window_->PaneText(Page::Source);
    if (key == "target") return window_->PaneText(Page::Target);
    if (key == "on screen") {
      RECT outer{};
      GetWindowRect(window.Handle(), &outer);
      return MonitorFromRect(&outer, MONITOR_DEFAULTTONULL) != nullptr ? "yes" : "no";
    }
    return "<unknown key>";
  }

  // What the window showed before it closed.
  void Snapshot() {
    std::vector<std::string> keys = {"page0", "page1",  "shown",  "enabled",  "menubar",
                                     "title", "source", "target", "on screen"};
    for (const LayoutEntry& entry : layout_) {
      keys.push_back("caption " + entry.name);
      keys.push_back("hint " + entry.name);
      keys.push_back("checked " + entry.name);
    }
    for (const std::string& key : keys) snapshot_[key] = Live(key);
  }

  // The quit a closed window posts, which would end the next dialog's loop.
  static void DropQuit() {
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  std::string NextAnswer() {
    if (answers_.empty()) return {};
    const std::string answer = answers_.front();
    answers_.erase(answers_.begin());
    return answer;
  }

  void Line(const std::string& line) { dialogs_ += (dialogs_.empty() ? "" : "\n") + line; }

  void Meet(HWND dialog) {
    if (window_ && window_->Info() && window_->Info()->Handle() == dialog) return MeetInfo(dialog);
    std::string buttons;
    for (const int id : {IDYES, IDNO, IDOK}) {
      if (HWND button = GetDlgItem(dialog, id))
        buttons += (buttons.empty() ? "" : ",") + WindowText(button);
    }
    wchar_t text[4096] = L"";
    GetDlgItemTextW(dialog, 100, text, 4095);
    Line(WindowText(dialog) + "|" + Narrow(text) + "|" + buttons +
         (DialogReason(dialog).empty() ? "" : "|+reason"));
    const std::string answer = NextAnswer();
    const auto press = [&](int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); };
    if (answer == "yes") {
      press(IDYES);
    } else if (answer == "no") {
      press(IDNO);
    } else if (answer == "ok") {
      press(IDOK);
    } else if (answer == "enter" || answer == "escape") {
      PostMessageW(KeyTarget(dialog), WM_KEYDOWN, answer == "enter" ? VK_RETURN : VK_ESCAPE, 0);
    } else if (answer.rfind("key ", 0) == 0) {
      PostMessageW(KeyTarget(dialog), WM_CHAR, static_cast<WPARAM>(answer.back() + ('a' - 'A')), 0);
    } else {
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  }

  void MeetInfo(HWND dialog) {
    TfrmInfo& info = *window_->Info();
    for (const LayoutEntry& entry : ParseFormLayout(ResourceText(L"FORM_INFO"))) {
      infoSeen_["info " + entry.name] = info.Text(entry.name);
      infoSeen_["info hint " + entry.name] = info.Hint(entry.name);
    }
    infoSeen_["info page"] = std::to_string(info.ShownPage());
    RECT outer{};
    GetWindowRect(dialog, &outer);
    const OuterRect screen = ScreenOf(dialog);
    const long offX = (outer.left + outer.right) / 2 - (screen.left + screen.width / 2);
    const long offY = (outer.top + outer.bottom) / 2 - (screen.top + screen.height / 2);
    infoSeen_["info centred"] = std::labs(offX) + std::labs(offY) <= 2 ? "yes" : "no";
    NextAnswer();
    // Escape, as the dialog's own loop takes it.
    MSG escape{KeyTarget(dialog), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    IsDialogMessageW(dialog, &escape);
    const bool open = IsWindowVisible(dialog) != 0;
    infoSeen_["info escape"] = open ? "stays" : "closes";
    if (open) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }

  bool MeetFiles(OPENFILENAMEW& request, bool save) {
    Line(std::string(save ? "save" : "open") + "|" + Narrow(request.lpstrFile) +
         "|filter=" + std::to_string(request.nFilterIndex));
    const std::string answer = NextAnswer();
    if (answer.rfind("file ", 0) != 0 && answer.rfind("gone ", 0) != 0) return false;
    std::string name = answer.substr(5);
    if (const std::size_t at = name.find(" filter="); at != std::string::npos) {
      request.nFilterIndex = static_cast<DWORD>(std::stoi(name.substr(at + 8)));
      name.erase(at);
    }
    const std::wstring full =
        (folder_ / std::filesystem::path(Wide(name)).make_preferred()).wstring();
    wcsncpy(request.lpstrFile, full.c_str(), request.nMaxFile - 1);
    if (answer[0] == 'g') DeleteFileW(full.c_str());
    return true;
  }

  std::filesystem::path folder_;
  std::wstring key_;
  std::unique_ptr<TfrmConverter> window_;
  std::vector<LayoutEntry> layout_;
  std::vector<std::string> answers_;
  std::string dialogs_;
  std::string status_;
  std::map<std::string, std::string> snapshot_;
  std::map<std::string, std::string> infoSeen_;
};

class ParityTable : public testing::TestWithParam<parity::Row> {};

TEST_P(ParityTable, TheWindowsWindowShowsWhatTheRowSays) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  if (const auto reason = parity::Unable(GetParam(), "windows")) GTEST_SKIP() << *reason;
  WinDriver driver;
  for (const std::string& difference : parity::RunRow(driver, GetParam()))
    ADD_FAILURE() << difference;
}

INSTANTIATE_TEST_SUITE_P(Rows, ParityTable, testing::ValuesIn(parity::Rows()),
                         [](const auto& tested) { return tested.param.name; });

// A file whose read the system holds (one of the kernel's files that waits
// for news, a hung share) holds only the read: a close asked for meanwhile
// ends the opening, with no question about a first line it never read, and
// then closes the window. The read gives up after a while, so that a window
// the read holds fails the test instead of hanging it.
TEST(BlockedRead, ACloseEndsTheOpening) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  WinDriver driver;
  driver.PutFile("held.hex", "");
  driver.Start();
  const HWND window = driver.Window().Handle();
  test::HeldRead held([window] { PostMessageW(window, WM_CLOSE, 0, 0); });
  const PieceRead before = PaneRead();
  PaneRead() = held.Read();
  const auto started = std::chrono::steady_clock::now();
  driver.Window().OpenFromCommandLine(Wide(driver.WorkFolder() + "held.hex"));
  const auto took = std::chrono::steady_clock::now() - started;
  held.Release();
  PaneRead() = before;
  EXPECT_LT(took, std::chrono::seconds(9)) << "the opening waited for the read";
  EXPECT_EQ(driver.Observe("dialogs"), "");
  // The close that waited for the work comes again once it has ended.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (IsWindow(window) && std::chrono::steady_clock::now() < deadline) {
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
  }
  EXPECT_FALSE(IsWindow(window));
}

// A letter typed in an open list: the English File list marks Open and
// Convert with the same letter, so from Open it moves to Convert and waits
// for Enter, as Windows' own menus do; a letter no other entry has runs its
// entry at once.
TEST(MenuKeys, ARepeatedLetterInAListMovesOnAndWaits) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  WinDriver driver;
  driver.Start();
  TfrmConverter& window = driver.Window();
  SendMessageW(window.Handle(), WM_COMMAND, static_cast<WPARAM>(window.Menus().Id("mnuEnglish")),
               0);
  HMENU list = window.Menus().List("mnuDatei");
  ASSERT_NE(list, nullptr);
  // The list opens with its first entry, Open, highlighted.
  MENUITEMINFOW first{};
  first.cbSize = sizeof(first);
  first.fMask = MIIM_STATE;
  GetMenuItemInfoW(list, 0, TRUE, &first);
  first.fState |= MFS_HILITE;
  SetMenuItemInfoW(list, 0, TRUE, &first);
  const LRESULT repeated = window.Menus().MenuChar(L'o', list);
  EXPECT_EQ(HIWORD(repeated), MNC_SELECT);
  EXPECT_EQ(LOWORD(repeated), 6) << "Convert, after Switch and a separator";
  const LRESULT unique = window.Menus().MenuChar(L'x', list);
  EXPECT_EQ(HIWORD(unique), MNC_EXECUTE);
  EXPECT_EQ(LOWORD(unique), 8);
  EXPECT_EQ(HIWORD(window.Menus().MenuChar(L'q', list)), MNC_IGNORE);
}

// The window's keys as a user presses them: Alt alone and F10 highlight the
// menu bar's first button and end the highlight again, Ctrl+Tab and
// Ctrl+Shift+Tab turn the page.
TEST(MenuKeys, AltF10AndCtrlTab) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  WinDriver driver;
  driver.Start();
  TfrmConverter& window = driver.Window();
  const auto press = [&](UINT message, WPARAM key) {
    MSG sent{window.Handle(), message, key, 0, 0, {}};
    return window.TakeKey(sent);
  };
  const auto hot = [&] {
    return static_cast<int>(SendMessageW(window.Menus().Bar(), TB_GETHOTITEM, 0, 0));
  };
  BYTE state[256] = {};
  SetKeyboardState(state);
  press(WM_SYSKEYDOWN, VK_MENU);
  press(WM_SYSKEYUP, VK_MENU);
  EXPECT_EQ(hot(), 0) << "Alt alone";
  press(WM_SYSKEYDOWN, VK_MENU);
  press(WM_SYSKEYUP, VK_MENU);
  EXPECT_EQ(hot(), -1) << "Alt alone again";
  EXPECT_TRUE(press(WM_SYSKEYDOWN, VK_F10));
  press(WM_SYSKEYUP, VK_F10);
  EXPECT_EQ(hot(), 0) << "F10";
  EXPECT_TRUE(press(WM_SYSKEYDOWN, VK_F10));
  press(WM_SYSKEYUP, VK_F10);
  EXPECT_EQ(hot(), -1) << "F10 again";

  state[VK_CONTROL] = 0x80;
  SetKeyboardState(state);
  EXPECT_EQ(window.ShownPageIndex(), 0);
  EXPECT_TRUE(press(WM_KEYDOWN, VK_TAB));
  EXPECT_EQ(window.ShownPageIndex(), 1) << "Ctrl+Tab";
  state[VK_SHIFT] = 0x80;
  SetKeyboardState(state);
  EXPECT_TRUE(press(WM_KEYDOWN, VK_TAB));
  EXPECT_EQ(window.ShownPageIndex(), 0) << "Ctrl+Shift+Tab";
  state[VK_CONTROL] = state[VK_SHIFT] = 0;
  SetKeyboardState(state);
  EXPECT_EQ(driver.Observe("dialogs"), "");
}

// The information dialog's pages by keyboard: Ctrl+Tab and Ctrl+Shift+Tab
// turn the page wherever the keyboard is, and the tab control, which then
// has it, turns the page with Left and Right. The keys go the way the
// dialog's own loop takes them.
TEST(MenuKeys, TheInformationDialogsPagesTurnByKeys) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  WinDriver driver;
  driver.Start();
  TfrmConverter& window = driver.Window();
  std::vector<std::string> seen;
  const auto observer = CurrentWindowSeams().dialogObserver;
  CurrentWindowSeams().dialogObserver = [&](HWND dialog) {
    TfrmInfo& info = *window.Info();
    BYTE state[256] = {};
    const auto key = [&](WPARAM which, bool ctrl, bool shift) {
      state[VK_CONTROL] = ctrl ? 0x80 : 0;
      state[VK_SHIFT] = shift ? 0x80 : 0;
      SetKeyboardState(state);
      MSG message{KeyTarget(dialog), WM_KEYDOWN, which, 0, 0, {}};
      if (!CallMsgFilterW(&message, MSGF_DIALOGBOX)) IsDialogMessageW(dialog, &message);
      wchar_t name[64] = L"";
      GetClassNameW(GetFocus(), name, 63);
      seen.push_back(std::to_string(info.ShownPage()) + " " + Narrow(name));
    };
    key(VK_TAB, true, false);
    key(VK_TAB, true, true);
    key(VK_RIGHT, false, false);
    key(VK_LEFT, false, false);
    SetKeyboardState(std::array<BYTE, 256>{}.data());
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
  SendMessageW(window.Handle(), WM_COMMAND, static_cast<WPARAM>(window.Menus().Id("mnuInfo")), 0);
  CurrentWindowSeams().dialogObserver = observer;
  EXPECT_EQ(seen, (std::vector<std::string>{"1 SysTabControl32", "0 SysTabControl32",
                                            "1 SysTabControl32", "0 SysTabControl32"}));
}

// The program's own dialogs, the message dialogs, the error box and the
// information dialog, carry the program's icon in their frame, the one the
// main window carries, not the system's default.
TEST(OwnDialogs, CarryTheProgramsIcon) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  WinDriver driver;
  driver.Start();
  const HWND window = driver.Window().Handle();
  const auto icons = [](HWND shown) {
    return std::pair{SendMessageW(shown, WM_GETICON, ICON_BIG, 0),
                     SendMessageW(shown, WM_GETICON, ICON_SMALL, 0)};
  };
  const auto own = icons(window);
  ASSERT_NE(own.first, 0);
  ASSERT_NE(own.second, 0);
  std::vector<std::pair<LRESULT, LRESULT>> seen;
  CurrentWindowSeams().dialogObserver = [&](HWND dialog) {
    seen.push_back(icons(dialog));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
  ShowMessageDialog(window, DescribeMessage("Wollen Sie VEROVEV.HEX wirklich "
                                            "\u00fcberschreiben?",
                                            MessageKind::Confirmation, kButtonOK));
  ShowMessageDialog(window, DescribeErrorBox("Datei C:\\a.hex kann nicht geöffnet werden",
                                             "Das System kann die Datei nicht finden."));
  SendMessageW(window, WM_COMMAND, static_cast<WPARAM>(driver.Window().Menus().Id("mnuInfo")), 0);
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& dialog : seen) EXPECT_EQ(dialog, own);
}

// A pane in view takes a big text piece by piece, at Open and at a second
// Convert: its scroll bars are set once, when the work ends, not for every
// piece, which under Wine draws them anew at once each time and cost the
// second Convert of a big file eight times its first. Reports that paint the
// window let the pane paint in between; here none comes, so the scroll range
// the pane shows must stay as it was until the end, and be right then.
struct InViewCase {
  const char* name;
  bool convertFirst;  // the target page comes into view with a first Convert
  Page page;          // the pane the text goes into
};

class PiecesInView : public testing::TestWithParam<InViewCase> {};

TEST_P(PiecesInView, ScrollBarsAreSetOnceWhenTheWorkEnds) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  const InViewCase& c = GetParam();
  const std::string record = ":1000000082B70EEE7F1A5039BEF07EC2347F066E0E\r\n";
  const std::size_t records = (std::size_t{2} << 20) / record.size();
  std::string file;
  for (std::size_t i = 0; i < records; ++i) file += record;
  file += ":00000001FF\r\n";
  WinDriver driver;
  driver.PutFile("big.hex", file);
  driver.Start();
  TfrmConverter& window = driver.Window();
  const auto convert = [&] {
    SendMessageW(window.Handle(), WM_COMMAND, static_cast<WPARAM>(window.Menus().Id("mnuConvert")),
                 0);
  };
  const std::wstring name = Wide(driver.WorkFolder() + "big.hex");
  if (c.convertFirst) {
    window.OpenFromCommandLine(name);
    convert();
  }
  const HWND pane = window.PaneWindow(c.page);
  ASSERT_TRUE(IsWindowVisible(pane));
  const auto range = [pane] {
    SCROLLINFO info{sizeof(info), SIF_RANGE, 0, 0, 0, 0, 0};
    GetScrollInfo(pane, SB_VERT, &info);
    return info.nMax;
  };

  // The clock is asked at every report, between the pieces; it never moves,
  // and the pace lets no report paint.
  std::set<int> ranges;
  int reports = 0;
  CurrentWorkPace() = {1 << 30, 1 << 30, 1 << 30};
  CurrentWorkClock() = [&] {
    ++reports;
    ranges.insert(range());
    return std::chrono::steady_clock::time_point{};
  };
  const std::size_t pieceBytes = PanePieceBytes();
  PanePieceBytes() = 64 << 10;
  if (c.convertFirst) {
    convert();
  } else {
    window.OpenFromCommandLine(name);
  }
  PanePieceBytes() = pieceBytes;
  CurrentWorkClock() = [] { return std::chrono::steady_clock::time_point{}; };

  EXPECT_GE(reports, 8) << "the text went in too few pieces to tell";
  EXPECT_EQ(ranges.size(), 1u) << "the scroll range changed with the pieces";
  EXPECT_TRUE(IsWindowVisible(pane));
  // The other page's pane stays out of view.
  EXPECT_FALSE(
      IsWindowVisible(window.PaneWindow(c.page == Page::Source ? Page::Target : Page::Source)));
  const auto lines = static_cast<int>(SendMessageW(pane, SCI_GETLINECOUNT, 0, 0));
  EXPECT_EQ(range(), lines - 1);
  EXPECT_EQ(driver.Observe("dialogs"), "");
}

INSTANTIATE_TEST_SUITE_P(Texts, PiecesInView,
                         testing::Values(InViewCase{"open", false, Page::Source},
                                         InViewCase{"second_convert", true, Page::Target}),
                         [](const testing::TestParamInfo<InViewCase>& row) {
                           return std::string(row.param.name);
                         });

// After a Convert the target page comes into view with its text, and a
// text longer than the pane shows its vertical scroll bar at once, with the
// range of all its lines, for a mouse to scroll it; at the first Convert
// and at the next, for a short text and for one that goes in many pieces.
struct ScrollCase {
  const char* name;
  std::size_t records;
  int converts;
};

class ConvertedText : public testing::TestWithParam<ScrollCase> {};

TEST_P(ConvertedText, ShowsItsScrollBar) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  const ScrollCase& c = GetParam();
  const std::string record = ":1000000082B70EEE7F1A5039BEF07EC2347F066E0E\r\n";
  std::string file;
  for (std::size_t i = 0; i < c.records; ++i) file += record;
  file += ":00000001FF\r\n";
  WinDriver driver;
  driver.PutFile("in.hex", file);
  driver.Start();
  TfrmConverter& window = driver.Window();
  window.OpenFromCommandLine(Wide(driver.WorkFolder() + "in.hex"));
  for (int i = 0; i < c.converts; ++i) {
    SendMessageW(window.Handle(), WM_COMMAND, static_cast<WPARAM>(window.Menus().Id("mnuConvert")),
                 0);
  }
  ASSERT_EQ(driver.Observe("dialogs"), "");
  ASSERT_EQ(driver.Observe("shown"), "1");
  const HWND pane = window.PaneWindow(Page::Target);
  ASSERT_TRUE(IsWindowVisible(pane));
  // What waits to be painted is painted, as the message loop would.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof(bar);
  ASSERT_TRUE(GetScrollBarInfo(pane, OBJID_VSCROLL, &bar));
  EXPECT_EQ(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u) << "no vertical scroll bar";
  EXPECT_NE(GetWindowLongPtrW(pane, GWL_STYLE) & WS_VSCROLL, 0);
  SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  GetScrollInfo(pane, SB_VERT, &info);
  EXPECT_EQ(info.nMax, static_cast<int>(SendMessageW(pane, SCI_GETLINECOUNT, 0, 0)) - 1);
  EXPECT_LT(static_cast<int>(info.nPage), info.nMax);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConvertedText,
    testing::Values(ScrollCase{"hundred_lines", 99, 1}, ScrollCase{"hundred_lines_again", 99, 2},
                    ScrollCase{"big", 48000, 1}, ScrollCase{"big_again", 48000, 2}),
    [](const testing::TestParamInfo<ScrollCase>& row) { return std::string(row.param.name); });

// Shrunk as far as it goes, the window still shows every menu bar button
// and every page tab whole, a long page caption too.
TEST(SmallestWindow, KeepsMenuBarAndTabsWhole) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows on a display only";
  WinDriver driver;
  driver.PutFile("a_rather_long_file_name_for_the_tab.hex", ":00000001FF\r\n");
  driver.Start();
  TfrmConverter& window = driver.Window();
  window.OpenFromCommandLine(Wide(driver.WorkFolder() + "a_rather_long_file_name_for_the_tab.hex"));
  SendMessageW(window.Handle(), WM_COMMAND, static_cast<WPARAM>(window.Menus().Id("mnuConvert")),
               0);
  SetWindowPos(window.Handle(), nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client{};
  GetClientRect(window.Handle(), &client);
  const auto inClient = [&](HWND control, RECT rect) {
    MapWindowPoints(control, window.Handle(), reinterpret_cast<POINT*>(&rect), 2);
    return rect.left >= client.left && rect.top >= client.top && rect.right <= client.right &&
           rect.bottom <= client.bottom;
  };
  const HWND bar = window.Menus().Bar();
  const int buttons = static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
  ASSERT_GT(buttons, 0);
  for (int i = 0; i < buttons; ++i) {
    RECT button{};
    ASSERT_TRUE(SendMessageW(bar, TB_GETITEMRECT, static_cast<WPARAM>(i),
                             reinterpret_cast<LPARAM>(&button)));
    EXPECT_TRUE(inClient(bar, button)) << "menu bar button " << i;
  }
  const HWND tabs = FindWindowExW(window.Handle(), nullptr, WC_TABCONTROLW, nullptr);
  ASSERT_NE(tabs, nullptr);
  EXPECT_NE(window.PageCaption(0).find("a_rather_long"), std::string::npos)
      << window.PageCaption(0) << " / " << window.PageCaption(1) << " client " << client.right
      << " x " << client.bottom;
  for (int i = 0; i < 2; ++i) {
    RECT tab{};
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i),
                             reinterpret_cast<LPARAM>(&tab)));
    RECT shown{};
    GetClientRect(tabs, &shown);
    EXPECT_LE(tab.right, shown.right) << "page tab " << i;
    EXPECT_TRUE(inClient(tabs, tab)) << "page tab " << i;
  }
}

}  // namespace
}  // namespace quarnel

int main(int argc, char** argv) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{
      sizeof(controls), ICC_BAR_CLASSES | ICC_COOL_CLASSES | ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  Scintilla_RegisterClasses(GetModuleHandleW(nullptr));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
