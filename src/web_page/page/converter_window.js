// The converter window: its frame with the title bar, and its controls built
// from the layout, each drawn by the unit of its kind; the dialogs the
// layout names are the file dialogs' (file_dialogs.js).

// What draws each kind of control the layout holds, in the element it stands in.
const converterControls = {
  TCoolBar: buildCoolBar,
  TMenuBar: buildMenuBar,
  TToolBar: buildToolBar,
  TToolButton: buildToolButton,
  TToolSeparator: buildToolSeparator,
  TStatusBar: buildStatusBar,
  TPageControl: buildPageControl,
  TTabSheet: buildTabSheet,
  TRichEdit: buildPane,
  TMainMenu: buildMainMenu,
  TImageList: buildImageList,
  TMenuItem: buildMenuEntry,
};

function buildConverter(layout) {
  const desktop = document.getElementById("desktop");
  const form = layout[0];
  controls[form.name] = form;
  const frame = make("div", "frame", desktop);
  frame.id = form.name;
  frame.setAttribute("role", "application");
  elements[form.name] = frame;
  const titleBar = make("div", "title-bar", frame);
  const icon = make("img", "title-icon", titleBar);
  icon.src = images.icon;
  icon.alt = "";
  const title = make("span", "title-text", titleBar);
  title.id = "title";
  title.textContent = form.settings.caption;
  elements.title = title;
  document.title = form.settings.caption;
  frame.setAttribute("aria-label", form.settings.caption);
  for (const [kind, label] of [["minimise", ""], ["maximise", "□"], ["close", "×"]]) {
    const button = make("button", "title-button " + kind, titleBar);
    button.textContent = label;
    button.tabIndex = -1;
    button.setAttribute("aria-label", systemWords[kind]);
    button.title = systemWords[kind];
    button.addEventListener("click", () => frameButton(kind));
  }
  titleBar.addEventListener("pointerdown", startMove);
  titleBar.addEventListener("dblclick", () => frameButton("maximise"));
  const client = make("div", "client", frame);
  client.style.font = fontOf(form);
  client.style.width = int(form, "clientwidth") + "px";
  client.style.height = int(form, "clientheight") + "px";
  elements.client = client;

  for (const entry of layout.slice(1)) controls[entry.name] = entry;
  for (const entry of layout.slice(1)) {
    const build = converterControls[entry.className];
    // A control the layout gives no parent stands in the client area.
    if (build) build(entry, entry.settings.parent ? elements[entry.settings.parent] : client);
  }
  frame.addEventListener("dragover", (event) => { event.preventDefault(); });
  frame.addEventListener("drop", (event) => {
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    if (!file) return;
    files.set(file.name, file);
    call("quarnel_open_dropped", file.name);
  });
  // The window's designed place until the settings give it one.
  placeFrame(int(form, "left", 10), int(form, "top", 10), 0, 0);
}
