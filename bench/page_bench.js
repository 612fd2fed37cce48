// Drives the web page in the machine's chromium through Open, Convert and
// Save of a big Intel HEX file, as a user does (the file chooser, a
// download), and prints the time of each step and the memory the page holds
// against the texts it holds.
//   node bench/page_bench.js PAGE FILE.hex
"use strict";

const path = require("node:path");
const fs = require("node:fs");
const { Browser } = require(path.join(__dirname, "..", "tests", "web_page", "page_driver"));

async function main() {
  const [pagePath, source] = process.argv.slice(2);
  if (!pagePath || !source) {
    console.error("usage: node bench/page_bench.js PAGE FILE.hex");
    process.exit(2);
  }
  const browser = await Browser.launch();
  const page = await browser.open(pagePath);
  const times = {};
  let started = Date.now();
  await page.openFile(path.resolve(source));
  times.open = (Date.now() - started) / 1000;
  started = Date.now();
  await page.tool("tbnConvert");
  await page.waitForTab(1, "VEROVEV - VEROVEV.HEX", 600000);
  times.convert = (Date.now() - started) / 1000;
  started = Date.now();
  const saved = await page.download(() => page.tool("tbnSave"), 600000);
  times.save = (Date.now() - started) / 1000;
  const memory = await page.page.evaluate(() => QuarnelPage.memoryInUse());
  const metrics = await page.page.metrics();
  const held = memory.texts;
  const used = memory.module + metrics.JSHeapUsedSize;
  const lines = await page.paneLines(0);
  console.log("| step | seconds |\n|---|---|");
  console.log(`| open (${lines} lines) | ${times.open.toFixed(2)} |`);
  console.log(`| convert | ${times.convert.toFixed(2)} |`);
  console.log(`| save (${(fs.statSync(saved).size / 1e6).toFixed(0)} MB) | ${times.save.toFixed(2)} |`);
  console.log(`| open + convert + save | ${(times.open + times.convert + times.save).toFixed(2)} |`);
  console.log(`memory: module ${(memory.module / 1048576).toFixed(0)} MiB, script heap ` +
    `${(metrics.JSHeapUsedSize / 1048576).toFixed(0)} MiB, holding ${(held / 1048576).toFixed(0)} MiB ` +
    `of text (${(used / held).toFixed(2)} times the texts)`);
  await page.close();
  await browser.close();
}

main().catch((failure) => { console.error(failure); process.exit(1); });
