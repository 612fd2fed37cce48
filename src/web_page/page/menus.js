// The menus: the menu bar's buttons, the lists they open, their entries,
// and the keys that move through them.

let shortcuts = [];
let menuBar = [];         // the menu bar's buttons: {entry, caption, element}
let openList = -1;        // the menu bar button whose list is open

function buildMainMenu(entry) {
  elements[entry.name] = make("div", "menus", elements.frmConverter);
  elements[entry.name].id = entry.name;
}

function buildMenuBar(entry, parent) { buildBand(entry, parent, "menu-bar", "menubar"); }

function buildMenuEntry(entry) {
  const parent = entry.settings.parent;
  if (parent === "MainMenu1") {
    // A top entry: its list, drawn while it is open.
    const list = make("div", "menu-list", elements.MainMenu1);
    list.id = entry.name;
    list.setAttribute("role", "menu");
    list.hidden = true;
    elements[entry.name] = list;
    list.addEventListener("keydown", listKey);
    return;
  }
  const list = elements[parent];
  if (entry.settings.caption === "-") {
    const line = make("div", "menu-separator", list);
    line.id = entry.name;
    line.setAttribute("role", "separator");
    elements[entry.name] = line;
    return;
  }
  const item = make("div", "menu-item", list);
  item.id = entry.name;
  item.tabIndex = -1;
  const isLanguage = parent === "mnuLanguage";
  item.setAttribute("role", isLanguage ? "menuitemcheckbox" : "menuitem");
  const mark = make("span", "menu-mark", item);
  if (entry.settings.image !== undefined) {
    const picture = make("img", null, mark);
    picture.src = images.list[int(entry, "image")];
    picture.alt = "";
  }
  make("span", "menu-caption", item);
  const shortcut = make("span", "menu-shortcut", item);
  shortcut.textContent = entry.settings.shortcut || "";
  elements[entry.name] = item;
  setText(entry.name, entry.settings.caption);
  setEnabled(entry.name, entry.settings.enabled !== "0");
  if (entry.settings.checked !== undefined) setChecked(entry.name, entry.settings.checked === "1");
  item.addEventListener("click", () => choose(entry.name));
  item.addEventListener("pointerenter", () => item.focus());
}

function setMenuBar(buttons) {
  closeList();
  const bar = elements.MenuBar1;
  bar.textContent = "";
  menuBar = buttons.map((button, index) => {
    const element = make("button", "menu-button", bar);
    element.id = "MenuBar1." + index;
    element.setAttribute("role", "menuitem");
    element.setAttribute("aria-haspopup", "menu");
    element.tabIndex = -1;
    setCaption(element, button.caption);
    element.setAttribute("aria-label", plain(button.caption));
    element.addEventListener("click", () => (openList === index ? closeList() : openMenu(index)));
    element.addEventListener("pointerenter", () => { if (openList >= 0 && openList !== index) openMenu(index); });
    element.addEventListener("keydown", barKey);
    return { entry: button.entry, caption: button.caption, element };
  });
}

function openMenu(index, focusFirst = true) {
  closeList();
  const button = menuBar[index];
  if (!button) return;
  const list = elements[button.entry];
  const frame = elements.frmConverter.getBoundingClientRect();
  const at = button.element.getBoundingClientRect();
  list.style.left = (at.left - frame.left) + "px";
  list.style.top = (at.bottom - frame.top) + "px";
  list.hidden = false;
  button.element.classList.add("open");
  button.element.setAttribute("aria-expanded", "true");
  openList = index;
  // The first entry is highlighted when a list opens.
  const items = listItems(list);
  if (focusFirst && items.length) items[0].focus(); else list.focus();
}

function closeList() {
  if (openList < 0) return;
  const button = menuBar[openList];
  if (button) {
    elements[button.entry].hidden = true;
    button.element.classList.remove("open");
    button.element.setAttribute("aria-expanded", "false");
  }
  openList = -1;
}

function listItems(list) { return Array.from(list.querySelectorAll(".menu-item")); }

function choose(name) {
  const entry = controls[name];
  const item = elements[name];
  if (!entry || item.getAttribute("aria-disabled") === "true") return;
  closeList();
  run(entry.settings.onclick);
}

function listKey(event) {
  if (openList < 0) return;
  const list = elements[menuBar[openList].entry];
  const items = listItems(list);
  const at = items.indexOf(document.activeElement);
  const count = menuBar.length;
  switch (event.key) {
    case "ArrowDown": items[(at + 1) % items.length].focus(); break;
    case "ArrowUp": items[(at - 1 + items.length) % items.length].focus(); break;
    case "ArrowRight": openMenu((openList + 1) % count); break;
    case "ArrowLeft": openMenu((openList - 1 + count) % count); break;
    case "Escape": {
      const index = openList;
      closeList();
      menuBar[index].element.focus();
      break;
    }
    case "Enter":
    case " ":
      if (at >= 0) choose(items[at].id);
      break;
    default: {
      // An entry's access letter highlights it, and runs it where no other
      // entry of the list has that letter.
      if (event.key.length !== 1 || event.ctrlKey) return;
      const captions = items.map((item) => currentCaption(item.id)).join("\n");
      const choice = M.ccall("quarnel_list_letter", "number", ["string", "number", "string"],
        [captions, at, event.key]);
      if (choice < 0) return;
      const match = items[choice >> 1];
      match.focus();
      if (choice & 1) choose(match.id);
    }
  }
  event.preventDefault();
  event.stopPropagation();
}

function barKey(event) {
  const index = menuBar.findIndex((button) => button.element === event.target);
  const count = menuBar.length;
  switch (event.key) {
    case "ArrowRight": menuBar[(index + 1) % count].element.focus(); break;
    case "ArrowLeft": menuBar[(index - 1 + count) % count].element.focus(); break;
    case "ArrowDown":
    case "Enter":
    case " ":
      openMenu(index);
      break;
    case "Escape": focusPane(shownPage()); break;
    default: return;
  }
  event.preventDefault();
  event.stopPropagation();
}
