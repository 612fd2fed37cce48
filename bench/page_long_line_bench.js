// Opens a file of one very long line in the web page in the machine's
// chromium, as a user does (the file chooser), scrolls the pane to the
// line's middle and to its end, and prints the time of each step, how many
// characters the pane's lines hold, and the memory the page holds. The line
// is SIZE_MB megabytes (200 unless told) of record characters after a ":".
//   node bench/page_long_line_bench.js PAGE [SIZE_MB]
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { Browser } = require(path.join(__dirname, "..", "tests", "web_page", "page_driver"));

// The line, written a piece at a time: ":" and 16 bytes of record digits
// over and over, a tail that tells its end, and a line end.
function writeLine(file, size) {
  const tail = "=the line ends here\r\n";
  const block = Buffer.from("0123456789ABCDEF".repeat(1 << 16));
  const fd = fs.openSync(file, "w");
  try {
    fs.writeSync(fd, ":");
    let left = size - 1 - tail.length;
    while (left > 0) {
      const piece = Math.min(left, block.length);
      fs.writeSync(fd, block, 0, piece);
      left -= piece;
    }
    fs.writeSync(fd, tail);
  } finally {
    fs.closeSync(fd);
  }
  return tail.trim();
}

async function timed(step) {
  const started = process.hrtime.bigint();
  await step();
  return Number(process.hrtime.bigint() - started) / 1e9;
}

async function main() {
  const [pagePath, sizeArgument] = process.argv.slice(2);
  if (!pagePath) {
    console.error("usage: node bench/page_long_line_bench.js PAGE [SIZE_MB]");
    process.exit(2);
  }
  const size = Math.round(Number(sizeArgument || 200) * 1e6);
  const work = fs.mkdtempSync(path.join(process.env.QUARNEL_BENCH_DIR || os.tmpdir(), "quarnel-long-line-"));
  const file = path.join(work, "long.hex");
  const browser = await Browser.launch();
  try {
    const tail = writeLine(file, size);
    const page = await browser.open(pagePath);
    const times = {};
    times.open = await timed(() => page.openFile(file));
    times.middle = await timed(() => page.scrollPane(0, "middle"));
    times.end = await timed(() => page.scrollPane(0, "end"));
    const shown = (await page.shownLines(0))[0] || "";
    const drawn = await page.drawnCharacters(0);
    const memory = await page.page.evaluate(() => QuarnelPage.memoryInUse());
    const metrics = await page.page.metrics();
    console.log(`| step (one line of ${(size / 1e6).toFixed(0)} MB) | seconds |\n|---|---|`);
    console.log(`| open | ${times.open.toFixed(2)} |`);
    console.log(`| scroll to the middle and draw | ${times.middle.toFixed(3)} |`);
    console.log(`| scroll to the end and draw | ${times.end.toFixed(3)} |`);
    console.log(`the end shows its last characters: ${shown.endsWith(tail) ? "yes" : "no"} ` +
      `(${JSON.stringify(shown.slice(-24))}); characters drawn: ${drawn}`);
    console.log(`memory: module ${(memory.module / 1048576).toFixed(0)} MiB, script heap ` +
      `${(metrics.JSHeapUsedSize / 1048576).toFixed(0)} MiB, holding ${(memory.texts / 1048576).toFixed(0)} MiB of text`);
    await page.close();
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((failure) => { console.error(failure); process.exit(1); });
