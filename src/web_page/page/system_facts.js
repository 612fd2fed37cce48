// What the information dialog tells of the system, as much as a page may
// learn, and the links it starts.

async function systemFacts() {
  const agent = navigator.userAgentData;
  let system = "";
  let version = "";
  let browser = "";
  const windows = /Windows NT (\d+)\.(\d+)/.exec(navigator.userAgent);
  if (agent) {
    system = agent.platform;
    try {
      const facts = await agent.getHighEntropyValues(["platformVersion", "fullVersionList"]);
      if (!windows) version = facts.platformVersion || "";
      const brand = (facts.fullVersionList || []).find((b) => !/Not.A.Brand/i.test(b.brand));
      if (brand) browser = brand.brand + " " + brand.version;
    } catch (failure) {
      // The browser keeps them to itself.
    }
  }
  if (windows) { system = "Windows"; version = windows[1] + "." + windows[2] + ".0"; }
  if (!system) system = navigator.platform || "";
  if (!browser) browser = navigator.userAgent;
  return system + "\t" + version + "\t" + browser;
}
function memoryFacts() {
  // What a page may learn: the machine's memory, coarsely, and the room
  // its own memory may still grow into; nothing of paging.
  const total = navigator.deviceMemory ? navigator.deviceMemory * 1024 * 1024 * 1024 : 0;
  const available = Math.max(0, 4 * 1024 * 1024 * 1024 - M.HEAPU8.length);
  return total + "\t" + available;
}
function thousandsSeparator() {
  const group = new Intl.NumberFormat(navigator.language).formatToParts(1234567).find((part) => part.type === "group");
  return group ? group.value : ".";
}
function launch(target) {
  // The system's information tool is no page's to start.
  if (!/^(https?|mailto):/i.test(target)) return 2;
  if (/^mailto:/i.test(target)) {
    const link = document.createElement("a");
    link.href = target;
    link.click();
    return 42;
  }
  const opened = window.open(target, "_blank");
  if (!opened) return 31;
  opened.opener = null;
  return 42;
}
