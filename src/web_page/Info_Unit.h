// The information dialog as part of the web page, `TfrmInfo`: the page's
// script draws the form's layout, and this fills it from the information
// logic and runs its links. Made once after the main window, it takes part
// in the language walk from then on, hidden too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "logic/info_logic.h"
#include "logic/sprache.h"
#include "resources/form_layout.h"

namespace quarnel {

class TfrmInfo final : public InfoView, private TaggedControls {
 public:
  TfrmInfo();
  ~TfrmInfo() override;
  TfrmInfo(const TfrmInfo&) = delete;
  TfrmInfo& operator=(const TfrmInfo&) = delete;

  // Shows the dialog at the centre of the page and runs it until OK or the
  // close box closes it.
  void ShowModal();

 private:
  // InfoView
  std::string ProgramVersion() override;
  OsVersionRecord OsVersion() override;
  MemoryStatus Memory() override;
  std::string ThousandsSeparator() override;
  void ShowFirstPage() override;
  void SetVersionText(const std::string& text) override;
  void SetOsText(const std::string& text) override;
  void SetMemoryTexts(const std::string& physical, const std::string& availablePhysical,
                      const std::string& paging, const std::string& availablePaging) override;
  std::string LinkText(InfoLink link) override;
  void FocusOK() override;
  int Launch(const std::string& target) override;
  Answer ShowMessage(const MessageDescription& message) override;

  // TaggedControls: the layout's components in their order; the walk never
  // visits the form itself, the layout's first line.
  std::size_t Count() const override { return layout_.size() - 1; }
  int Tag(std::size_t index) const override { return layout_[index + 1].Int("tag"); }
  void SetText(std::size_t index, const std::string& text) override;

  std::vector<LayoutEntry> layout_;
  InfoLogic logic_;
  FormRegistration registration_{*this};
};

}  // namespace quarnel
