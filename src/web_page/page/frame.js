// The window's frame: its place and size, moved by its title bar and sized
// by its grip, maximised, minimised to the task button, and closed.

let restored = null;      // the frame's bounds while it is maximised or minimised
let frameState = 0;       // 0 normal, 1 maximised, 2 minimised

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
  if (running) {
    // A close during long work waits for its end, as the logic says.
    if (kind === "close" && M) M._quarnel_hold_close();
    return;
  }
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
// What must stay whole, in the client area's pixels: where the menu bar's
// buttons end and where the page tabs end (right, bottom each), the status
// bar's height, and the frame's width and height around the client area.
function mustShow() {
  const client = elements.client.getBoundingClientRect();
  // The bars stretch with the window: where their last item ends counts,
  // each item at its own width.
  const end = (element) => {
    const box = element.getBoundingClientRect();
    let right = box.left;
    for (const item of element.querySelectorAll(":scope > .menu-button, :scope > .tab"))
      right = Math.max(right, item.getBoundingClientRect().right);
    return [Math.ceil(right - client.left), Math.ceil(box.bottom - client.top)];
  };
  const frame = elements.frmConverter;
  return [...end(elements.MenuBar1), ...end(elements["PageControl1.tabs"]), elements.StatusBar1.offsetHeight,
          frame.offsetWidth - elements.client.offsetWidth, frame.offsetHeight - elements.client.offsetHeight];
}
function startResize(event) {
  // The logic's smallest frame, as the page lays it out when the drag starts.
  const smallest = M._quarnel_smallest_frame();
  const [width, height] = [smallest >> 16, smallest & 0xffff];
  drag(event, (start, dx, dy) =>
    placeFrame(start.bounds.left, start.bounds.top, Math.max(width, start.bounds.width + dx),
               Math.max(height, start.bounds.height + dy)));
}

function endProgram() {
  closeList();
  elements.frmConverter.hidden = true;
  document.getElementById("task").hidden = true;
  document.getElementById("ended").hidden = false;
}
