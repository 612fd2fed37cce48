// The converter window's logic, without a toolkit: the document state, which
// commands are enabled, what each command does and says, the language
// switch, and the order in which the settings are read and written. A window
// forwards its events here and implements ConverterView.
#pragma once

#include <string>

#include "logic/converter_view.h"

namespace quarnel {

class ConverterLogic {
 public:
  explicit ConverterLogic(ConverterView& view) : view_(view) {}

  // The document state.
  bool IntelToVerovevMode = true;
  std::string SourceCaption;
  std::string TargetCaption;
  std::string TargetFileName;
  std::string LastFileName;
  std::string LastFolder;  // ends with the path separator
  std::string SourceFileName;

  // The window's events.
  void FormCreate();
  void FormActivate();
  void FormClose();

  // The settings: read at creation, made on the first run, written at close.
  void LoadSettings();
  void CreateSettings();
  void SaveSettings();

  // The commands.
  void mnuOpenClick();
  // Opens a file as Open does once the dialog has given its name.
  void OpenFile(const std::string& fullName);
  void mnuConvertClick();
  void tbnSaveClick();
  void tbnSaveAsClick();
  void mnuCloseClick();
  void mnuSwitchClick();
  void mnuQuitClick();
  void mnuInfoClick();
  void mnuDeutschClick() { SetLanguage(false); }
  void mnuEnglishClick() { SetLanguage(true); }

  // The key under the user's root where the settings stand.
  static constexpr const char* kSettingsKey = "Software\\Velmor\\Quarnel\\1.0";
  // Rows of the string table that tell how far long work has come.
  static constexpr int kOpeningText = 820;
  static constexpr int kConvertingText = 821;
  static constexpr int kSavingText = 822;

 private:
  void SetLanguage(bool english);
  void SetCommandEnabled(Command command, bool enabled) {
    view_.SetCommandEnabled(command, enabled);
  }
  void SaveTarget(const std::string& fullName);

  ConverterView& view_;
};

}  // namespace quarnel
