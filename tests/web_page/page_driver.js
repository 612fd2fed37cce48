// A user's hands on the web page: chromium started headless from the
// machine's own installation, and what a user does and sees, by the
// controls' names in the layouts. Every wait is for something the page
// does (an element, an event, a download), with a deadline.
"use strict";

const puppeteer = require("puppeteer-core");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

// The browser a user has: chromium on the PATH, or the one QUARNEL_CHROMIUM
// names.
function findChromium() {
  if (process.env.QUARNEL_CHROMIUM) return process.env.QUARNEL_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch (missing) {
      // the next one
    }
  }
  throw new Error("no chromium on the PATH; set QUARNEL_CHROMIUM");
}

// Whatever the page tells of its dialogs and downloads is kept from its
// first moment on, before its own script runs.
function recorder() {
  window.__quarnel = { dialogs: [], downloads: [], started: false };
  document.addEventListener("quarnel-dialog", (event) => window.__quarnel.dialogs.push(event.detail));
  document.addEventListener("quarnel-download", (event) => window.__quarnel.downloads.push(event.detail));
  document.addEventListener("quarnel-started", () => { window.__quarnel.started = true; });
}

class Page {
  constructor(context, page, downloads) {
    this.context = context;
    this.page = page;
    this.downloads = downloads;
    this.seenDialogs = 0;
  }

  async started() {
    await this.page.waitForFunction(() => window.__quarnel && window.__quarnel.started, { timeout: 120000 });
  }

  async idle() {
    await this.page.waitForFunction(() => !QuarnelPage.isRunning() || document.querySelector(".shade:not([hidden])"),
      { timeout: 120000 });
  }

  async reload() {
    this.seenDialogs = 0;
    await this.page.reload();
    await this.page.waitForFunction(() => window.__quarnel && (window.__quarnel.started || window.__quarnel.dialogs.length > 0),
      { timeout: 120000 });
  }

  async close() { await this.context.close(); }

  async clickElement(id) {
    await this.page.waitForSelector("#" + CSS_escape(id), { visible: true });
    await this.page.$eval("#" + CSS_escape(id), (element) => element.click());
  }

  async tool(name) {
    await this.page.click("#" + name);
    await this.idle();
  }

  // Chooses `entry` from the list of the menu bar button of `top`.
  async menu(top, entry) {
    const index = await this.page.evaluate((top) =>
      Array.from(document.querySelectorAll(".menu-list")).findIndex((list) => list.id === top), top);
    await this.page.click(`#MenuBar1 .menu-button:nth-child(${index + 1})`);
    await this.page.waitForSelector(`#${top}:not([hidden])`);
    await this.page.click("#" + entry);
    await this.idle();
  }

  async press(key) {
    await this.page.keyboard.press(key);
    await this.idle();
  }

  // Holds `modifier` down while `key` is pressed.
  async chord(modifier, key) {
    await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(key);
    await this.page.keyboard.up(modifier);
  }

  async focused() { return this.page.evaluate(() => document.activeElement && document.activeElement.id); }

  // Does `act`, which makes the page show its file chooser, and accepts
  // `file` there. The browser is told to hand the chooser to the driver, and
  // has said it will, before the user acts: puppeteer's waitForFileChooser
  // asks for that without waiting for the answer, and a chooser the page
  // shows meanwhile goes to headless chromium's own dialog, which cancels it
  // at once (a key reaches the page sooner than a click does, so a shortcut
  // lost the race often).
  async chooseFile(act, file) {
    const session = await this.page.createCDPSession();
    try {
      await session.send("Page.enable");
      const opened = new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error("no file chooser showed")), 120000);
        session.once("Page.fileChooserOpened", (event) => { clearTimeout(timer); resolve(event); });
      });
      await session.send("Page.setInterceptFileChooserDialog", { enabled: true });
      await act();
      const { backendNodeId } = await opened;
      await session.send("DOM.setFileInputFiles", { files: [path.resolve(file)], backendNodeId });
    } finally {
      await session.detach();
    }
    await this.idle();
  }

  async openFile(file) { await this.chooseFile(() => this.page.click("#tbnOpen"), file); }

  async openFileAndExpectDialog(file) {
    return this.expectDialog(() => this.openFile(file));
  }

  async drop(file) {
    const bytes = fs.readFileSync(file).toString("base64");
    await this.page.evaluate((name, bytes) => {
      const data = Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([data], name));
      document.getElementById("frmConverter").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
    }, path.basename(file), bytes);
    // The drop's handler has started the module's work by now, if any.
    await this.idle();
  }

  // Does `act`, which shows a dialog, and tells what the dialog shows.
  async expectDialog(act) {
    const before = this.seenDialogs;
    const acting = act();
    await this.page.waitForFunction((n) => window.__quarnel.dialogs.length > n, { timeout: 120000 }, before);
    this.seenDialogs = before + 1;
    const dialog = await this.page.evaluate(() => {
      const box = Array.from(document.querySelectorAll(".shade:not([hidden]) .dialog")).pop();
      return {
        caption: box.querySelector(".title-text").textContent,
        text: box.querySelector(".message-text") ? box.querySelector(".message-text").textContent : "",
        buttons: Array.from(box.querySelectorAll(".message-buttons button")).map((b) => b.textContent),
      };
    });
    this.acting = acting;
    return dialog;
  }

  // Answers the dialog that shows: a key, "closebox", or a button's letter.
  async answer(how) {
    if (how === "closebox") {
      await this.page.evaluate(() => Array.from(document.querySelectorAll(".shade:not([hidden]) .title-button.close")).pop().click());
    } else {
      await this.page.keyboard.press(how);
    }
    if (this.acting) await this.acting;
    this.acting = null;
    await this.idle();
  }

  async saveDialog(name) {
    await this.page.waitForSelector("#SaveDialog1");
    await this.page.$eval("#SaveDialog1\\.name", (field, name) => { field.value = name; }, name);
    await this.page.keyboard.press("Enter");
    await this.idle();
  }

  // Does `act` and waits for the download it starts; gives the file.
  async download(act, timeout = 120000) {
    const session = await this.page.createCDPSession();
    const done = new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error("no download finished")), timeout);
      let name = null;
      session.on("Browser.downloadWillBegin", (event) => { name = event.suggestedFilename; });
      session.on("Browser.downloadProgress", (event) => {
        if (event.state === "completed") { clearTimeout(timer); resolve(name); }
        if (event.state === "canceled") { clearTimeout(timer); reject(new Error("download cancelled")); }
      });
    });
    await session.send("Browser.setDownloadBehavior", {
      behavior: "allow", downloadPath: this.downloads, eventsEnabled: true, browserContextId: this.context.id,
    });
    await act();
    const name = await done;
    await session.detach();
    return path.join(this.downloads, name);
  }

  async waitForTab(page, text, timeout = 120000) {
    await this.page.waitForFunction((id, text) => {
      const tab = document.getElementById(id + ".tab");
      return tab && tab.textContent === text;
    }, { timeout }, page === 0 ? "TabSheet1" : "TabSheet2", text);
    await this.idle();
  }

  async tabText(page) {
    const id = typeof page === "number" ? (page === 0 ? "TabSheet1" : "TabSheet2") : page;
    return this.page.$eval("#" + id + "\\.tab", (tab) => tab.textContent);
  }

  async hint(name) { return this.page.$eval("#" + name, (element) => element.title); }
  async infoTitle(name) { return this.page.$eval("#" + name, (element) => element.title); }
  async text(name) { return this.page.$eval("#" + name, (element) => element.textContent); }
  async enabled(name) { return this.page.$eval("#" + name, (element) => element.getAttribute("aria-disabled") !== "true"); }
  async checked(name) { return this.page.$eval("#" + name, (element) => element.getAttribute("aria-checked") === "true"); }
  async paneLines(page) { return this.page.evaluate((page) => QuarnelModuleLines(page), page); }
  async lineElements(page) {
    return this.page.$eval(page === 0 ? "#RichEdit1" : "#RichEdit2", (pane) => pane.querySelectorAll(".pane-line").length);
  }

  // Scrolls pane `page` as a user drags its scroll bars: to `left` and
  // `top` in pixels, or "middle" or "end" of the width or height, and waits
  // for the scroll, after which the pane has drawn what is in view.
  async scrollPane(page, left, top = 0) {
    await this.page.evaluate(async (id, left, top) => {
      const pane = document.getElementById(id);
      const at = (where, size, view) => (where === "end" ? size : where === "middle" ? (size - view) / 2 : where);
      const before = [pane.scrollLeft, pane.scrollTop];
      const scrolled = new Promise((resolve) => pane.addEventListener("scroll", resolve, { once: true }));
      pane.scrollTo(at(left, pane.scrollWidth, pane.clientWidth), at(top, pane.scrollHeight, pane.clientHeight));
      if (pane.scrollLeft !== before[0] || pane.scrollTop !== before[1]) await scrolled;
    }, page === 0 ? "RichEdit1" : "RichEdit2", left, top);
  }

  // What pane `page` shows of each line drawn in it: the characters between
  // its left and right edges, as the browser places them.
  async shownLines(page) {
    return this.page.$eval(page === 0 ? "#RichEdit1" : "#RichEdit2", (pane) => {
      const box = pane.getBoundingClientRect();
      // A pixel inside either edge, where a line's box still is.
      const left = box.left + pane.clientLeft + 2;
      const right = box.left + pane.clientLeft + pane.clientWidth - 2;
      const caretAt = (x, y) => {
        if (document.caretPositionFromPoint) {
          const caret = document.caretPositionFromPoint(x, y);
          return caret && { node: caret.offsetNode, offset: caret.offset };
        }
        const range = document.caretRangeFromPoint(x, y);
        return range && { node: range.startContainer, offset: range.startOffset };
      };
      const shown = [];
      for (const line of pane.querySelectorAll(".pane-line")) {
        const rect = line.getBoundingClientRect();
        const y = rect.top + rect.height / 2;
        if (y < box.top + pane.clientTop || y > box.top + pane.clientTop + pane.clientHeight) continue;
        const from = caretAt(left, y);
        // A line may end before the pane's right edge.
        const to = caretAt(Math.min(right, rect.right - 1), y);
        const text = line.firstChild;
        if (!text || !from || !to || from.node !== text || to.node !== text) {
          shown.push("");
        } else {
          shown.push(text.data.slice(from.offset, to.offset));
        }
      }
      return shown;
    });
  }

  // Whether the last line drawn in pane `page` lies wholly within its view.
  async lastLineInView(page) {
    return this.page.$eval(page === 0 ? "#RichEdit1" : "#RichEdit2", (pane) => {
      const lines = pane.querySelectorAll(".pane-line");
      if (!lines.length) return false;
      const bottom = pane.getBoundingClientRect().top + pane.clientTop + pane.clientHeight;
      return lines[lines.length - 1].getBoundingClientRect().bottom <= bottom;
    });
  }

  // How many characters the lines drawn in pane `page` hold.
  async drawnCharacters(page) {
    return this.page.$eval(page === 0 ? "#RichEdit1" : "#RichEdit2", (pane) =>
      Array.from(pane.querySelectorAll(".pane-line")).reduce((sum, line) => sum + line.textContent.length, 0));
  }

  async menuBar() {
    return this.page.$$eval("#MenuBar1 .menu-button", (buttons) =>
      buttons.map((button) => button.innerHTML.replace(/<u>(.)<\/u>/g, "&$1")));
  }

  async frameBounds() {
    return this.page.$eval("#frmConverter", (frame) => ({
      left: frame.offsetLeft, top: frame.offsetTop, width: frame.offsetWidth, height: frame.offsetHeight,
    }));
  }

  // Ends the program, puts these values into its stored settings, and
  // starts it again.
  async setStorage(values) {
    await this.menu("mnuDatei", "mnuQuit");
    await this.page.evaluate((values) => {
      const key = "de.velmor.Quarnel:software\\velmor\\quarnel\\1.0";
      localStorage.setItem(key, "");
      for (const [name, value] of Object.entries(values)) localStorage.setItem(key + "\\" + name.toLowerCase(), value);
    }, values);
  }

  async storedValue(name) {
    return this.page.evaluate((name) =>
      localStorage.getItem("de.velmor.Quarnel:software\\velmor\\quarnel\\1.0\\" + name.toLowerCase()), name);
  }

  async waitForInfo() {
    await this.page.waitForSelector("#frmInfo", { visible: true });
    await this.page.waitForFunction(() => document.getElementById("lblVersion").textContent !== "0.0.0.0");
    // The dialog is ready for keys once it holds the focus, which it takes
    // after its texts are set.
    await this.page.waitForFunction(() => document.getElementById("frmInfo").contains(document.activeElement));
  }
  async waitForInfoGone() {
    await this.page.waitForSelector("#frmInfo", { hidden: true });
    await this.idle();
  }
  async infoShown() { return this.page.$eval("#frmInfo", (box) => box.checkVisibility()); }

  // Counts the frames the page draws from now on, and what its status bar
  // says meanwhile.
  async watchFrames() {
    await this.page.evaluate(() => {
      // Every report is shown at once, whatever the machine's speed.
      QuarnelPage.setWorkPace(0, 0);
      window.__watch = { frames: 0, statuses: [] };
      const status = document.querySelector("#StatusBar1 .status-text");
      new MutationObserver(() => window.__watch.statuses.push(status.textContent))
        .observe(status, { childList: true, characterData: true, subtree: true });
      const count = () => { window.__watch.frames += 1; requestAnimationFrame(count); };
      requestAnimationFrame(count);
    });
  }
  async watchedFrames() { return this.page.evaluate(() => window.__watch); }

  async screenshot(file) { await this.page.screenshot({ path: file }); }
}

function CSS_escape(id) { return id.replace(/\./g, "\\."); }

class Browser {
  static async launch() {
    const args = ["--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--lang=de-DE"];
    // Chromium refuses to start as root with its sandbox on; a user's
    // browser keeps it.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    // QUARNEL_HEADED=1: a browser with its window, as a user has it (on a
    // display).
    const headless = !process.env.QUARNEL_HEADED;
    const browser = await puppeteer.launch({ executablePath: findChromium(), headless, args,
      timeout: 120000, protocolTimeout: 600000 });
    const self = new Browser();
    self.browser = browser;
    self.downloads = fs.mkdtempSync(path.join(os.tmpdir(), "quarnel-downloads-"));
    return self;
  }

  async open(pagePath) {
    const context = await this.browser.createBrowserContext();
    const page = await context.newPage();
    // A loaded machine may take its time; a wait that ends in vain fails.
    page.setDefaultTimeout(120000);
    await page.setViewport({ width: 1000, height: 700 });
    page.on("pageerror", (error) => console.error("page error:", error.message));
    page.on("console", (message) => { if (message.type() === "error") console.error("page:", message.text()); });
    await page.evaluateOnNewDocument(recorder);
    await page.evaluateOnNewDocument(() => {
      // How many lines a pane holds, as the page asks the module.
      window.QuarnelModuleLines = (pane) => QuarnelPage.paneCount(pane);
    });
    const downloads = fs.mkdtempSync(path.join(this.downloads, "d-"));
    const wrapped = new Page(context, page, downloads);
    await page.goto("file://" + path.resolve(pagePath));
    await wrapped.started();
    return wrapped;
  }

  async close() {
    await this.browser.close();
    fs.rmSync(this.downloads, { recursive: true, force: true });
  }
}

module.exports = { Browser };
