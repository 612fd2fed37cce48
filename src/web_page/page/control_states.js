// The controls' states the logic sets: enabled, checked, their texts and
// hints, and the window's title.

const captions = {};
function currentCaption(name) { return captions[name] || ""; }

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
}

function setName(name, spoken) {
  if (elements[name]) elements[name].setAttribute("aria-label", spoken);
}

function setTitle(title) {
  elements.title.textContent = title;
  elements.frmConverter.setAttribute("aria-label", title);
  document.title = title;
}
