// Long work: the busy pointer, and the moments the logic gives the page to
// draw between two steps.

function setBusy(busy) { document.body.classList.toggle("busy", busy); }
// Lets the page draw and take its events: a task of its own, without the
// least delay a timer has.
const channel = new MessageChannel();
const waiting = [];
channel.port1.onmessage = () => { const resume = waiting.shift(); if (resume) resume(); };
function yieldToPage() {
  return new Promise((resume) => { waiting.push(resume); channel.port2.postMessage(0); });
}
