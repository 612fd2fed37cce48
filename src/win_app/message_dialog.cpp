/*
 * Shows a modal message box built from a description and gives back the answer chosen.
 * ShowMessageDialog runs a dialog from an empty template and hands it a DialogState on its own
 * stack; WM_INITDIALOG stores that pointer in DWLP_USER, and Layout measures the text, makes the
 * controls and sizes the frame. Later messages read the state from there, so the storing has to
 * come first. The button ids passed to EndDialog travel back as the dialog's result, which is
 * turned into an Answer. ShowFailure feeds the same path from an exception, and DialogReason reads
 * the reason out of an open dialog.
 */
#include "win_app/message_dialog.h"

#include <commctrl.h>

#include <algorithm>

#include "failure/failure.h"
#include "win_app/drawn_text.h"
#include "win_app/images.h"
#include "win_app/screen.h"
#include "win_app/test_seams.h"
#include "win_platform/wide_text.h"

namespace quarnel {
namespace {

struct DialogState {
  const MessageDescription* description;
  std::wstring text;
  std::wstring reason;
  // Zero until Layout has measured the text; WM_DRAWITEM then draws with it.
  int breakWidth = 0;  // where the text's lines break
};

// Differs from the ids of the buttons, so a click on the text, which SS_NOTIFY reports as a
// WM_COMMAND, ends nothing.
constexpr int kTextId = 100;
// The text breaks as the system's text control breaks it; the dialog draws
// it itself, at the width it breaks at, unclipped in a control as wide as
// its glyphs reach.
constexpr UINT kTextFlags = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;

// Every answer but Yes and No maps to IDOK. Layout numbers the buttons with this and Escape ends
// the dialog with it, so both come back through the same switch in ShowMessageDialog.
int ButtonId(Answer answer) {
  return answer == Answer::Yes ? IDYES : answer == Answer::No ? IDNO : IDOK;
}

void Layout(HWND dialog, DialogState& state) {
  const MessageDescription& description = *state.description;
  const HFONT font = MessageFont();
  const int margin = Scaled(11);
  const int icon = GetSystemMetrics(SM_CXICON);
  const int buttonHeight = Scaled(23);
  const int gap = Scaled(6);

  // The text is measured as the control draws it, in its font with its
  // flags: words wrap, and a word wider than the line breaks anywhere, at
  // first at half the screen's width.
  HDC dc = GetDC(dialog);
  const HGDIOBJ old = SelectObject(dc, font);
  // For a popup window GetParent gives the owner, so text width and position both follow the
  // owner's screen.
  const OuterRect screen = ScreenOf(GetParent(dialog));
  const DrawnText drawn =
      MeasureDrawnText(dc, state.text, kTextFlags,
                       std::max(Scaled(200), screen.width / MessageDescription::kWidestPerScreen));
  const SIZE measured = drawn.size;
  state.breakWidth = drawn.breakWidth;
  // Each button at least as wide as the widest caption of the set.
  int widestCaption = 0;
  for (const MessageButton& button : description.buttons) {
    const SIZE caption = MeasureDrawnText(dc, Wide(button.caption), DT_SINGLELINE).size;
    widestCaption = std::max(widestCaption, static_cast<int>(caption.cx));
  }
  // The second argument is the scale as a fraction: where Scaled(96) is 144, it is 1.5.
  const int buttonWidth = MessageButtonWidth(widestCaption, Scaled(96) / 96.0);
  // Never narrower than the caption needs beside the close box.
  const SIZE title = MeasureDrawnText(dc, Wide(description.caption), DT_SINGLELINE).size;
  // The old font goes back before the device context is released.
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);

  const int shown = static_cast<int>(description.buttons.size());
  const int buttonsWidth = shown * buttonWidth + (shown - 1) * gap;
  const int textLeft = margin + icon + margin;
  const int textWidth = static_cast<int>(measured.cx);
  // The widest of three needs wins. With margin 11, icon 32 and text 300 the first is 54 + 300 +
  // 11 = 365; two buttons of 75 with a gap of 6 need only 156 + 22 = 178.
  const int clientWidth = std::max({textLeft + textWidth + margin, buttonsWidth + 2 * margin,
                                    static_cast<int>(title.cx) + GetSystemMetrics(SM_CXSIZE) * 3});
  // A single line of text is lower than the icon; taking the larger height keeps the buttons below
  // both.
  const int textHeight = std::max(static_cast<int>(measured.cy), icon);
  const int buttonsTop = margin + textHeight + margin;
  const int clientHeight = buttonsTop + buttonHeight + margin;

  const LPCWSTR iconName = description.icon == MessageIcon::Warning ? IDI_WARNING
                           : description.icon == MessageIcon::Error ? IDI_ERROR
                                                                    : IDI_QUESTION;
  HWND image = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin,
                               margin, icon, icon, dialog, nullptr, nullptr, nullptr);
  SendMessageW(image, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, iconName)), 0);
  // SS_OWNERDRAW sends the drawing to the dialog as WM_DRAWITEM. Without SS_NOTIFY the control
  // would let the mouse through to the dialog, and the tool tip would not see it.
  HWND text = CreateWindowExW(0, L"STATIC", state.text.c_str(),
                              WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOTIFY, textLeft, margin,
                              textWidth, static_cast<int>(measured.cy), dialog,
                              reinterpret_cast<HMENU>(kTextId), nullptr, nullptr);
  SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (!state.reason.empty()) {
    // The system's reason, beside the text as it stands.
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               dialog, nullptr, nullptr, nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // The tool is named by its window handle, and the tip subclasses that window to follow the
    // mouse by itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(text);
    tool.lpszText = const_cast<wchar_t*>(state.reason.c_str());
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    FitTipMargin(tip, state.reason);
  }

  int left = (clientWidth - buttonsWidth) / 2;
  HWND first = nullptr;
  for (const MessageButton& button : description.buttons) {
    const int id = ButtonId(button.answer);
    const DWORD style =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP |
        (button.answer == description.defaultAnswer ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND made = CreateWindowExW(
        0, L"BUTTON", Wide(button.caption).c_str(), style, left, buttonsTop, buttonWidth,
        buttonHeight, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (first == nullptr) first = made;
    left += buttonWidth + gap;
  }

  // Centred on the screen by the frame itself.
  RECT frame{0, 0, clientWidth, clientHeight};
  // Grows the client area by caption and borders. Left and top turn negative, so the frame's size
  // is taken as differences below.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  const OuterRect placed = CentredOn(frame.right - frame.left, frame.bottom - frame.top, screen);
  SetWindowPos(dialog, nullptr, placed.left, placed.top, placed.width, placed.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The first button has the focus: for every set shown, the default one.
  SetFocus(first);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* state = reinterpret_cast<DialogState*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetWindowTextW(dialog, Wide(state->description->caption).c_str());
      GiveProgramIcon(dialog);
      Layout(dialog, *state);
      return FALSE;  // the focus is set
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.CtlID != kTextId) break;
      const auto* state =
          reinterpret_cast<const DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
      FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
      const HGDIOBJ old = SelectObject(item.hDC, MessageFont());
      SetBkMode(item.hDC, TRANSPARENT);
      SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
      // As wide as the break width, not the control: another width could break the lines elsewhere
      // than where they were measured.
      RECT area{item.rcItem.left, item.rcItem.top, item.rcItem.left + state->breakWidth,
                item.rcItem.bottom};
      DrawTextW(item.hDC, state->text.c_str(), static_cast<int>(state->text.size()), &area,
                kTextFlags | DT_NOCLIP);
      SelectObject(item.hDC, old);
      return TRUE;
    }
    case WM_NOTIFY: {
      // The reason's tool tip, drawn whole.
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Other controls can send NM_CUSTOMDRAW too, with a smaller structure, so the sender's class
      // is checked before the cast to the tool tip's.
      if (header->code != NM_CUSTOMDRAW || header->hwndFrom == GetDlgItem(dialog, kTextId)) break;
      wchar_t kind[32] = L"";
      GetClassNameW(header->hwndFrom, kind, 32);
      if (lstrcmpiW(kind, TOOLTIPS_CLASSW) != 0) break;
      // A dialog procedure's own return value only says that the message was handled; the answer
      // to the notification goes through DWLP_MSGRESULT.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT,
                        UnclipTip(*reinterpret_cast<NMTTCUSTOMDRAW*>(lParam)));
      return TRUE;
    }
    case WM_SHOWWINDOW:
      // The dialog shows once its loop has nothing else to do.
      if (wParam) PostMessageW(dialog, kDialogShown, 0, 0);
      break;
    case kDialogShown:
      if (CurrentWindowSeams().dialogObserver) CurrentWindowSeams().dialogObserver(dialog);
      return TRUE;
    // The low four bits of wParam belong to the system: 0xF063 is masked to 0xF060, SC_CLOSE. Left
    // to the default handling, closing would arrive as IDCANCEL and count as Escape.
    case WM_SYSCOMMAND:
      // The close box and Alt+F4 end here: no button was chosen.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        EndDialog(dialog, IDCLOSE);
        return TRUE;
      }
      break;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const auto* state =
          reinterpret_cast<const DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
      // The dialog manager sends IDCANCEL for Escape. With No as the escape answer the dialog ends
      // with IDNO, as if that button had been pressed.
      if (id == IDCANCEL) {
        EndDialog(dialog, ButtonId(state->description->escapeAnswer));
        return TRUE;
      }
      if (id == IDYES || id == IDNO || id == IDOK) {
        EndDialog(dialog, id);
        return TRUE;
      }
      break;
    }
    default:
      break;
  }
  return FALSE;
}

}  // namespace

Answer ShowMessageDialog(HWND owner, const MessageDescription& message) {
  // An empty template: the frame alone, whose controls the dialog makes as
  // it starts, measured for the text.
  struct alignas(4) Template {
    // The three zero words after the header stand for no menu, the standard dialog class and an
    // empty title. The system wants the template aligned to four bytes.
    DLGTEMPLATE header;
    WORD menu, windowClass, title;
  } dialogTemplate{};
  dialogTemplate.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DialogState state{&message, Wide(message.text), Wide(message.reason)};
  switch (message.icon) {
    case MessageIcon::Warning:
      MessageBeep(MB_ICONWARNING);
      break;
    case MessageIcon::Error:
      MessageBeep(MB_ICONERROR);
      break;
    case MessageIcon::Question:
      MessageBeep(MB_ICONQUESTION);
      break;
  }
  // Returns only after EndDialog, so the state on this stack outlives each message that reads it.
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.header, owner, &DialogProc,
                              reinterpret_cast<LPARAM>(&state));
  switch (result) {
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
    case IDOK:
      return Answer::OK;
    case IDCLOSE:
      return Answer::Cancel;
    // Reached when the dialog could not be made: the call then gives 0 or -1.
    default:
      return Answer::None;
  }
}

void ShowFailure(HWND owner, std::exception_ptr failure) {
  const FailureReport report = DescribeFailure(failure);
  ShowMessageDialog(owner, DescribeErrorBox(report.message, SystemReason(report.code)));
}

std::string DialogReason(HWND dialog) {
  // Another dialog may keep something else in DWLP_USER, so the procedure is compared before the
  // pointer is used. Before WM_INITDIALOG the pointer is still null, which gives an empty reason.
  if (GetWindowLongPtrW(dialog, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&DialogProc)) return {};
  const auto* state = reinterpret_cast<const DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return state != nullptr ? Narrow(state->reason) : std::string();
}

}  // namespace quarnel
