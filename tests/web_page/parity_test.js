// The table every view runs (tests/parity), on the web page in chromium: the
// rows come from the program that prints them, and each is done as a user
// does it, with real clicks and key presses, every dialog answered as it
// shows. A row the page cannot do says why in the row and is reported
// skipped with that reason; a row marked as failing here must still fail.
//
// QUARNEL_PAGE         the page (build-web/quarnel.html)
// QUARNEL_PARITY_ROWS  the program that prints the rows (parity_rows_json.js)
"use strict";

const { describe, it, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { Browser } = require("./page_driver");

const pagePath = process.env.QUARNEL_PAGE;
const rows = JSON.parse(execFileSync(process.execPath, ["--no-experimental-fetch", process.env.QUARNEL_PARITY_ROWS],
  { encoding: "utf8", maxBuffer: 1 << 26 }));

const storageKey = "de.velmor.Quarnel:software\\velmor\\quarnel\\1.0";
const notApplicable = "<not applicable>";
const deadline = 120000;  // ms, for any one wait

// A stored value as the page keeps it: a number as eight hex digits.
function storedText(value) {
  if (!value.startsWith("dword:")) return value;
  return "dword:" + (Number(value.slice(6)) >>> 0).toString(16).padStart(8, "0");
}

// The menu and tool captions and the dialogs' texts as the layouts write
// them: the underlined access letter after "&".
function captionOf(element) {
  if (!element) return "<none>";
  // A top entry's caption is on its menu bar button.
  if (element.classList.contains("menu-list")) {
    const lists = Array.from(element.parentElement.querySelectorAll(":scope > .menu-list"));
    element = document.querySelectorAll("#MenuBar1 .menu-button")[lists.indexOf(element)];
  }
  const shown = element.querySelector(".menu-caption, .caption, legend") || element;
  const copy = shown.cloneNode(true);
  for (const letter of copy.querySelectorAll("u")) letter.replaceWith("&" + letter.textContent);
  return copy.textContent;
}

class PageDriver {
  constructor(browser) {
    this.browser = browser;
    this.work = fs.mkdtempSync(path.join(os.tmpdir(), "quarnel-parity-"));
    this.downloads = path.join(this.work, ".downloads");
    fs.mkdirSync(this.downloads);
    this.dialogs = [];
    this.info = {};
    this.choosers = [];
    this.seen = 0;
  }

  putFile(name, bytes) {
    const file = path.join(this.work, name);
    if (name.endsWith("/")) fs.mkdirSync(file, { recursive: true });
    else fs.writeFileSync(file, Buffer.from(bytes, "utf8"));
  }

  async start(settings) {
    this.context = await this.browser.browser.createBrowserContext();
    const page = (this.page = await this.context.newPage());
    page.setDefaultTimeout(deadline);
    await page.setViewport({ width: 1000, height: 700 });
    page.on("pageerror", (error) => console.error("page error:", error.message));
    // The settings are in the storage before the page's script reads them,
    // and what the page tells of its dialogs is kept from its first moment.
    const values = settings && settings.filter(([name]) => name !== "key").map(([name, value]) => [name, storedText(value)]);
    await page.evaluateOnNewDocument((key, values) => {
      window.__quarnel = { dialogs: [], started: false, status: "", downloads: 0 };
      document.addEventListener("quarnel-download", () => { window.__quarnel.downloads += 1; });
      document.addEventListener("quarnel-dialog", (event) => window.__quarnel.dialogs.push(event.detail));
      document.addEventListener("quarnel-started", () => { window.__quarnel.started = true; });
      if (values && !sessionStorage.getItem("stored")) {
        sessionStorage.setItem("stored", "1");
        localStorage.setItem(key, "");
        for (const [name, value] of values) localStorage.setItem(key + "\\" + name.toLowerCase(), value);
      }
    }, storageKey, values);
    this.session = await page.createCDPSession();
    await this.session.send("Page.enable");
    this.session.on("Page.fileChooserOpened", (event) => this.choosers.push(event));
    // Downloads the browser has written whole (or given up).
    this.downloadsEnded = 0;
    this.session.on("Browser.downloadProgress", (event) => {
      if (event.state === "completed" || event.state === "canceled") this.downloadsEnded += 1;
    });
    await this.session.send("Page.setInterceptFileChooserDialog", { enabled: true });
    await this.session.send("Browser.setDownloadBehavior", {
      behavior: "allow", downloadPath: this.downloads, eventsEnabled: true, browserContextId: this.context.id,
    });
    await page.goto("file://" + path.resolve(pagePath));
    await page.waitForFunction(() => window.__quarnel.started || window.__quarnel.dialogs.length > 0);
    await this.answerAll([]);
    await page.waitForFunction(() => window.__quarnel.started);
    await page.evaluate(() => {
      QuarnelPage.setWorkPace(0, 0);
      const status = document.querySelector("#StatusBar1 .status-text");
      new MutationObserver(() => { if (status.textContent) window.__quarnel.status = status.textContent; })
        .observe(status, { childList: true, characterData: true, subtree: true });
    });
  }

  async close() {
    await this.context.close();
    fs.rmSync(this.work, { recursive: true, force: true });
  }

  // What the page waits for next: a file chooser, a dialog, or nothing
  // (no command runs and no dialog shows).
  async next() {
    const until = Date.now() + deadline;
    for (;;) {
      if (this.choosers.length) return { chooser: this.choosers.shift() };
      const state = await this.page.evaluate((seen) => ({
        dialog: window.__quarnel.dialogs.length > seen,
        idle: !QuarnelPage.isRunning() && !document.querySelector(".shade:not([hidden])"),
      }), this.seen);
      if (state.dialog) { this.seen += 1; return { dialog: true }; }
      if (state.idle) return {};
      if (Date.now() > until) throw new Error("the page neither showed a dialog nor came to rest");
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  async do(step) {
    const [verb, name] = [step.act.split(" ")[0], step.act.slice(step.act.indexOf(" ") + 1)];
    if (verb === "quit") {
      await this.page.click("#frmConverter .title-button.close");
    } else if (verb === "tool") {
      await this.page.click("#" + name);
    } else if (verb === "menu") {
      // The entry's list opened from its menu bar button, the entry clicked.
      const index = await this.page.$eval("#" + name, (entry) =>
        Array.from(document.querySelectorAll("#MainMenu1 > .menu-list")).indexOf(entry.closest(".menu-list")));
      await this.page.click(`#MenuBar1 .menu-button:nth-child(${index + 1})`);
      await this.page.waitForSelector(`#MainMenu1 > .menu-list:nth-of-type(${index + 1}):not([hidden])`);
      await this.page.click("#" + name);
    } else {
      throw new Error("the page's driver knows no act " + step.act);
    }
    await this.answerAll(step.answers.slice());
  }

  async answerAll(answers) {
    for (;;) {
      const shown = await this.next();
      if (shown.chooser) await this.answerChooser(shown.chooser, answers.shift() || "cancel");
      else if (shown.dialog) await this.answerDialog(answers.shift() || "");
      else return;
    }
  }

  async answerChooser(chooser, answer) {
    const start = await this.page.$eval("#OpenDialog1", (input) => [input.dataset.fileName, input.dataset.filterIndex]);
    this.dialogs.push(`open|${start[0]}|filter=${start[1]}`);
    if (!answer.startsWith("file ") && !answer.startsWith("gone ")) {
      // As the browser tells a page whose chooser was cancelled.
      await this.page.$eval("#OpenDialog1", (input) => input.dispatchEvent(new Event("cancel")));
      return;
    }
    const name = answer.slice(5).replace(/ filter=\d+$/, "");
    const file = path.join(this.work, name);
    await this.session.send("DOM.setFileInputFiles", { files: [file], backendNodeId: chooser.backendNodeId });
    if (answer.startsWith("gone ")) fs.rmSync(file);
  }

  async answerDialog(answer) {
    const box = ".shade:not([hidden]) .dialog";
    const kind = await this.page.evaluate((box) => {
      const dialogs = Array.from(document.querySelectorAll(box));
      const dialog = dialogs[dialogs.length - 1];
      return dialog.id === "SaveDialog1" ? "save" : dialog.closest("#frmInfo") ? "info" : "message";
    }, box);
    if (kind === "info") return this.answerInfo();
    if (kind === "save") return this.answerSave(answer);
    const seen = await this.page.evaluate((box) => {
      const dialog = Array.from(document.querySelectorAll(box)).pop();
      const text = dialog.querySelector(".message-text");
      const buttons = Array.from(dialog.querySelectorAll(".message-buttons button"));
      const reason = dialog.querySelector(".message-reason");
      // The page breaks a line where the text has CR LF.
      return dialog.querySelector(".title-text").textContent + "|" +
        (text ? text.textContent.replace(/\n/g, "\r\n") : "") + "|" +
        buttons.map((button) => {
          const copy = button.cloneNode(true);
          for (const letter of copy.querySelectorAll("u")) letter.replaceWith("&" + letter.textContent);
          return copy.textContent;
        }).join(",") + (reason && reason.textContent ? "|+reason" : "");
    }, box);
    this.dialogs.push(seen);
    const count = await this.page.$$eval(box, (all) => all.length);
    const buttons = { yes: ["Ja", "Yes"], no: ["Nein", "No"], ok: ["OK"] };
    if (buttons[answer]) {
      const handle = await this.page.evaluateHandle((box, names) =>
        Array.from(Array.from(document.querySelectorAll(box)).pop().querySelectorAll(".message-buttons button"))
          .find((button) => names.includes(button.textContent)), box, buttons[answer]);
      await handle.asElement().click();
    } else if (answer === "enter" || answer === "escape") {
      await this.page.keyboard.press(answer === "enter" ? "Enter" : "Escape");
    } else if (answer.startsWith("key ")) {
      await this.page.keyboard.press(answer.slice(4).toLowerCase());
    } else {
      await this.page.evaluate((box) => Array.from(document.querySelectorAll(box)).pop()
        .closest(".shade").querySelector(".title-button.close").click(), box);
    }
    await this.page.waitForFunction((box, count) => document.querySelectorAll(box).length < count,
      {}, box, count);
  }

  async answerSave(answer) {
    const start = await this.page.evaluate(() =>
      [document.getElementById("SaveDialog1.name").value, document.getElementById("SaveDialog1.type").value]);
    this.dialogs.push(`save|${start[0]}|filter=${start[1]}`);
    if (!answer.startsWith("file ")) {
      await this.page.keyboard.press("Escape");
    } else {
      const filter = /filter=(\d+)$/.exec(answer);
      if (filter) await this.page.select("#SaveDialog1\\.type", filter[1]);
      await this.page.focus("#SaveDialog1\\.name");
      await this.page.keyboard.down("Control");
      await this.page.keyboard.press("a");
      await this.page.keyboard.up("Control");
      await this.page.keyboard.type(answer.slice(5).replace(/ filter=\d+$/, ""));
      await this.page.keyboard.press("Enter");
    }
    await this.page.waitForSelector("#SaveDialog1", { hidden: true });
  }

  async answerInfo() {
    await this.page.waitForFunction(() => document.getElementById("lblVersion").textContent !== "0.0.0.0");
    const seen = await this.page.evaluate((captionText) => {
      const caption = new Function("return " + captionText)();
      const shown = {};
      for (const element of document.querySelectorAll("#frmInfo [id]")) {
        const name = element.id.replace(/\.tab$/, "");
        if (element.id.endsWith(".tab") || !shown["info " + name]) shown["info " + name] = caption(element);
        if (element.title) shown["info hint " + name] = element.title;
      }
      const tabs = Array.from(document.querySelectorAll("#frmInfo [role=tab]"));
      shown["info page"] = String(tabs.findIndex((tab) => tab.getAttribute("aria-selected") === "true"));
      const info = document.getElementById("frmInfo");
      const box = (info.querySelector(".dialog") || info).getBoundingClientRect();
      const off = Math.abs(box.left + box.width / 2 - innerWidth / 2) + Math.abs(box.top + box.height / 2 - innerHeight / 2);
      shown["info centred"] = off <= 2 ? "yes" : "no";
      return shown;
    }, captionOf.toString());
    Object.assign(this.info, seen);
    await this.page.keyboard.press("Escape");
    this.info["info escape"] = (await this.page.$eval("#frmInfo", (box) => box.checkVisibility())) ? "stays" : "closes";
    if (this.info["info escape"] === "stays") await this.page.click("#BitBtnOK");
    await this.page.waitForSelector("#frmInfo", { hidden: true });
  }

  async observe(key) {
    const name = key.slice(key.indexOf(" ") + 1);
    const page = this.page;
    if (key === "page0" || key === "page1")
      return page.$eval(key === "page0" ? "#TabSheet1\\.tab" : "#TabSheet2\\.tab", (tab) => tab.textContent);
    if (key === "shown") return String(await page.evaluate(() => QuarnelPage.shownPage()));
    if (key === "enabled") {
      return page.evaluate(() => ["Save", "SaveAs", "Convert", "Switch"].map((command) => {
        const on = (id) => document.getElementById(id).getAttribute("aria-disabled") !== "true";
        const entry = on("mnu" + command), button = on("tbn" + command);
        return entry !== button ? "x" : entry ? "1" : "0";
      }).join(""));
    }
    // The page draws a top entry only as its menu bar button, which
    // "menubar" shows; it has no caption of its own to read.
    if (key.startsWith("caption ") && (await page.$eval("#" + name, (entry) => entry.classList.contains("menu-list"))))
      return notApplicable;
    if (key.startsWith("caption "))
      return page.evaluate((name, captionText) => new Function("return " + captionText)()(document.getElementById(name)),
        name, captionOf.toString());
    if (key.startsWith("hint ")) return page.$eval("#" + name, (element) => element.title);
    if (key.startsWith("checked "))
      return page.$eval("#" + name, (element) => (element.getAttribute("aria-checked") === "true" ? "1" : "0"));
    if (key === "menubar") {
      return page.$$eval("#MenuBar1 .menu-button", (buttons) =>
        buttons.map((button) => button.innerHTML.replace(/<u>(.)<\/u>/g, "&$1")).join("|"));
    }
    if (key === "title") return page.$eval("#frmConverter .title-text", (title) => title.textContent);
    if (key === "source" || key === "target") {
      return page.evaluate((pane) => {
        let text = "";
        for (let line = 0; line < QuarnelPage.paneCount(pane); ++line) text += QuarnelPage.paneLine(pane, line) + "\r\n";
        return text;
      }, key === "source" ? 0 : 1);
    }
    if (key === "status") return page.evaluate(() => window.__quarnel.status);
    if (key.startsWith("stored ")) {
      const value = await page.evaluate((key) => localStorage.getItem(key), storageKey + "\\" + name.toLowerCase());
      return value && value.startsWith("dword:") ? String(parseInt(value.slice(6), 16) | 0) : "<none>";
    }
    if (key.startsWith("info")) return this.info[key] === undefined ? "" : this.info[key];
    if (key === "on screen") {
      return page.$eval("#frmConverter", (frame) => {
        const box = frame.getBoundingClientRect();
        return box.right > 0 && box.bottom > 0 && box.left < innerWidth && box.top < innerHeight ? "yes" : "no";
      });
    }
    if (key.startsWith("file ")) {
      // What the page saved comes as a download, written by the browser
      // after the page handed it on; the rest of the folder is as the row
      // left it.
      const until = Date.now() + deadline;
      while (this.downloadsEnded < await page.evaluate(() => window.__quarnel.downloads)) {
        if (Date.now() > until) throw new Error("a download the page began never ended");
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      const downloaded = path.join(this.downloads, path.basename(name));
      const file = fs.existsSync(downloaded) ? downloaded : path.join(this.work, name);
      if (!fs.existsSync(file)) return "<none>";
      if (fs.statSync(file).isDirectory()) return "<folder>";
      return fs.readFileSync(file, "utf8");
    }
    if (key === "dialogs") return this.dialogs.join("\n");
    return "<unknown key>";
  }
}

function mark(marks, view) {
  const found = marks.find(([marked]) => marked === view);
  return found ? found[1] : null;
}

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser.close(); });

describe("the table every view runs, on the page", () => {
  for (const row of rows) {
    const unable = mark(row.unable, "page");
    it(row.name, unable ? { skip: unable } : {}, async () => {
      const driver = new PageDriver(browser);
      try {
        for (const [name, bytes] of row.files) driver.putFile(name, bytes);
        await driver.start(row.settings);
        for (const step of row.steps) await driver.do(step);
        const differences = [];
        for (const [key, expected] of row.expect) {
          const seen = await driver.observe(key);
          if (seen !== expected && seen !== notApplicable) differences.push(`${key}: seen <${seen}>, expected <${expected}>`);
        }
        const failing = mark(row.failing, "page");
        if (failing) {
          assert.notDeepEqual(differences, [], "the row holds now, though marked as failing here (" + failing + ")");
          console.log(`${row.name} fails as known on the page (${failing}):\n  ` + differences.join("\n  "));
        } else {
          assert.deepEqual(differences, []);
        }
      } finally {
        await driver.close();
      }
    });
  }
});
