// The status bar along the window's bottom: the text long work shows in it,
// and the grip that sizes the window.

function buildStatusBar(entry, parent) {
  const bar = make("div", "status-bar", parent);
  bar.id = entry.name;
  bar.setAttribute("role", "status");
  bar.setAttribute("aria-live", "polite");
  make("span", "status-text", bar);
  const grip = make("div", "size-grip", bar);
  grip.addEventListener("pointerdown", startResize);
  elements[entry.name] = bar;
}

function showStatus(text) { elements.StatusBar1.querySelector(".status-text").textContent = text; }
