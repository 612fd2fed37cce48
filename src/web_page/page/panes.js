// The pages and their panes: only the lines in view are drawn, and of a long
// line only the columns in view, from the texts the module holds.

const decoder = new TextDecoder("windows-1252");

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
