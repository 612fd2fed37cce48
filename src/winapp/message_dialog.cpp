/*
 * Runs a modal message dialog whose controls are created and measured when it starts.
 * ShowMessageDialog puts the text, kind and button flags into a DialogState and passes its address
 * through the system call to DialogProc, which stores it in the dialog and has Layout build and
 * place the window. The id that ends the dialog travels back as the call's result and is turned
 * into an Answer. Scaled and MessageFont each read the system once, at first use, and give that
 * value from then on.
 */
#include "winapp/message_dialog.h"

#include <algorithm>
#include <vector>

#include "logic/settings_texts.h"
#include "win32/registry_keys.h"

namespace quarnel {
namespace {

// Lives on ShowMessageDialog's stack; the dialog may keep a plain pointer to it because the modal
// call returns after the dialog has ended.
struct DialogState {
  std::wstring text;
  MessageKind kind;
  int buttons;
};

struct ButtonSpec {
  int flag;
  int id;
  const wchar_t* caption;
};

// The order here is the order on screen from left to right, and the ids are the values DialogProc
// ends the dialog with.
constexpr ButtonSpec kButtons[] = {
    {kButtonYes, IDYES, L"&Ja"}, {kButtonNo, IDNO, L"&Nein"}, {kButtonOK, IDOK, L"OK"}};

constexpr int kTextId = 100;

void Layout(HWND dialog, const DialogState& state) {
  const HFONT font = MessageFont();
  const int margin = Scaled(11);
  const int icon = GetSystemMetrics(SM_CXICON);
  const int buttonWidth = Scaled(75);
  const int buttonHeight = Scaled(23);
  const int gap = Scaled(6);

  // The text is measured as the control paints it: words wrap, and a word
  // wider than the line breaks anywhere.
  HDC dc = GetDC(dialog);
  // Measuring with any other font would give a size that does not fit the control's text.
  const HGDIOBJ old = SelectObject(dc, font);
  // Wrapped at most to half the screen's width.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // On a work area 1920 pixels wide the limit is 960; the scaled 200 is a floor for narrow screens
  // and for a rectangle left at zero.
  RECT measured{0, 0, std::max<LONG>(Scaled(200), (work.right - work.left) / 2), 0};
  DrawTextW(dc, state.text.c_str(), static_cast<int>(state.text.size()), &measured,
            DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);

  int shownButtons = 0;
  for (const ButtonSpec& button : kButtons) shownButtons += (state.buttons & button.flag) ? 1 : 0;
  // Two buttons at 96 dots per inch take 2 * 75 + 6 = 156 pixels.
  const int buttonsWidth = shownButtons * buttonWidth + (shownButtons - 1) * gap;
  const int textLeft = margin + icon + margin;
  const int textWidth = static_cast<int>(measured.right);
  const int clientWidth = std::max(textLeft + textWidth + margin, buttonsWidth + 2 * margin);
  // A single line is lower than the icon, so the icon's height counts and the buttons stay below
  // both.
  const int textHeight = std::max(static_cast<int>(measured.bottom), icon);
  const int buttonsTop = margin + textHeight + margin;
  const int clientHeight = buttonsTop + buttonHeight + margin;

  const LPCWSTR iconName = state.kind == MessageKind::Warning ? IDI_WARNING
                           : state.kind == MessageKind::Error ? IDI_ERROR
                                                              : IDI_QUESTION;
  HWND image = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin,
                               margin, icon, icon, dialog, nullptr, nullptr, nullptr);
  SendMessageW(image, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, iconName)), 0);
  HWND text = CreateWindowExW(0, L"STATIC", state.text.c_str(),
                              WS_CHILD | WS_VISIBLE | SS_LEFT | SS_EDITCONTROL | SS_NOPREFIX,
                              textLeft, margin, textWidth, static_cast<int>(measured.bottom),
                              dialog, reinterpret_cast<HMENU>(kTextId), nullptr, nullptr);
  SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  // A question without OK has "&Ja" as its default, so Enter straight away answers yes.
  const int defaultId = (state.buttons & kButtonOK) ? IDOK : IDYES;
  int left = (clientWidth - buttonsWidth) / 2;
  for (const ButtonSpec& shown : kButtons) {
    if (!(state.buttons & shown.flag)) continue;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                        (shown.id == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND button = CreateWindowExW(
        0, L"BUTTON", shown.caption, style, left, buttonsTop, buttonWidth, buttonHeight, dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(shown.id)), nullptr, nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    left += buttonWidth + gap;
  }

  // The frame around the client area, centred on the screen's work area by
  // the frame itself.
  RECT frame{0, 0, clientWidth, clientHeight};
  // The call moves left and top below zero to make room for the border and caption, so the full
  // size is the difference of the edges.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(dialog, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetFocus(GetDlgItem(dialog, defaultId));
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* state = reinterpret_cast<const DialogState*>(lParam);
      // WM_COMMAND carries no pointer to the state, so it is kept in the dialog's own slot.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      const wchar_t* caption = state->kind == MessageKind::Warning ? L"Warnung"
                               : state->kind == MessageKind::Error ? L"Fehler"
                                                                   : L"Best\u00e4tigung";
      SetWindowTextW(dialog, caption);
      Layout(dialog, *state);
      return FALSE;  // the focus is set
    }
    // Left to the default handling, a close would arrive as IDCANCEL and look like Escape. The
    // system uses the low four bits of wParam itself, hence the mask.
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
      // Escape sends this id although no button has it.
      if (id == IDCANCEL) {
        EndDialog(dialog, (state->buttons & kButtonNo) ? IDNO : IDOK);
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

int Scaled(int pixels) {
  // MulDiv rounds to the nearest pixel: at 120 dots per inch, 11 becomes 13.75 and so 14.
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    const int value = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return value > 0 ? value : 96;
  }();
  return MulDiv(pixels, dpi, 96);
}

HFONT MessageFont() {
  // All controls share this one handle, so no caller may delete it.
  static const HFONT font = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }();
  return font;
}

Answer ShowMessageDialog(HWND owner, const std::string& text, MessageKind kind, int buttons) {
  // An empty template: the frame alone, whose controls the dialog makes as
  // it starts, measured for the text.
  struct alignas(4) Template {
    DLGTEMPLATE header;
    // Three zero words after the header mean no menu, the standard dialog class and an empty
    // title; the header's item count is zero too, so nothing follows them.
    WORD menu, windowClass, title;
  } dialogTemplate{};
  // WS_VISIBLE is not needed: the system shows a modal dialog once WM_INITDIALOG is done, by which
  // time Layout has sized and centred it.
  dialogTemplate.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DialogState state{Wide(text), kind, buttons};
  switch (kind) {
    case MessageKind::Warning:
      MessageBeep(MB_ICONWARNING);
      break;
    case MessageKind::Error:
      MessageBeep(MB_ICONERROR);
      break;
    case MessageKind::Confirmation:
      MessageBeep(MB_ICONQUESTION);
      break;
  }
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
    // Reached when the dialog could not be created, as the call then gives 0 or -1.
    default:
      return Answer::None;
  }
}

void ShowErrorBox(HWND owner, const std::string& message) {
  MessageBoxW(owner, Wide(ErrorBoxText(message)).c_str(), L"Quarnel", MB_OK | MB_ICONERROR);
}

}  // namespace quarnel
