// The window's keys: Alt and F10 to the menu bar, an access letter to its
// lists, Ctrl+Tab to the pages, and the shortcuts. What Alt, F10 and Ctrl+Tab
// mean the logic tells, as it tells every window.

const kWindowKeys = { Alt: 0, F10: 1, Tab: 2 };
function windowKey(event, down) {
  // 0 nothing, 1 toggle the menu bar's highlight, 2 and 3 turn the page.
  const key = kWindowKeys[event.key] ?? 3;
  return M._quarnel_window_key(key, down ? 1 : 0, event.repeat ? 1 : 0, event.shiftKey ? 1 : 0,
    event.ctrlKey ? 1 : 0);
}
function windowTakesKeys() {
  return !running && !document.querySelector(".shade:not([hidden])") && M && !M._quarnel_ended();
}
function pageKey(event) {
  if (!windowTakesKeys()) return;
  const meaning = windowKey(event, true);
  if (meaning === 1) { toggleMenuBar(); event.preventDefault(); return; }
  if (meaning >= 2) { turnPage(); event.preventDefault(); return; }
  if (event.key === "Alt") return;
  if (event.altKey && !event.ctrlKey && event.key.length === 1) {
    // Alt with a button's access letter opens its list.
    const letter = event.key.toUpperCase();
    const index = menuBar.findIndex((button) => accessLetter(button.caption) === letter);
    if (index >= 0) { openMenu(index); event.preventDefault(); }
    return;
  }
  if (event.ctrlKey && !event.altKey && event.key.length === 1) {
    const key = event.key.toUpperCase();
    const shortcut = shortcuts.find((s) => s.key === key);
    if (shortcut) { event.preventDefault(); choose(shortcut.entry); }
    return;
  }
  if (event.key === "Escape" && openList >= 0) { closeList(); event.preventDefault(); }
}
function pageKeyUp(event) {
  if (!windowTakesKeys()) return;
  if (windowKey(event, false) === 1) { toggleMenuBar(); event.preventDefault(); }
}
function highlightMenuBar() { if (menuBar.length) menuBar[0].element.focus(); }
function menuBarHighlighted() { return menuBar.some((button) => button.element === document.activeElement); }
function toggleMenuBar() {
  // The highlight ends where the keyboard was before: in the pane in view.
  if (openList >= 0 || menuBarHighlighted()) { closeList(); focusPane(shownPage()); }
  else highlightMenuBar();
}
function turnPage() {
  // Of two pages the next and the one before are the same.
  const page = 1 - shownPage();
  showPage(page);
  focusPane(page);
}
