// The page's drawing: the converter window and the information dialog built
// from their layouts, the menu lists, the message and file dialogs, and the
// panes, which show only the lines in view of texts the module holds, and of a
// long line only the columns in view. Every rule of what the window shows and
// does is the module's (the window logic); this draws what it is told and
// hands the user's actions back.
//
// The script comes in units, one for each control or concern; the page
// holds them in one scope, in the order the build names them (see
// build_page.py), so that each calls on what the others declare. This one
// holds what they all share: the module, the layouts' entries and the
// elements drawn for them, the small helpers, and the calls into the module.

let M = null;             // the module
let running = false;      // an asynchronous call into the module is under way
const controls = {};      // the layouts' entries by name
const elements = {};      // the elements drawn for them
const files = new Map();  // the files the user gave the page, by name
const images = {};        // the pictures of the layouts, as data addresses

const systemGerman = (navigator.language || "").toLowerCase().startsWith("de");
// The words of the system's own parts of a window (its frame's buttons, its
// save dialog), in the system's language, as a desktop shows them.
const systemWords = systemGerman
  ? { save: "Speichern unter", name: "Dateiname:", type: "Dateityp:", ok: "Speichern", cancel: "Abbrechen",
      minimise: "Minimieren", maximise: "Maximieren", close: "Schließen" }
  : { save: "Save As", name: "File name:", type: "Save as type:", ok: "Save", cancel: "Cancel",
      minimise: "Minimise", maximise: "Maximise", close: "Close" };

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
// A choice made while a call runs goes to the logic at once, which holds it
// while long work runs, as the desktop windows do. It is called directly:
// ccall would wait for the call under way, and take that call's answer.
// Its text goes into memory of its own, since the call under way holds the
// module's stack.
function run(handler) {
  if (!handler) return;
  if (!running) { call("quarnel_run", handler); return; }
  if (!M) return;
  const bytes = new TextEncoder().encode(handler + "\0");
  const text = M._malloc(bytes.length);
  M.HEAPU8.set(bytes, text);
  M._quarnel_hold(text);
  M._free(text);
}

function placeIn(element, entry, sized = true) {
  element.style.left = int(entry, "left") + "px";
  element.style.top = int(entry, "top") + "px";
  if (sized) element.style.width = int(entry, "width") + "px";
  element.style.height = int(entry, "height") + "px";
}
