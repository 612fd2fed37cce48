// The tool bar: its buttons with their pictures and hints, the separators
// between them, and the list of pictures it shares with the menus.

function buildToolBar(entry, parent) { buildBand(entry, parent, "tool-bar", "toolbar"); }

function buildToolButton(entry, parent) {
  const button = make("button", "tool-button", parent);
  button.id = entry.name;
  button.style.left = int(entry, "left") + "px";
  const picture = make("img", null, button);
  picture.src = images.list[int(entry, "image")];
  picture.alt = "";
  elements[entry.name] = button;
  setHint(entry.name, entry.settings.hint || "");
  setEnabled(entry.name, entry.settings.enabled !== "0");
  button.addEventListener("click", () => run(entry.settings.onclick));
}

function buildToolSeparator(entry, parent) {
  const separator = make("div", "tool-separator", parent);
  separator.id = entry.name;
  separator.style.left = int(entry, "left") + "px";
  separator.style.width = int(entry, "width") + "px";
  elements[entry.name] = separator;
}

function buildImageList(entry) {
  // The pictures the menu and the tool bar share, in their order.
  const list = make("div", null, elements.frmConverter);
  list.id = entry.name;
  list.hidden = true;
  for (const [index, source] of images.list.entries()) {
    const picture = make("img", null, list);
    picture.src = source;
    picture.alt = (entry.settings.files || "").split(",")[index] || "";
  }
  elements[entry.name] = list;
}
