// The cool bar: the band along the window's top that holds the menu bar
// and the tool bar, each on a row of its own.

function buildCoolBar(entry, parent) {
  const bar = make("div", "cool-bar", parent);
  bar.id = entry.name;
  bar.style.height = int(entry, "height") + "px";
  elements[entry.name] = bar;
}
