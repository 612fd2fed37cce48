// The converter window for Windows: a native window with the cool bar (a
// menu bar of caption buttons and the tool bar), the two pages with their
// Scintilla panes, and the status bar, built from the form's layout. It
// implements ConverterView; what the commands do is the window logic's.
#pragma once

#include <windows.h>
// The common controls' declarations need the system's base types first.
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/converter_logic.h"
#include "logic/form_layout.h"
#include "logic/language.h"
#include "pane/scintilla_text.h"
#include "win32/registry_keys.h"

namespace quarnel {

class InfoDialog;

class ConverterWindow final : public ConverterView, private TaggedControls {
 public:
  ConverterWindow();
  ~ConverterWindow() override;
  ConverterWindow(const ConverterWindow&) = delete;
  ConverterWindow& operator=(const ConverterWindow&) = delete;

  // Makes the window and its controls and runs the form's creation; shows
  // it as `show` asks.
  void Create(int show);
  // Opens a file given on the command line.
  void OpenFromCommandLine(const std::wstring& name);
  // Keys the window takes before the control with the focus: the shortcuts
  // and Alt with a menu's letter. True when the message was taken.
  bool TakeKey(MSG& message);
  HWND Handle() const { return window_; }
  ConverterLogic& Logic() { return logic_; }

  // The application's error box, as every command's failure ends in it.
  void ShowError(const std::string& message);

 private:
  struct MenuEntry {
    std::string name;
    std::string caption;
    std::string shortcut;
    std::string onclick;
    int tag = 0;
    int id = 0;
    HMENU owner = nullptr;  // the list the entry stands in; none for a top entry
    HMENU list = nullptr;   // a top entry's own list
  };
  struct ToolEntry {
    std::string name;
    std::string hint;
    std::string onclick;
    int tag = 0;
    int id = 0;
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MenuKeys(int code, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void CreateMenus();
  void CreateToolBar();
  HWND CreateBar(DWORD style, int id);
  HWND CreatePane();
  void LayOut();
  void Run(const std::string& onclick);
  void RunCommand(int id);
  void OpenMenu(int index);
  MenuEntry* Menu(const std::string& name);
  ToolEntry* Tool(const std::string& name);
  void SetMenuText(const MenuEntry& entry);
  ScintillaText& Pane(Page page) { return page == Page::Source ? *source_ : *target_; }
  HWND PaneWindow(Page page) const { return page == Page::Source ? sourcePane_ : targetPane_; }
  void ShowPageNow(Page page);
  void SetBounds(int left, int top, int width, int height);
  std::optional<std::string> AskFile(bool save, const std::string& proposedName);

  // ConverterView
  void LoadSource(const std::string& fullName, Progress& progress) override;
  std::string SourceFirstLine() override;
  std::string_view SourceText() override;
  void ReserveTarget(std::size_t bytes) override;
  void AppendTarget(std::string_view lines) override;
  void SaveTarget(const std::string& fullName, Progress& progress) override;
  void ClearPane(Page page) override;
  void CaretToStart(Page page) override;
  void FocusPane(Page page) override;
  void ShowPage(Page page) override;
  Page ShownPage() override;
  void SetPageCaption(Page page, const std::string& caption) override;
  void SetCommandEnabled(Command command, bool enabled) override;
  void SetSwitchLabel(const std::string& label) override;
  void SetLanguageMarks(bool english) override;
  void ShowLanguage(int offset) override;
  void SetTitle(const std::string& title) override;
  void ClickLanguageEntry(bool english) override;
  std::optional<std::string> AskFileToOpen() override;
  std::optional<std::string> AskFileToSave(const std::string& proposedName) override;
  Answer Message(const std::string& text, MessageKind kind, int buttons) override;
  void ShowInfo() override;
  bool FileExists(const std::string& fullName) override;
  std::unique_ptr<Progress> BeginLongWork(int stringId) override;
  void CloseWindow() override;
  OuterRect WindowBounds() override;
  bool Maximized() override;
  std::optional<std::pair<int, int>> UntoldPosition() override;
  void SetTop(int top) override;
  void SetLeft(int left) override;
  void SetHeight(int height) override;
  void SetWidth(int width) override;
  SettingsKeys& Settings() override { return settings_; }

  // TaggedControls: the form, then the menu entries, then the tool buttons.
  std::size_t Count() const override;
  int Tag(std::size_t index) const override;
  void SetText(std::size_t index, const std::string& text) override;

  std::vector<LayoutEntry> layout_;
  int formTag_ = 0;
  std::vector<MenuEntry> menus_;
  std::vector<ToolEntry> tools_;
  std::vector<int> topMenus_;  // indexes into menus_ of the menu bar's entries
  std::string openFilter_, saveFilter_, saveExtension_;
  bool openPlaces_ = true, savePlaces_ = true;
  std::string pageCaptions_[2];

  HWND window_ = nullptr;
  HWND coolBar_ = nullptr;
  HWND menuBar_ = nullptr;
  HWND toolBar_ = nullptr;
  HWND tabs_ = nullptr;
  HWND statusBar_ = nullptr;
  HWND sourcePane_ = nullptr;
  HWND targetPane_ = nullptr;
  HWND lastFocus_ = nullptr;
  HIMAGELIST images_ = nullptr;
  std::vector<HBITMAP> menuImages_;
  HACCEL shortcuts_ = nullptr;
  bool activated_ = false;
  int nextMenu_ = -1;
  int trackedMenu_ = -1;
  std::unique_ptr<ScintillaText> source_;
  std::unique_ptr<ScintillaText> target_;
  std::unique_ptr<InfoDialog> info_;
  RegistryKeys settings_;
  ConverterLogic logic_;
};

// A resource of the program's own as text: the RCDATA resource `name`.
std::string ResourceText(const wchar_t* name);

}  // namespace quarnel
