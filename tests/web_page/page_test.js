// The web page in a real browser, as a user meets it: the machine's
// chromium, headless, driven by puppeteer-core. Each test starts the page
// in a browser context of its own (its own storage) from its file:// address.
//
// QUARNEL_PAGE      the page (build-web/quarnel.html)
// QUARNEL_CONVERT   the Linux quarnel-convert, whose --lenient output every
//                   saved file must equal byte for byte
// QUARNEL_EXAMPLES  the folder of the example files
// QUARNEL_SHOTS     where the screenshots go
"use strict";

const { describe, it, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { Browser } = require("./page_driver");

const pagePath = process.env.QUARNEL_PAGE;
const convert = process.env.QUARNEL_CONVERT;
const examples = process.env.QUARNEL_EXAMPLES;
const shots = process.env.QUARNEL_SHOTS || os.tmpdir();

let browser;
let work;

before(async () => {
  browser = await Browser.launch();
  work = fs.mkdtempSync(path.join(os.tmpdir(), "quarnel-page-"));
});
after(async () => {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
});

function workFile(name, bytes) {
  const file = path.join(work, name);
  fs.writeFileSync(file, bytes);
  return file;
}

// What the command writes for `file`, the way the window converts.
function commandOutput(file, direction) {
  return execFileSync(convert, ["--lenient", "--to", direction, file], { maxBuffer: 1 << 30 });
}

describe("converting", () => {
  for (const [example, direction, saved] of [
    ["TEST.HEX", "verovev", "VEROVEV.HEX"],
    ["DATA.HEX", "verovev", "VEROVEV.HEX"],
  ]) {
    it(`opens ${example}, converts it and saves what the command writes`, async () => {
      const page = await browser.open(pagePath);
      const source = path.join(examples, example);
      await page.openFile(source);
      assert.equal(await page.tabText(0), "INTEL - " + example);
      await page.tool("tbnConvert");
      await page.waitForTab(1, "VEROVEV - VEROVEV.HEX");
      const file = await page.download(() => page.tool("tbnSave"));
      assert.equal(path.basename(file), saved);
      assert.deepEqual(fs.readFileSync(file), commandOutput(source, direction));
      await page.close();
    });
  }

  it("converts a listing back after Switch, into INTEL.HEX", async () => {
    const listing = workFile("LIST.TXT", commandOutput(path.join(examples, "DATA.HEX"), "verovev"));
    const page = await browser.open(pagePath);
    await page.tool("tbnSwitch");
    assert.equal(await page.hint("tbnSwitch"), "VEROVEV -> INTEL");
    await page.openFile(listing);
    assert.equal(await page.tabText(0), "VEROVEV - LIST.TXT");
    await page.tool("tbnConvert");
    await page.waitForTab(1, "INTEL - INTEL.HEX");
    const file = await page.download(() => page.menu("mnuDatei", "mnuSave"));
    assert.equal(path.basename(file), "INTEL.HEX");
    assert.deepEqual(fs.readFileSync(file), commandOutput(listing, "intel"));
    await page.close();
  });

  it("saves under the name Save As is given", async () => {
    const page = await browser.open(pagePath);
    await page.openFile(path.join(examples, "TEST.HEX"));
    await page.tool("tbnConvert");
    await page.waitForTab(1, "VEROVEV - VEROVEV.HEX");
    const file = await page.download(async () => {
      await page.tool("tbnSaveAs");
      await page.saveDialog("D2.LST");
    });
    assert.equal(path.basename(file), "D2.LST");
    assert.equal(await page.tabText(1), "VEROVEV - D2.LST");
    await page.close();
  });

  it("opens a file dropped onto the window", async () => {
    const page = await browser.open(pagePath);
    await page.drop(path.join(examples, "TEST.HEX"));
    await page.waitForTab(0, "INTEL - TEST.HEX");
    assert.equal(await page.enabled("tbnConvert"), true);
    await page.close();
  });
});

describe("message dialogs", () => {
  it("asks before it loads a file that is not Intel HEX, and No empties the pane", async () => {
    const notes = workFile("notes.txt", "hello\r\n");
    const page = await browser.open(pagePath);
    const dialog = await page.openFileAndExpectDialog(notes);
    assert.deepEqual(dialog, {
      caption: "Warnung",
      text: "notes.txt ist kein INTEL-Hexfile! Wollen Sie die Datei wirklich laden?",
      buttons: ["Ja", "Nein"],
    });
    await page.answer("n");
    assert.equal(await page.paneLines(0), 0);
    assert.equal(await page.enabled("tbnConvert"), false);
    await page.close();
  });

  for (const [answer, loaded] of [["Enter", true], ["Escape", false], ["closebox", true]]) {
    it(`takes ${answer} in the warning as the desktop windows do`, async () => {
      const notes = workFile("notes.txt", "hello\r\n");
      const page = await browser.open(pagePath);
      await page.openFileAndExpectDialog(notes);
      await page.answer(answer);
      assert.equal(await page.enabled("tbnConvert"), loaded);
      await page.close();
    });
  }

  it("shows the pass's message in an error dialog with one OK button", async () => {
    const noEnd = workFile("noend.hex", ":0300300002337A1E\r\n");
    const page = await browser.open(pagePath);
    await page.openFile(noEnd);
    const dialog = await page.expectDialog(() => page.tool("tbnConvert"));
    assert.deepEqual(dialog, {
      caption: "Fehler",
      text: "noend.hex ist kein INTEL-Hexfile!\n Das Startzeichen [:] fehlt!",
      buttons: ["OK"],
    });
    await page.answer("Escape");
    assert.equal(await page.tabText(1), "VEROVEV");
    assert.equal(await page.paneLines(1), 1);
    await page.close();
  });
});

describe("language", () => {
  it("switches to English and keeps it across a reload", async () => {
    const page = await browser.open(pagePath);
    await page.menu("mnuLanguage", "mnuEnglish");
    assert.deepEqual(await page.menuBar(), ["&File", "&Language", "&Help"]);
    assert.equal(await page.hint("tbnOpen"), "Open");
    assert.equal(await page.hint("tbnQuit"), "Close");
    await page.menu("mnuDatei", "mnuQuit");
    await page.reload();
    assert.deepEqual(await page.menuBar(), ["&File", "&Language", "&Help"]);
    assert.equal(await page.checked("mnuEnglish"), true);
    assert.equal(await page.checked("mnuDeutsch"), false);
    await page.close();
  });

  it("names each tool button after its menu entry for screen readers, whatever its hint says", async () => {
    const page = await browser.open(pagePath);
    const spoken = (name) => page.page.$eval("#" + name, (button) => button.getAttribute("aria-label"));
    assert.equal(await spoken("tbnQuit"), "Beenden");
    await page.menu("mnuLanguage", "mnuEnglish");
    assert.equal(await page.hint("tbnQuit"), "Close");
    assert.equal(await spoken("tbnQuit"), "Exit");
    assert.equal(await spoken("tbnClose"), "Close");
    assert.equal(await spoken("tbnSaveAs"), "Save As...");
    await page.menu("mnuLanguage", "mnuDeutsch");
    assert.equal(await page.hint("tbnQuit"), "Schließen");
    assert.equal(await spoken("tbnQuit"), "Beenden");
    assert.equal(await spoken("tbnOpen"), "Öffnen");
    await page.close();
  });

  it("keeps the window's place and size, and brings one off the page back", async () => {
    const page = await browser.open(pagePath);
    await page.setStorage({ Sprache: "dword:00000001", WindowTop: "dword:00000028",
      WindowLeft: "dword:fffffc7c", WindowHeight: "dword:000001a4", WindowWidth: "dword:00000230" });
    await page.reload();
    const bounds = await page.frameBounds();
    assert.ok(bounds.left >= 0, "the window stands on the page: " + JSON.stringify(bounds));
    assert.equal(bounds.width, 560);
    assert.equal(bounds.height, 420);
    await page.menu("mnuDatei", "mnuQuit");
    // The close stores where the window stood.
    assert.equal(await page.storedValue("WindowLeft"), "dword:" + bounds.left.toString(16).padStart(8, "0"));
    await page.close();
  });

  it("keeps the menu bar and the page tabs whole at its smallest, stored or dragged", async () => {
    // Everything that must stay whole lies inside the client area, and the
    // status bar below the tabs.
    const whole = () => page.page.evaluate(() => {
      const client = document.querySelector("#frmConverter .client").getBoundingClientRect();
      const cut = [];
      for (const element of document.querySelectorAll("#MenuBar1 .menu-button, .tab")) {
        const box = element.getBoundingClientRect();
        if (box.right > client.right + 0.5 || box.bottom > client.bottom + 0.5) cut.push(element.textContent);
      }
      const tabs = document.querySelector(".tabs").getBoundingClientRect();
      const status = document.getElementById("StatusBar1").getBoundingClientRect();
      if (status.top < tabs.bottom - 0.5) cut.push("status bar over the tabs");
      return cut;
    });
    const page = await browser.open(pagePath);
    await page.setStorage({ Sprache: "dword:00000001", WindowTop: "dword:00000028",
      WindowLeft: "dword:00000028", WindowHeight: "dword:0000000a", WindowWidth: "dword:0000000a" });
    await page.reload();
    assert.deepEqual(await whole(), []);
    // The grip dragged far up and left.
    const grip = await page.page.$(".size-grip");
    const box = await grip.boundingBox();
    await page.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.page.mouse.down();
    await page.page.mouse.move(1, 1, { steps: 4 });
    await page.page.mouse.up();
    assert.deepEqual(await whole(), []);
    // No more is kept than that: the frame is far narrower than designed.
    const bounds = await page.frameBounds();
    assert.ok(bounds.width < 300 && bounds.height < 200, JSON.stringify(bounds));
    await page.close();
  });

  it("reports a damaged stored value and repairs it at the close", async () => {
    const page = await browser.open(pagePath);
    await page.setStorage({ Sprache: "sz:abc" });
    const dialog = await page.expectDialog(() => page.reload());
    assert.deepEqual(dialog, { caption: "Quarnel", text: "Ungültiger Datentyp für 'Sprache'", buttons: ["OK"] });
    await page.answer("Enter");
    await page.menu("mnuDatei", "mnuQuit");
    assert.equal(await page.storedValue("Sprache"), "dword:00000001");
    await page.close();
  });
});

describe("information dialog", () => {
  it("shows the program's version and facts, and stays open on Escape", async () => {
    const page = await browser.open(pagePath);
    await page.menu("mnuHelp", "mnuInfo");
    await page.waitForInfo();
    assert.equal(await page.text("lblVersion"), "1.0.1.0");
    assert.match(await page.text("lblMemory"), /^[\d.,  ]+ KB$/u);
    assert.notEqual(await page.text("lblOS"), "Betriebsystem");
    assert.equal(await page.infoTitle("sbtnIntel"), "www.intel.com");
    await page.press("Escape");
    assert.equal(await page.infoShown(), true);
    await page.screenshot(path.join(shots, "page-information.png"));
    await page.clickElement("BitBtnOK");
    await page.waitForInfoGone();
    assert.equal(await page.infoShown(), false);
    await page.close();
  });

  it("speaks English after English was chosen", async () => {
    const page = await browser.open(pagePath);
    await page.menu("mnuLanguage", "mnuEnglish");
    await page.menu("mnuHelp", "mnuInfo");
    await page.waitForInfo();
    assert.equal(await page.tabText("Allgemeines"), "General");
    assert.equal(await page.tabText("Autor"), "The Author");
    assert.equal(await page.text("lblV"), "Version");
    await page.clickElement("BitBtnOK");
    await page.close();
  });
});

describe("keys", () => {
  it("opens a list with Alt and its letter, the first entry highlighted, and moves between lists", async () => {
    const page = await browser.open(pagePath);
    await page.chord("Alt", "s");
    assert.equal(await page.focused(), "mnuDeutsch");
    await page.press("ArrowRight");
    assert.equal(await page.focused(), "mnuInfo");
    await page.press("ArrowRight");
    assert.equal(await page.focused(), "mnuOpen");
    await page.press("Escape");
    assert.equal(await page.focused(), "MenuBar1.0");
    await page.close();
  });

  it("runs Open from Ctrl+O, and Alt alone highlights the menu bar", async () => {
    const page = await browser.open(pagePath);
    await page.chooseFile(() => page.chord("Control", "o"), path.join(examples, "TEST.HEX"));
    await page.waitForTab(0, "INTEL - TEST.HEX");
    await page.press("Alt");
    assert.equal(await page.focused(), "MenuBar1.0");
    await page.close();
  });
});

describe("keys of lists and pages", () => {
  it("moves to the next entry of a repeated letter and waits, and runs an entry of a unique one", async () => {
    const page = await browser.open(pagePath);
    // By keys alone: a list that opens under the mouse pointer would take
    // the highlight from the keyboard.
    await page.chord("Alt", "s");
    await page.press("h");
    assert.deepEqual(await page.menuBar(), ["&File", "&Language", "&Help"]);
    // "&Open" and "C&onvert" share their letter.
    await page.chord("Alt", "f");
    assert.equal(await page.focused(), "mnuOpen");
    await page.press("o");
    assert.equal(await page.focused(), "mnuConvert");
    await page.press("o");
    assert.equal(await page.focused(), "mnuOpen");
    await page.press("Escape");
    await page.chord("Alt", "l");
    await page.press("e");
    assert.deepEqual(await page.menuBar(), ["&Datei", "&Sprache", "&Hilfe"]);
    await page.close();
  });

  it("toggles the menu bar with F10, and turns the page with Ctrl+Tab and Ctrl+Shift+Tab", async () => {
    const page = await browser.open(pagePath);
    const shown = () => page.page.evaluate(() => (document.getElementById("TabSheet2").hidden ? 0 : 1));
    await page.press("F10");
    assert.equal(await page.focused(), "MenuBar1.0");
    await page.press("F10");
    assert.notEqual(await page.focused(), "MenuBar1.0");
    await page.press("Alt");
    assert.equal(await page.focused(), "MenuBar1.0");
    await page.press("Alt");
    assert.notEqual(await page.focused(), "MenuBar1.0");
    await page.chord("Control", "Tab");
    assert.equal(await shown(), 1);
    await page.page.keyboard.down("Control");
    await page.chord("Shift", "Tab");
    await page.page.keyboard.up("Control");
    assert.equal(await shown(), 0);
    await page.close();
  });

  it("reaches the information dialog's pages by keyboard", async () => {
    const page = await browser.open(pagePath);
    await page.menu("mnuHelp", "mnuInfo");
    await page.waitForInfo();
    const author = () => page.page.evaluate(() => !document.getElementById("Autor").hidden);
    // The shown page's tab is in the dialog's tab order.
    const reached = [];
    for (let step = 0; step < 8 && (await page.focused()) !== "Allgemeines.tab"; ++step) {
      await page.press("Tab");
      reached.push(await page.focused());
    }
    assert.equal(await page.focused(), "Allgemeines.tab", reached.join(", "));
    await page.press("ArrowRight");
    assert.equal(await page.focused(), "Autor.tab");
    assert.equal(await author(), true);
    await page.press("ArrowLeft");
    assert.equal(await author(), false);
    await page.clickElement("BitBtnOK");
    await page.waitForInfoGone();
    await page.menu("mnuHelp", "mnuInfo");
    await page.waitForInfo();
    await page.chord("Control", "Tab");
    assert.equal(await author(), true);
    assert.equal(await page.focused(), "Autor.tab");
    await page.clickElement("BitBtnOK");
    await page.waitForInfoGone();
    await page.close();
  });
});

describe("big files", () => {
  it("converts 50 MB with progress while the page goes on drawing", async () => {
    const record = ":10000000" + "00112233445566778899AABBCCDDEEFF" + "78\r\n";
    const count = Math.ceil((50 << 20) / record.length);
    const big = workFile("big.hex", record.repeat(count) + ":00000001FF\r\n");
    const page = await browser.open(pagePath);
    await page.watchFrames();
    await page.openFile(big);
    await page.tool("tbnConvert");
    await page.waitForTab(1, "VEROVEV - VEROVEV.HEX", 120000);
    const watched = await page.watchedFrames();
    assert.ok(watched.statuses.some((text) => /^Konvertieren … \d+ %$/.test(text)),
      "the status bar told how far it had come: " + JSON.stringify(watched.statuses.slice(0, 5)));
    assert.ok(watched.frames > 10, "the page drew while it worked: " + watched.frames + " frames");
    assert.equal(await page.paneLines(1), count);
    // Only the lines in view are in the page.
    assert.ok(await page.lineElements(1) < 200);
    // The lines scroll over a scaled height; at its end the last line is in
    // full view.
    await page.scrollPane(1, 0, "end");
    assert.ok(await page.lastLineInView(1), "the last line lies within the pane");
    await page.screenshot(path.join(shots, "page-converted.png"));
    const file = await page.download(() => page.tool("tbnSave"), 120000);
    assert.deepEqual(fs.readFileSync(file), commandOutput(big, "verovev"));
    await page.close();
  });
});

describe("long work", () => {
  // Starts Convert and holds it at its first pause, where the page takes
  // the user's events, until the test lets it go on.
  async function startConvert(page) {
    await page.openFile(workFile("long-work.hex", ":0400100001020304E2\r\n:00000001FF\r\n"));
    await page.page.evaluate(() => {
      const goOn = QuarnelPage.yieldToPage;
      const held = new Promise((release) => { window.__releaseWork = release; });
      let first = true;
      QuarnelPage.yieldToPage = async () => {
        if (first) { first = false; window.__workHeld = true; await held; }
        return goOn();
      };
    });
    await page.page.click("#tbnConvert");
    await page.page.waitForFunction(() => window.__workHeld);
  }
  async function endWork(page) {
    await page.page.evaluate(() => window.__releaseWork());
    await page.idle();
  }

  it("holds a choice made in a menu list while it converts and runs it once the work has ended", async () => {
    const page = await browser.open(pagePath);
    await startConvert(page);
    await page.page.click("#MenuBar1 .menu-button:nth-child(2)");
    await page.page.waitForSelector("#mnuLanguage:not([hidden])");
    await page.page.click("#mnuEnglish");
    assert.deepEqual(await page.menuBar(), ["&Datei", "&Sprache", "&Hilfe"]);
    await endWork(page);
    assert.deepEqual(await page.menuBar(), ["&File", "&Language", "&Help"]);
    assert.equal(await page.checked("mnuEnglish"), true);
    assert.equal(await page.paneLines(1), 1);
    await page.close();
  });

  it("closes once the work has ended when the close box is clicked meanwhile", async () => {
    const page = await browser.open(pagePath);
    await startConvert(page);
    await page.page.click("#frmConverter .title-button.close");
    assert.equal(await page.page.$eval("#ended", (ended) => ended.hidden), true);
    await endWork(page);
    assert.equal(await page.page.$eval("#ended", (ended) => ended.hidden), false);
    await page.close();
  });
});

describe("long lines", () => {
  // A line of `size` characters after its ":", in pieces of 16 that each
  // begin with "#" and the column they begin at, so that what the pane
  // shows tells where in the line it stands; its last characters are
  // `tail`.
  function longLine(size, tail) {
    const pieces = [":"];
    for (let at = 1; at + 16 <= size; at += 16) pieces.push("#" + at.toString(16).toUpperCase().padStart(8, "0") + "-------");
    pieces.push(tail);
    return pieces.join("");
  }

  // A line of 1 MB scrolls over its own width; one of 20 MB, wider than a
  // browser draws, over a scaled width.
  for (const megabytes of [1, 20]) {
    it(`opens a line of ${megabytes} MB, draws only its columns in view and scrolls across the whole of it`, async () => {
      const tail = "=the line ends here";
      const line = longLine(megabytes << 20, tail);
      const file = workFile("long.hex", ":0300300002337A1E\r\n" + line + "\r\n:00000001FF\r\n");
      const page = await browser.open(pagePath);
      await page.openFile(file);
      assert.equal(await page.paneLines(0), 3);
      const start = await page.shownLines(0);
      assert.equal(start[0], ":0300300002337A1E");
      assert.match(start[1], /^:#00000001-------#00000011/);
      assert.equal(start[2], ":00000001FF");
      // The page holds a few views' worth of the line, never the line.
      assert.ok(await page.drawnCharacters(0) < 5000, "drawn: " + await page.drawnCharacters(0));

      await page.scrollPane(0, "middle");
      const middle = (await page.shownLines(0))[1];
      const piece = /#([0-9A-F]{8})/.exec(middle);
      assert.ok(piece, "the middle of the line shows: " + middle.slice(0, 40));
      const column = parseInt(piece[1], 16) - piece.index;
      assert.ok(Math.abs(column - line.length / 2) < line.length / 100, `column ${column} of ${line.length}`);
      assert.ok(await page.drawnCharacters(0) < 5000);
      await page.screenshot(path.join(shots, `page-long-line-${megabytes}mb-middle.png`));

      await page.scrollPane(0, "end");
      const end = await page.shownLines(0);
      assert.ok(end[1].endsWith(tail), "the end of the line shows: " + end[1].slice(-40));
      assert.deepEqual([end[0], end[2]], ["", ""]);
      assert.ok(await page.drawnCharacters(0) < 5000);
      await page.screenshot(path.join(shots, `page-long-line-${megabytes}mb-end.png`));

      // The page still answers.
      assert.equal(await page.paneLines(0), 3);
      await page.close();
    });
  }

  it("keeps a line wider than the view but of a record's size whole, so that selecting it copies all of it", async () => {
    const line = longLine(3000, "=end");
    const file = workFile("wide.hex", line + "\r\n:00000001FF\r\n");
    const page = await browser.open(pagePath);
    await page.openFile(file);
    const selected = await page.page.$eval("#RichEdit1", (pane) => {
      const range = document.createRange();
      range.selectNodeContents(pane.querySelector(".pane-line"));
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      return selection.toString();
    });
    assert.equal(selected, line);
    await page.close();
  });
});
