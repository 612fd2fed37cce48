// The information dialog, built from its layout: its pages, its picture
// with the address on it, and the events the logic waits for while it
// shows.

const infoEvents = [];
let infoWaiting = null;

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
    if (windowKey(event, true) >= 2) { turnInfoPage(); event.preventDefault(); }
    else if (event.key === "Escape") { infoEvent("escape"); event.preventDefault(); }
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
      // The shown page's tab takes the focus in the tab order, and Left and
      // Right turn the page from there, as a page control does.
      tab.tabIndex = index === 0 ? 0 : -1;
      tab.addEventListener("click", () => showInfoPage(index));
      tab.addEventListener("keydown", (event) => {
        if (event.key !== "ArrowLeft" && event.key !== "ArrowRight") return;
        turnInfoPage();
        event.preventDefault();
      });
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

// The address over the picture takes the colour the logic gives a text
// there, from the mean colour the page measures beneath it.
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
    const mean = [0, 0, 0];
    for (let i = 0; i < data.length; i += 4) for (let c = 0; c < 3; ++c) mean[c] += data[i + c];
    const [red, green, blue] = mean.map((sum) => Math.floor(sum / (data.length / 4)));
    const colour = M._quarnel_text_over_picture(red, green, blue);
    label.style.color = "#" + colour.toString(16).padStart(6, "0");
  }
}

function showInfoPage(index) { showSheet(["Allgemeines", "Autor"], index); }
function shownInfoPage() { return elements.Allgemeines.hidden ? 1 : 0; }
function turnInfoPage() {
  // Of two pages the next and the one before are the same; the keyboard
  // goes with the page to its tab.
  const page = 1 - shownInfoPage();
  showInfoPage(page);
  elements[(page === 0 ? "Allgemeines" : "Autor") + ".tab"].focus();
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
