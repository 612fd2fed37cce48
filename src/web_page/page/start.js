// The start: both forms built, the page's own events taken, and what the
// module calls on (pageInterface), which the page hands out.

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

const pageInterface = {
  start, buildForms, setEnabled, setChecked, setText, setHint, setName, setMenuBar,
  setShortcuts: (list) => { shortcuts = list; },
  setTitle, showPage, shownPage, paneChanged, paneToStart, focusPane, setBusy, showStatus,
  yieldToPage, frameBounds, frameState: () => frameState, placeFrame, mustShow, endProgram, message,
  chooseFile, fileSize, readFile, downloadBegin, downloadPiece, downloadEnd, storageHasKey,
  storageMakeKey, storageValue, storageSetValue, infoNextEvent, infoHide, infoSize, systemFacts,
  memoryFacts, thousandsSeparator, launch, infoFocusOK, infoFirstPage,
  // For tests that look at the page as a user does.
  isRunning: () => running,
  paneCount: (page) => M._quarnel_pane_count(page),
  paneLine: (page, index) => lineText(page, index, 0, Infinity),
  setWorkPace: (quietMs, updateMs) => M._quarnel_set_work_pace(quietMs, updateMs),
  memoryInUse: () => ({
    module: M.HEAPU8.length,
    texts: M._quarnel_pane_size(0) + M._quarnel_pane_size(1),
  }),
};
