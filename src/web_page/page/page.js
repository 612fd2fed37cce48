// The page's drawing: the converter window and the information dialog built
// from their layouts, the menu lists, the message and file dialogs, and the
// panes, which show only the lines in view of texts the module holds, and of a
// long line only the columns in view. Every rule of what the window shows and
// does is the module's (the window logic); this draws what it is told and
// hands the user's actions back.
"use strict";

const QuarnelPage = (() => {
  let M = null;             // the module
  let running = false;      // an asynchronous call into the module is under way
  const controls = {};      // the layouts' entries by name
  const elements = {};      // the elements drawn for them
  const files = new Map();  // the files the user gave the page, by name
  const images = {};        // the pictures of the layouts, as data addresses
  let shortcuts = [];
  let menuBar = [];         // the menu bar's buttons: {entry, caption, element}
  let openList = -1;        // the menu bar button whose list is open
  let restored = null;      // the frame's bounds while it is maximised or minimised
  let frameState = 0;       // 0 normal, 1 maximised, 2 minimised
  const infoEvents = [];
  let infoWaiting = null;
  let download = null;
  const storagePrefix = "de.velmor.Quarnel:";
  const decoder = new TextDecoder("windows-1252");

  // --- small helpers -------------------------------------------------------

  function make(tag, className, parent) {
    const element = document.createElement(tag);
    if (className) element.className = className;
    if (parent) parent.appendChild(element);
    return element;
  }

  function int(entry, key, fallback = 0) {
    const value = entry.settings[key];
    return value === undefined ? fallback : parseInt(value, 10);
  }

  // A caption with its access letter marked: the letter after "&" underlined.
  function setCaption(element, caption) {
    element.textContent = "";
    for (let i = 0; i < caption.length; ++i) {
      if (caption[i] === "&" && i + 1 < caption.length) {
        ++i;
        if (caption[i] === "&") {
          element.append("&");
        } else {
          make("u", null, element).textContent = caption[i];
        }
      } else {
        element.append(caption[i]);
      }
    }
  }
  function plain(caption) { return caption.replace(/&(.)/g, "$1"); }
  function accessLetter(caption) {
    const match = /&([^&])/.exec(caption);
    return match ? match[1].toUpperCase() : "";
  }

  function fontOf(entry, fallbackFace, fallbackHeight) {
    const face = entry.settings.font || fallbackFace || "MS Sans Serif";
    const height = Math.abs(int(entry, "fontheight", fallbackHeight || -11));
    const families = {
      "MS Sans Serif": '"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", Arial, sans-serif',
      "Arial": 'Arial, "Liberation Sans", sans-serif',
      "Courier New": '"Courier New", "Liberation Mono", "DejaVu Sans Mono", monospace',
    };
    const bold = (entry.settings.fontstyle || "").includes("bold") ? "bold " : "";
    return bold + height + "px " + (families[face] || families["MS Sans Serif"]);
  }

  // Runs an entry point of the module that may wait for the user. The
  // window is modal while it runs, as a desktop window is while a handler
  // runs: nothing else starts meanwhile.
  async function call(name, ...args) {
    if (running || !M) return;
    running = true;
    try {
      await M.ccall(name, null, args.map(() => "string"), args, { async: true });
    } catch (failure) {
      console.error(failure && failure.stack ? failure.stack : failure);
    } finally {
      running = false;
    }
  }
  function run(handler) { if (handler) call("quarnel_run", handler); }

  // --- the converter window -------------------------------------------------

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

    const byName = {};
    for (const entry of layout.slice(1)) {
      controls[entry.name] = entry;
      byName[entry.name] = entry;
    }
    for (const entry of layout.slice(1)) {
      const parent = entry.settings.parent;
      switch (entry.className) {
        case "TCoolBar": {
          const bar = make("div", "cool-bar", client);
          bar.id = entry.name;
          bar.style.height = int(entry, "height") + "px";
          elements[entry.name] = bar;
          break;
        }
        case "TMenuBar": {
          const bar = make("div", "menu-bar band", elements[parent]);
          bar.id = entry.name;
          bar.setAttribute("role", "menubar");
          placeIn(bar, entry, false);
          elements[entry.name] = bar;
          break;
        }
        case "TToolBar": {
          const bar = make("div", "tool-bar band", elements[parent]);
          bar.id = entry.name;
          bar.setAttribute("role", "toolbar");
          placeIn(bar, entry, false);
          elements[entry.name] = bar;
          break;
        }
        case "TToolButton": {
          const button = make("button", "tool-button", elements[parent]);
          button.id = entry.name;
          button.style.left = int(entry, "left") + "px";
          const picture = make("img", null, button);
          picture.src = images.list[int(entry, "image")];
          picture.alt = "";
          elements[entry.name] = button;
          setHint(entry.name, entry.settings.hint || "");
          setEnabled(entry.name, entry.settings.enabled !== "0");
          button.addEventListener("click", () => run(entry.settings.onclick));
          break;
        }
        case "TToolSeparator": {
          const separator = make("div", "tool-separator", elements[parent]);
          separator.id = entry.name;
          separator.style.left = int(entry, "left") + "px";
          separator.style.width = int(entry, "width") + "px";
          elements[entry.name] = separator;
          break;
        }
        case "TStatusBar": {
          const bar = make("div", "status-bar", client);
          bar.id = entry.name;
          bar.setAttribute("role", "status");
          bar.setAttribute("aria-live", "polite");
          make("span", "status-text", bar);
          const grip = make("div", "size-grip", bar);
          grip.addEventListener("pointerdown", startResize);
          elements[entry.name] = bar;
          break;
        }
        case "TPageControl": {
          const pages = make("div", "page-control", client);
          pages.id = entry.name;
          pages.style.font = fontOf(entry);
          pages.style.top = int(entry, "top") + "px";
          const tabs = make("div", "tabs", pages);
          tabs.setAttribute("role", "tablist");
          elements[entry.name] = pages;
          elements[entry.name + ".tabs"] = tabs;
          break;
        }
        case "TTabSheet": {
          const pages = elements[parent];
          const index = pages.querySelectorAll(".sheet").length;
          const tab = make("div", "tab", elements[parent + ".tabs"]);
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
          break;
        }
        case "TRichEdit":
          buildPane(entry, elements[parent]);
          break;
        case "TMainMenu":
          elements[entry.name] = make("div", "menus", frame);
          elements[entry.name].id = entry.name;
          break;
        case "TImageList": {
          // The pictures the menu and the tool bar share, in their order.
          const list = make("div", null, frame);
          list.id = entry.name;
          list.hidden = true;
          for (const [index, source] of images.list.entries()) {
            const picture = make("img", null, list);
            picture.src = source;
            picture.alt = (entry.settings.files || "").split(",")[index] || "";
          }
          elements[entry.name] = list;
          break;
        }
        case "TMenuItem":
          buildMenuEntry(entry);
          break;
        default:
          break;
      }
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

  function placeIn(element, entry, sized = true) {
    element.style.left = int(entry, "left") + "px";
    element.style.top = int(entry, "top") + "px";
    if (sized) element.style.width = int(entry, "width") + "px";
    element.style.height = int(entry, "height") + "px";
  }

  // --- the menus -------------------------------------------------------------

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
        // An entry's access letter chooses it.
        const letter = event.key.length === 1 ? event.key.toUpperCase() : "";
        const match = items.find((item) => accessLetter(currentCaption(item.id)) === letter);
        if (!match) return;
        choose(match.id);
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

  const captions = {};
  function currentCaption(name) { return captions[name] || ""; }

  // --- the controls' states --------------------------------------------------

  function setEnabled(name, enabled) {
    const element = elements[name];
    if (!element) return;
    element.classList.toggle("disabled", !enabled);
    element.setAttribute("aria-disabled", enabled ? "false" : "true");
    if (element.tagName === "BUTTON") element.disabled = !enabled;
  }

  function setChecked(name, checked) {
    const element = elements[name];
    if (!element) return;
    element.classList.toggle("checked", checked);
    element.setAttribute("aria-checked", checked ? "true" : "false");
  }

  function setText(name, text) {
    const entry = controls[name];
    const element = elements[name];
    if (!entry || !element) return;
    captions[name] = text;
    switch (entry.className) {
      case "TMenuItem":
        if (element.classList.contains("menu-item")) {
          setCaption(element.querySelector(".menu-caption"), text);
          element.setAttribute("aria-label", plain(text));
        }
        break;
      case "TTabSheet": {
        const tab = elements[name + ".tab"];
        setCaption(tab, text);
        if (name === "TabSheet1" || name === "TabSheet2")
          elements[name === "TabSheet1" ? "RichEdit1" : "RichEdit2"].setAttribute("aria-label", plain(text));
        break;
      }
      case "TGroupBox": {
        const legend = element.querySelector("legend");
        if (legend) setCaption(legend, text);
        break;
      }
      default:
        setCaption(element.querySelector(".caption") || element, text);
        break;
    }
  }

  function setHint(name, hint) {
    const element = elements[name];
    if (!element) return;
    element.title = hint;
    // A button that shows only a picture is named by its hint.
    if (controls[name] && controls[name].className === "TToolButton") element.setAttribute("aria-label", hint);
  }

  function setTitle(title) {
    elements.title.textContent = title;
    elements.frmConverter.setAttribute("aria-label", title);
    document.title = title;
  }

  // --- the pages and panes ---------------------------------------------------

  const panes = [];
  // Browsers draw no element taller or wider than some 33 million pixels: a
  // longer text, or a longer line, scrolls over a shorter size, scaled.
  const kTallest = 16000000;
  const kWidest = 16000000;
  // A line up to this length is drawn whole, so that selecting and copying
  // it take all of it, as for any record or listing line; a longer one is
  // drawn only from the columns in view, with a view's width on either
  // side, since laying out a line of millions of characters freezes the
  // browser for seconds, and one of hundreds of millions ends the page.
  const kWholeLine = 4096;

  function buildPane(entry, sheet) {
    const page = panes.length;
    const pane = make("div", "pane", sheet);
    pane.id = entry.name;
    pane.tabIndex = 0;
    pane.setAttribute("role", "textbox");
    pane.setAttribute("aria-multiline", "true");
    pane.setAttribute("aria-readonly", "true");
    const room = make("div", "pane-room", pane);
    const lines = make("div", "pane-lines", pane);
    elements[entry.name] = pane;
    // A pane is named by its page's caption, as a screen reader reads the tab.
    pane.setAttribute("aria-label", plain(elements[entry.settings.parent + ".tab"].textContent));
    const state = { page, pane, room, lines, lineHeight: 0, charWidth: 0, dirty: true };
    panes.push(state);
    pane.addEventListener("scroll", () => drawPane(state));
    new ResizeObserver(() => drawPane(state)).observe(pane);
  }

  function measure(state) {
    if (state.lineHeight) return;
    // Many characters, so that the width of one is exact enough to place a
    // column millions of characters into a line.
    const probe = make("div", "pane-line", state.lines);
    const text = make("span", null, probe);
    text.textContent = "M".repeat(1000);
    state.lineHeight = probe.getBoundingClientRect().height || 16;
    state.charWidth = text.getBoundingClientRect().width / 1000 || 8;
    probe.remove();
  }

  // The characters `from` to `to` of a line; a code page gives one
  // character a byte.
  function lineText(page, index, from, to) {
    const length = M._quarnel_pane_line_length(page, index);
    const end = Math.min(length, to);
    if (end <= from) return "";
    const at = M._quarnel_pane_line(page, index);
    return decoder.decode(M.HEAPU8.subarray(at + from, at + end)).replace(/\0/g, "\u2400");
  }

  // Which of `count` rows (lines or columns) of `size` pixels each a pane
  // shows first when scrolled to `scrolled` with `view` pixels in view, and
  // where that row is drawn; `spare` pixels follow the last row. Past the
  // browser's largest size the rows scroll over that size, scaled, with the
  // last ones in full view at the far end.
  function firstInView(scrolled, view, count, size, spare, largest) {
    const full = count * size + spare;
    if (full <= largest) {
      const first = Math.floor(scrolled / size);
      return { first, at: first * size, extent: full, scaled: false };
    }
    const range = Math.max(1, largest - view);
    const fraction = Math.min(1, scrolled / range);
    const first = Math.round(fraction * Math.max(0, count - Math.floor((view - spare) / size)));
    return { first, at: scrolled, extent: largest, scaled: true };
  }

  function drawPane(state) {
    if (!M || state.pane.offsetParent === null) { state.dirty = true; return; }
    state.dirty = false;
    measure(state);
    const count = M._quarnel_pane_count(state.page);
    const widest = M._quarnel_pane_widest(state.page);
    const view = state.pane.clientHeight;
    const viewWidth = state.pane.clientWidth;
    const rows = firstInView(state.pane.scrollTop, view, count, state.lineHeight, 0, kTallest);
    const columns = firstInView(state.pane.scrollLeft, viewWidth, widest, state.charWidth, 8, kWidest);
    state.room.style.height = rows.extent + "px";
    state.room.style.width = columns.extent + "px";
    // Over a scaled width, the part of a long line drawn near the far end
    // may reach past the room, which would widen it: the lines are cut at
    // its edge.
    state.lines.classList.toggle("clipped", columns.scaled);
    state.lines.style.width = columns.scaled ? columns.extent + "px" : "";
    state.lines.style.top = rows.at + "px";
    const shown = Math.ceil(view / state.lineHeight) + 1;
    const shownColumns = Math.ceil(viewWidth / state.charWidth) + 1;
    const from = Math.max(0, columns.first - shownColumns);
    const to = columns.first + 2 * shownColumns;
    const left = columns.at - (columns.first - from) * state.charWidth;
    const wanted = Math.max(0, Math.min(shown, count - rows.first));
    while (state.lines.childElementCount < wanted) make("div", "pane-line", state.lines);
    while (state.lines.childElementCount > wanted) state.lines.lastChild.remove();
    for (let i = 0; i < wanted; ++i) {
      const element = state.lines.children[i];
      const index = rows.first + i;
      if (!columns.scaled && M._quarnel_pane_line_length(state.page, index) <= kWholeLine) {
        element.style.marginLeft = "";
        element.textContent = lineText(state.page, index, 0, kWholeLine);
      } else {
        element.style.marginLeft = left + "px";
        element.textContent = lineText(state.page, index, from, to);
      }
    }
  }

  let drawQueued = false;
  function paneChanged(page) {
    panes[page].dirty = true;
    if (drawQueued) return;
    drawQueued = true;
    requestAnimationFrame(() => {
      drawQueued = false;
      for (const state of panes) if (state.dirty) drawPane(state);
    });
  }
  function paneToStart(page) {
    panes[page].pane.scrollTop = 0;
    panes[page].pane.scrollLeft = 0;
    paneChanged(page);
  }
  function focusPane(page) {
    if (panes[page] && panes[page].pane.offsetParent !== null) panes[page].pane.focus({ preventScroll: true });
  }

  function showPage(page) {
    for (const [index, name] of [[0, "TabSheet1"], [1, "TabSheet2"]]) {
      elements[name].hidden = index !== page;
      elements[name + ".tab"].classList.toggle("active", index === page);
      elements[name + ".tab"].setAttribute("aria-selected", index === page ? "true" : "false");
      elements[name + ".tab"].tabIndex = index === page ? 0 : -1;
    }
    if (panes[page] && panes[page].dirty) drawPane(panes[page]);
    paneChanged(page);
  }
  function shownPage() { return elements.TabSheet2.hidden ? 0 : 1; }

  // --- long work -------------------------------------------------------------

  function setBusy(busy) { document.body.classList.toggle("busy", busy); }
  function showStatus(text) { elements.StatusBar1.querySelector(".status-text").textContent = text; }
  // Lets the page draw and take its events: a task of its own, without the
  // least delay a timer has.
  const channel = new MessageChannel();
  const waiting = [];
  channel.port1.onmessage = () => { const resume = waiting.shift(); if (resume) resume(); };
  function yieldToPage() {
    return new Promise((resume) => { waiting.push(resume); channel.port2.postMessage(0); });
  }

  // --- the frame -------------------------------------------------------------

  function viewport() { return { left: 0, top: 0, width: window.innerWidth, height: window.innerHeight }; }
  function currentBounds() {
    const frame = elements.frmConverter;
    return { left: frame.offsetLeft, top: frame.offsetTop, width: frame.offsetWidth, height: frame.offsetHeight };
  }
  function frameBounds(which) {
    if (which === 2) return viewport();
    if (which === 1) return restored || currentBounds();
    return currentBounds();
  }
  function placeFrame(left, top, width, height) {
    const frame = elements.frmConverter;
    frame.style.left = left + "px";
    frame.style.top = top + "px";
    if (width > 0 && height > 0) {
      // The frame's own parts aside, the rest is the client area.
      const extraWidth = frame.offsetWidth - elements.client.offsetWidth;
      const extraHeight = frame.offsetHeight - elements.client.offsetHeight;
      elements.client.style.width = Math.max(1, width - extraWidth) + "px";
      elements.client.style.height = Math.max(1, height - extraHeight) + "px";
    }
  }
  function frameButton(kind) {
    if (running) return;
    const frame = elements.frmConverter;
    if (kind === "close") { call("quarnel_close"); return; }
    if (kind === "minimise") {
      if (frameState === 0) restored = currentBounds();
      frameState = 2;
      frame.hidden = true;
      document.getElementById("task").hidden = false;
      return;
    }
    if (frameState === 1) {
      frameState = 0;
      frame.classList.remove("maximised");
      placeFrame(restored.left, restored.top, restored.width, restored.height);
      restored = null;
    } else {
      restored = currentBounds();
      frameState = 1;
      frame.classList.add("maximised");
      const all = viewport();
      placeFrame(0, 0, all.width, all.height);
    }
  }
  function restoreFromTask() {
    document.getElementById("task").hidden = true;
    elements.frmConverter.hidden = false;
    frameState = restored && elements.frmConverter.classList.contains("maximised") ? 1 : 0;
    if (frameState === 0) restored = null;
    call("quarnel_activated");
  }

  function drag(event, move) {
    if (running || frameState !== 0 || event.button !== 0) return;
    event.preventDefault();
    const start = { x: event.clientX, y: event.clientY, bounds: currentBounds() };
    const target = event.currentTarget;
    target.setPointerCapture(event.pointerId);
    const moved = (e) => move(start, e.clientX - start.x, e.clientY - start.y);
    const done = () => {
      target.removeEventListener("pointermove", moved);
      target.removeEventListener("pointerup", done);
    };
    target.addEventListener("pointermove", moved);
    target.addEventListener("pointerup", done);
  }
  function startMove(event) {
    if (event.target.closest(".title-button")) return;
    drag(event, (start, dx, dy) => placeFrame(start.bounds.left + dx, Math.max(0, start.bounds.top + dy), 0, 0));
  }
  function startResize(event) {
    drag(event, (start, dx, dy) =>
      placeFrame(start.bounds.left, start.bounds.top, Math.max(240, start.bounds.width + dx),
                 Math.max(120, start.bounds.height + dy)));
  }

  function endProgram() {
    closeList();
    elements.frmConverter.hidden = true;
    document.getElementById("task").hidden = true;
    document.getElementById("ended").hidden = false;
  }

  // --- message dialogs -------------------------------------------------------

  const iconPaths = {
    warning: '<path d="M16 2 31 29H1Z" fill="#fc0" stroke="#000"/><path d="M15 10h2l-.5 11h-1ZM14.8 23h2.4v2.6h-2.4Z"/>',
    error: '<circle cx="16" cy="16" r="14" fill="#d00" stroke="#600"/><path d="m10 10 12 12M22 10 10 22" stroke="#fff" stroke-width="3"/>',
    question: '<circle cx="16" cy="16" r="14" fill="#fff" stroke="#00c"/><text x="16" y="23" font-size="20" font-weight="bold" text-anchor="middle" fill="#00c">?</text>',
  };

  // The boxes that show, the last on top: what lies under the top one takes
  // neither clicks nor the focus, as a desktop's modal dialog disables the
  // program's other windows.
  const modals = [];
  function showModal(shade) {
    modals.push(shade);
    updateInert();
  }
  function hideModal(shade) {
    const at = modals.indexOf(shade);
    if (at >= 0) modals.splice(at, 1);
    updateInert();
  }
  function updateInert() {
    const top = modals[modals.length - 1];
    document.getElementById("desktop").inert = modals.length > 0;
    for (const shade of document.querySelectorAll(".shade")) shade.inert = shade !== top;
  }

  // A modal box: the page under it takes nothing while it shows.
  function modal(caption, className) {
    const shade = make("div", "shade", document.body);
    showModal(shade);
    const box = make("div", "dialog " + (className || ""), shade);
    box.setAttribute("role", "dialog");
    box.setAttribute("aria-modal", "true");
    const bar = make("div", "title-bar", box);
    const title = make("span", "title-text", bar);
    title.textContent = caption;
    title.id = "dialog-caption-" + Math.random().toString(36).slice(2);
    box.setAttribute("aria-labelledby", title.id);
    const close = make("button", "title-button close", bar);
    close.textContent = "×";
    close.tabIndex = -1;
    close.setAttribute("aria-label", systemWords.close);
    const body = make("div", "dialog-body", box);
    return { shade, box, body, close };
  }

  function message(description) {
    return new Promise((answer) => {
      const before = document.activeElement;
      const { shade, box, body, close } = modal(description.caption, "message");
      box.setAttribute("role", "alertdialog");
      const row = make("div", "message-row", body);
      const icon = make("span", "message-icon", row);
      icon.innerHTML = '<svg width="32" height="32" viewBox="0 0 32 32" aria-hidden="true">' + iconPaths[description.icon] + "</svg>";
      const text = make("div", "message-text", row);
      text.id = box.getAttribute("aria-labelledby") + "-text";
      box.setAttribute("aria-describedby", text.id);
      text.style.maxWidth = Math.floor(window.innerWidth / description.widestPerScreen) + "px";
      text.textContent = description.text.replace(/\r\n|\r/g, "\n");
      if (description.reason) { text.title = description.reason; text.setAttribute("aria-description", description.reason); }
      const buttons = make("div", "message-buttons", body);
      const made = description.buttons.map((button) => {
        const element = make("button", "push-button", buttons);
        setCaption(element, button.caption);
        element.dataset.answer = button.answer;
        element.addEventListener("click", () => done(button.answer));
        return element;
      });
      // As wide as the widest caption of the set.
      const widest = Math.max(...made.map((element) => element.offsetWidth));
      for (const element of made) element.style.minWidth = Math.max(75, widest) + "px";
      close.addEventListener("click", () => done(description.cancel));
      box.addEventListener("keydown", (event) => {
        if (event.key === "Escape") { done(description.escape); }
        else if (event.key === "Enter") {
          const focused = made.indexOf(document.activeElement);
          done(focused >= 0 ? description.buttons[focused].answer : description.default);
        } else if (event.key === "Tab") {
          const at = made.indexOf(document.activeElement);
          made[(at + (event.shiftKey ? made.length - 1 : 1)) % made.length].focus();
        } else {
          const letter = event.key.length === 1 ? event.key.toUpperCase() : "";
          const match = description.buttons.findIndex((button) => button.letter === letter);
          if (match < 0) return;
          done(description.buttons[match].answer);
        }
        event.preventDefault();
        event.stopPropagation();
      });
      function done(result) {
        hideModal(shade);
        shade.remove();
        if (before && before.focus) before.focus({ preventScroll: true });
        answer(result);
      }
      centre(box);
      made[0].focus();
      document.dispatchEvent(new CustomEvent("quarnel-dialog", { detail: { caption: description.caption } }));
    });
  }

  function centre(box) {
    box.style.left = Math.max(0, Math.round((window.innerWidth - box.offsetWidth) / 2)) + "px";
    box.style.top = Math.max(0, Math.round((window.innerHeight - box.offsetHeight) / 2)) + "px";
  }

  // --- file dialogs ----------------------------------------------------------

  const systemGerman = (navigator.language || "").toLowerCase().startsWith("de");
  // The words of the system's own parts of a window (its frame's buttons, its
  // save dialog), in the system's language, as a desktop shows them.
  const systemWords = systemGerman
    ? { save: "Speichern unter", name: "Dateiname:", type: "Dateityp:", ok: "Speichern", cancel: "Abbrechen",
        minimise: "Minimieren", maximise: "Maximieren", close: "Schließen" }
    : { save: "Save As", name: "File name:", type: "Save as type:", ok: "Save", cancel: "Cancel",
        minimise: "Minimise", maximise: "Maximise", close: "Close" };

  function chooseFile(request) {
    return request.save ? saveDialog(request) : openDialog(request);
  }

  function openDialog(request) {
    return new Promise((answer) => {
      const input = document.createElement("input");
      input.type = "file";
      input.id = "OpenDialog1";
      const filter = request.filters[request.filterIndex - 1];
      const accept = filter ? filter.patterns.filter((p) => p !== "*.*" && p !== "*").map((p) => p.replace(/^\*/, "")) : [];
      if (accept.length) input.accept = accept.join(",");
      input.style.display = "none";
      document.body.appendChild(input);
      const finish = (result) => { input.remove(); answer(result); };
      input.addEventListener("change", () => {
        const file = input.files[0];
        if (!file) { finish(null); return; }
        files.set(file.name, file);
        finish(request.filterIndex + "\t" + file.name);
      });
      input.addEventListener("cancel", () => finish(null));
      input.click();
    });
  }

  function saveDialog(request) {
    return new Promise((answer) => {
      const { shade, box, body, close } = modal(systemWords.save, "save-dialog");
      box.id = "SaveDialog1";
      const grid = make("div", "save-grid", body);
      const nameLabel = make("label", null, grid);
      nameLabel.textContent = systemWords.name;
      const name = make("input", null, grid);
      name.id = "SaveDialog1.name";
      name.value = request.fileName;
      nameLabel.htmlFor = name.id;
      const typeLabel = make("label", null, grid);
      typeLabel.textContent = systemWords.type;
      const type = make("select", null, grid);
      type.id = "SaveDialog1.type";
      typeLabel.htmlFor = type.id;
      request.filters.forEach((filter, index) => {
        const option = make("option", null, type);
        option.value = index + 1;
        option.textContent = filter.shown;
      });
      type.value = request.filterIndex;
      const buttons = make("div", "message-buttons", body);
      const ok = make("button", "push-button", buttons);
      ok.textContent = systemWords.ok;
      const cancel = make("button", "push-button", buttons);
      cancel.textContent = systemWords.cancel;
      const finish = (result) => { hideModal(shade); shade.remove(); answer(result); };
      const accept = () => {
        let chosen = name.value.trim().replace(/^.*[\\/]/, "");
        if (!chosen) return;
        // A name typed without an extension takes the dialog's.
        if (request.defaultExtension && !chosen.includes(".")) chosen += "." + request.defaultExtension;
        finish(type.value + "\t" + chosen);
      };
      ok.addEventListener("click", accept);
      cancel.addEventListener("click", () => finish(null));
      close.addEventListener("click", () => finish(null));
      box.addEventListener("keydown", (event) => {
        if (event.key === "Escape") { finish(null); event.preventDefault(); }
        else if (event.key === "Enter" && event.target.tagName !== "BUTTON") { accept(); event.preventDefault(); }
      });
      centre(box);
      name.focus();
      name.select();
      document.dispatchEvent(new CustomEvent("quarnel-dialog", { detail: { caption: systemWords.save } }));
    });
  }

  function fileSize(name) { const file = files.get(name); return file ? file.size : -1; }
  async function readFile(name, offset, size) {
    const file = files.get(name);
    if (!file) return null;
    try {
      return new Uint8Array(await file.slice(offset, offset + size).arrayBuffer());
    } catch (failure) {
      return null;
    }
  }

  function downloadBegin(name) { download = { name, parts: [] }; }
  function downloadPiece(bytes) { download.parts.push(bytes); }
  function downloadEnd() {
    const blob = new Blob(download.parts, { type: "application/octet-stream" });
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = download.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    document.dispatchEvent(new CustomEvent("quarnel-download", { detail: { name: download.name, size: blob.size } }));
    download = null;
  }

  // --- the browser's storage -------------------------------------------------

  function storageKey(path) { return storagePrefix + path.toLowerCase(); }
  function storageHasKey(path) {
    try {
      const key = storageKey(path);
      if (localStorage.getItem(key) !== null) return true;
      for (let i = 0; i < localStorage.length; ++i)
        if (localStorage.key(i).startsWith(key + "\\")) return true;
      return false;
    } catch (failure) {
      return false;
    }
  }
  function storageMakeKey(path) {
    try {
      const key = storageKey(path);
      if (localStorage.getItem(key) === null) localStorage.setItem(key, "");
      return true;
    } catch (failure) {
      return false;
    }
  }
  function storageValue(path) {
    try {
      const value = localStorage.getItem(storageKey(path));
      return value === null || value === "" ? null : value;
    } catch (failure) {
      return null;
    }
  }
  function storageSetValue(path, value) {
    try {
      localStorage.setItem(storageKey(path), value);
      return true;
    } catch (failure) {
      return false;
    }
  }

  // --- the information dialog -----------------------------------------------

  function buildInfo(layout) {
    const form = layout[0];
    controls[form.name] = form;
    const shade = make("div", "shade info-shade", document.body);
    shade.hidden = true;
    const box = make("div", "dialog info", shade);
    box.id = form.name;
    box.setAttribute("role", "dialog");
    box.setAttribute("aria-modal", "true");
    const bar = make("div", "title-bar", box);
    const title = make("span", "title-text", bar);
    title.textContent = form.settings.caption;
    title.id = "frmInfo.caption";
    box.setAttribute("aria-labelledby", title.id);
    const close = make("button", "title-button close", bar);
    close.textContent = "×";
    close.tabIndex = -1;
    close.setAttribute("aria-label", systemWords.close);
    close.addEventListener("click", () => infoEvent("close"));
    const client = make("div", "client info-client", box);
    client.style.font = fontOf(form);
    client.style.width = int(form, "clientwidth") + "px";
    client.style.height = int(form, "clientheight") + "px";
    elements[form.name] = shade;
    elements[form.name + ".client"] = client;
    for (const entry of layout.slice(1)) {
      controls[entry.name] = entry;
      buildInfoControl(entry, entry.settings.parent ? elements[entry.settings.parent] : client, form);
    }
    box.addEventListener("keydown", (event) => {
      if (event.key === "Escape") { infoEvent("escape"); event.preventDefault(); }
      else if (event.key === "Enter" && !event.target.classList.contains("link")) { infoEvent("close"); event.preventDefault(); }
      else if (event.altKey || event.key.length === 1) {
        const letter = event.key.toUpperCase();
        for (const name of ["BitBtnOK", "BitBtnSys"]) {
          if (accessLetter(controls[name].settings.caption) === letter) {
            elements[name].click();
            event.preventDefault();
          }
        }
      }
    });
  }

  function buildInfoControl(entry, parent, form) {
    const settings = entry.settings;
    let element;
    switch (entry.className) {
      case "TBitBtn": {
        element = make("button", "push-button bit-button", parent);
        if (settings.default === "1") {
          // The OK kind: the green check mark.
          const glyph = make("span", "glyph", element);
          glyph.innerHTML = '<svg width="16" height="16" viewBox="0 0 16 16" aria-hidden="true"><path d="M2 8.5 6 12.5 14 3.5" fill="none" stroke="#080" stroke-width="2.6"/></svg>';
        }
        make("span", "caption", element);
        element.addEventListener("click", () => infoEvent(settings.default === "1" ? "close" : settings.onclick));
        break;
      }
      case "TPageControl": {
        element = make("div", "page-control fixed", parent);
        const tabs = make("div", "tabs", element);
        tabs.setAttribute("role", "tablist");
        elements[entry.name + ".tabs"] = tabs;
        break;
      }
      case "TTabSheet": {
        const index = parent.querySelectorAll(".sheet").length;
        const tab = make("div", "tab", elements[settings.parent + ".tabs"]);
        tab.id = entry.name + ".tab";
        tab.setAttribute("role", "tab");
        tab.tabIndex = -1;
        tab.addEventListener("click", () => showInfoPage(index));
        elements[entry.name + ".tab"] = tab;
        element = make("div", "sheet", parent);
        element.setAttribute("role", "tabpanel");
        element.setAttribute("aria-labelledby", tab.id);
        element.hidden = index !== 0;
        elements[entry.name] = element;
        element.id = entry.name;
        setText(entry.name, settings.caption);
        return;
      }
      case "TBevel":
        element = make("div", "bevel", parent);
        break;
      case "TPanel":
        element = make("div", "panel " + (settings.bevel || "none"), parent);
        break;
      case "TGroupBox": {
        element = make("fieldset", "group-box", parent);
        if (settings.caption) make("legend", null, element);
        break;
      }
      case "TImage": {
        element = make("img", "picture", parent);
        element.src = images.picture;
        element.alt = "";
        element.addEventListener("load", () => pickAddressColours(parent, element));
        break;
      }
      case "TSpeedButton": {
        element = make("a", "link", parent);
        element.href = "#";
        make("span", "caption", element);
        element.addEventListener("click", (event) => { event.preventDefault(); infoEvent(settings.onclick); });
        break;
      }
      default:
        element = make("div", "label", parent);
        make("span", "caption", element);
        if (settings.alignment === "right") element.classList.add("right");
        break;
    }
    element.id = entry.name;
    elements[entry.name] = element;
    placeIn(element, entry);
    if (entry.settings.font || entry.settings.fontheight || entry.settings.fontstyle)
      element.style.font = fontOf(entry, form.settings.font, int(form, "fontheight", -11));
    if (settings.color) element.style.color = settings.color;
    if (settings.hint) element.title = settings.hint;
    if (settings.caption !== undefined && entry.className !== "TTabSheet") setText(entry.name, settings.caption);
  }

  // The address over the picture reads in black or white, whichever stands
  // out from what lies beneath it.
  function pickAddressColours(panel, picture) {
    const canvas = document.createElement("canvas");
    canvas.width = picture.offsetWidth;
    canvas.height = picture.offsetHeight;
    const context = canvas.getContext("2d", { willReadFrequently: true });
    context.drawImage(picture, 0, 0, canvas.width, canvas.height);
    for (const label of panel.querySelectorAll(".label")) {
      const x = label.offsetLeft - picture.offsetLeft;
      const y = label.offsetTop - picture.offsetTop;
      const w = Math.max(1, Math.min(label.offsetWidth, canvas.width - x));
      const h = Math.max(1, Math.min(label.offsetHeight, canvas.height - y));
      const data = context.getImageData(Math.max(0, x), Math.max(0, y), w, h).data;
      // The contrast of black and of white on the mean colour beneath, as
      // the accessibility guidelines measure it; the larger wins.
      const mean = [0, 0, 0];
      for (let i = 0; i < data.length; i += 4) for (let c = 0; c < 3; ++c) mean[c] += data[i + c];
      const linear = mean.map((sum) => {
        const channel = sum / (data.length / 4) / 255;
        return channel <= 0.04045 ? channel / 12.92 : Math.pow((channel + 0.055) / 1.055, 2.4);
      });
      const luminance = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
      label.style.color = (luminance + 0.05) / 0.05 >= 1.05 / (luminance + 0.05) ? "#000" : "#fff";
    }
  }

  function showInfoPage(index) {
    for (const [at, name] of [[0, "Allgemeines"], [1, "Autor"]]) {
      elements[name].hidden = at !== index;
      elements[name + ".tab"].classList.toggle("active", at === index);
      elements[name + ".tab"].setAttribute("aria-selected", at === index ? "true" : "false");
    }
  }

  function infoEvent(event) {
    if (infoWaiting) {
      const resume = infoWaiting;
      infoWaiting = null;
      resume(event);
    } else {
      infoEvents.push(event);
    }
  }
  function infoNextEvent(left, top) {
    const shade = elements.frmInfo;
    if (shade.hidden) {
      shade.hidden = false;
      showModal(shade);
      const box = shade.querySelector(".dialog");
      box.style.left = left + "px";
      box.style.top = top + "px";
      infoEvents.length = 0;
      document.dispatchEvent(new CustomEvent("quarnel-dialog", { detail: { caption: controls.frmInfo.settings.caption } }));
      return Promise.resolve("activate");
    }
    if (infoEvents.length) return Promise.resolve(infoEvents.shift());
    return new Promise((resume) => { infoWaiting = resume; });
  }
  function infoHide() {
    elements.frmInfo.hidden = true;
    hideModal(elements.frmInfo);
  }
  function infoSize(which) {
    const form = controls.frmInfo;
    // The client area and the frame's title bar and borders.
    return which === 0 ? int(form, "clientwidth") + 8 : int(form, "clientheight") + 27;
  }
  function infoFocusOK() { elements.BitBtnOK.focus(); }
  function infoFirstPage() { showInfoPage(0); }

  async function systemFacts() {
    const agent = navigator.userAgentData;
    let system = "";
    let version = "";
    let browser = "";
    const windows = /Windows NT (\d+)\.(\d+)/.exec(navigator.userAgent);
    if (agent) {
      system = agent.platform;
      try {
        const facts = await agent.getHighEntropyValues(["platformVersion", "fullVersionList"]);
        if (!windows) version = facts.platformVersion || "";
        const brand = (facts.fullVersionList || []).find((b) => !/Not.A.Brand/i.test(b.brand));
        if (brand) browser = brand.brand + " " + brand.version;
      } catch (failure) {
        // The browser keeps them to itself.
      }
    }
    if (windows) { system = "Windows"; version = windows[1] + "." + windows[2] + ".0"; }
    if (!system) system = navigator.platform || "";
    if (!browser) browser = navigator.userAgent;
    return system + "\t" + version + "\t" + browser;
  }
  function memoryFacts() {
    // What a page may learn: the machine's memory, coarsely, and the room
    // its own memory may still grow into; nothing of paging.
    const total = navigator.deviceMemory ? navigator.deviceMemory * 1024 * 1024 * 1024 : 0;
    const available = Math.max(0, 4 * 1024 * 1024 * 1024 - M.HEAPU8.length);
    return total + "\t" + available;
  }
  function thousandsSeparator() {
    const group = new Intl.NumberFormat(navigator.language).formatToParts(1234567).find((part) => part.type === "group");
    return group ? group.value : ".";
  }
  function launch(target) {
    // The system's information tool is no page's to start.
    if (!/^(https?|mailto):/i.test(target)) return 2;
    if (/^mailto:/i.test(target)) {
      const link = document.createElement("a");
      link.href = target;
      link.click();
      return 42;
    }
    const opened = window.open(target, "_blank");
    if (!opened) return 31;
    opened.opener = null;
    return 42;
  }

  // --- keys ------------------------------------------------------------------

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

  // --- the start ------------------------------------------------------------

  function buildForms(converter, info) {
    buildConverter(converter);
    buildInfo(info);
    document.addEventListener("keydown", pageKey);
    document.addEventListener("keyup", pageKeyUp);
    document.addEventListener("pointerdown", (event) => {
      if (openList >= 0 && !event.target.closest(".menu-list, .menu-button")) closeList();
    });
    document.getElementById("task").addEventListener("click", restoreFromTask);
    document.getElementById("again").addEventListener("click", () => location.reload());
    window.addEventListener("pagehide", () => {
      // Leaving the page closes the window, as its close box does, unless a
      // command holds it.
      if (!running && M && !M._quarnel_ended()) M.ccall("quarnel_close", null, [], [], { async: true });
    });
    window.addEventListener("focus", () => { if (!running && M && !M._quarnel_ended()) call("quarnel_activated"); });
  }

  async function start(module, pictures) {
    M = module;
    Object.assign(images, pictures);
    await call("quarnel_start");
    document.body.classList.add("started");
    document.dispatchEvent(new CustomEvent("quarnel-started"));
  }

  return {
    start, buildForms, setEnabled, setChecked, setText, setHint, setMenuBar,
    setShortcuts: (list) => { shortcuts = list; },
    setTitle, showPage, shownPage, paneChanged, paneToStart, focusPane, setBusy, showStatus,
    yieldToPage, frameBounds, frameState: () => frameState, placeFrame, endProgram, message,
    chooseFile, fileSize, readFile, downloadBegin, downloadPiece, downloadEnd, storageHasKey,
    storageMakeKey, storageValue, storageSetValue, infoNextEvent, infoHide, infoSize, systemFacts,
    memoryFacts, thousandsSeparator, launch, infoFocusOK, infoFirstPage,
    // For tests that look at the page as a user does.
    isRunning: () => running,
    paneCount: (page) => M._quarnel_pane_count(page),
    setWorkPace: (quietMs, updateMs) => M._quarnel_set_work_pace(quietMs, updateMs),
    memoryInUse: () => ({
      module: M.HEAPU8.length,
      texts: M._quarnel_pane_size(0) + M._quarnel_pane_size(1),
    }),
  };
})();
