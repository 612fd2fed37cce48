// The window's keys: Alt and F10 to the menu bar, an access letter to its
// lists, and the shortcuts.

let altAlone = false;
function pageKey(event) {
  if (running || document.querySelector(".shade:not([hidden])") || !M || M._quarnel_ended()) return;
  if (event.key === "Alt") { altAlone = true; return; }
  altAlone = false;
  if (event.altKey && !event.ctrlKey && event.key.length === 1) {
    // Alt with a button's access letter opens its list.
    const letter = event.key.toUpperCase();
    const index = menuBar.findIndex((button) => accessLetter(button.caption) === letter);
    if (index >= 0) { openMenu(index); event.preventDefault(); }
    return;
  }
  if (event.key === "F10") { highlightMenuBar(); event.preventDefault(); return; }
  if (event.ctrlKey && !event.altKey && event.key.length === 1) {
    const key = event.key.toUpperCase();
    const shortcut = shortcuts.find((s) => s.key === key);
    if (shortcut) { event.preventDefault(); choose(shortcut.entry); }
    return;
  }
  if (event.key === "Escape" && openList >= 0) { closeList(); event.preventDefault(); }
}
function pageKeyUp(event) {
  // Alt alone highlights the first button of the menu bar.
  if (event.key === "Alt" && altAlone) { altAlone = false; highlightMenuBar(); event.preventDefault(); }
}
function highlightMenuBar() { if (menuBar.length) menuBar[0].element.focus(); }
