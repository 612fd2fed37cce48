// The message dialogs, and the modal boxes every dialog of the page is
// shown in.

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
