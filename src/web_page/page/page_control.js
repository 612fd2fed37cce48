// The page control: its two tabs and the pages they turn, each holding a
// pane.

function buildPageControl(entry, parent) {
  const pages = make("div", "page-control", parent);
  pages.id = entry.name;
  pages.style.font = fontOf(entry);
  pages.style.top = int(entry, "top") + "px";
  const tabs = make("div", "tabs", pages);
  tabs.setAttribute("role", "tablist");
  elements[entry.name] = pages;
  elements[entry.name + ".tabs"] = tabs;
}

function buildTabSheet(entry, pages) {
  const index = pages.querySelectorAll(".sheet").length;
  const tab = make("div", "tab", elements[entry.settings.parent + ".tabs"]);
  tab.id = entry.name + ".tab";
  tab.setAttribute("role", "tab");
  tab.tabIndex = index === 0 ? 0 : -1;
  tab.textContent = entry.settings.caption;
  tab.addEventListener("click", () => { showPage(index); focusPane(index); });
  tab.addEventListener("keydown", (event) => {
    if (event.key === "ArrowLeft" || event.key === "ArrowRight") {
      showPage(1 - index);
      elements[(index === 0 ? "TabSheet2" : "TabSheet1") + ".tab"].focus();
      event.preventDefault();
    }
  });
  const sheet = make("div", "sheet", pages);
  sheet.id = entry.name;
  sheet.setAttribute("role", "tabpanel");
  sheet.setAttribute("aria-labelledby", tab.id);
  sheet.hidden = index !== 0;
  tab.setAttribute("aria-selected", index === 0 ? "true" : "false");
  elements[entry.name] = sheet;
  elements[entry.name + ".tab"] = tab;
}

// Shows the sheet `shown` of `sheets` (names, in tab order) and marks its
// tab as the selected one, the one Tab reaches; the main window's pages and
// the information dialog's alike.
function showSheet(sheets, shown) {
  sheets.forEach((name, index) => {
    elements[name].hidden = index !== shown;
    elements[name + ".tab"].classList.toggle("active", index === shown);
    elements[name + ".tab"].setAttribute("aria-selected", index === shown ? "true" : "false");
    elements[name + ".tab"].tabIndex = index === shown ? 0 : -1;
  });
}

function showPage(page) {
  showSheet(["TabSheet1", "TabSheet2"], page);
  if (panes[page] && panes[page].dirty) drawPane(panes[page]);
  paneChanged(page);
}
function shownPage() { return elements.TabSheet2.hidden ? 0 : 1; }
