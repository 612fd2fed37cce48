// The file dialogs: the browser's own for opening, a save dialog drawn as a
// desktop's, the files the user gave the page read in pieces, and the
// converted text saved as a download.

let download = null;

function chooseFile(request) {
  return request.save ? saveDialog(request) : openDialog(request);
}

function openDialog(request) {
  return new Promise((answer) => {
    const input = document.createElement("input");
    input.type = "file";
    input.id = "OpenDialog1";
    // What the dialog starts with, for a test to read: the browser's own
    // chooser takes neither a name nor a filter choice.
    input.dataset.fileName = request.fileName;
    input.dataset.filterIndex = request.filterIndex;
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
