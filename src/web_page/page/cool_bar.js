// The cool bar: the band along the window's top that holds the menu bar
// and the tool bar, each on a row of its own.

function buildCoolBar(entry, parent) {
  const bar = make("div", "cool-bar", parent);
  bar.id = entry.name;
  bar.style.height = int(entry, "height") + "px";
  elements[entry.name] = bar;
}

// A band of the cool bar, the menu bar or the tool bar: a row of its own
// with the class `kind` and the role screen readers know it by.
function buildBand(entry, parent, kind, role) {
  const bar = make("div", kind + " band", parent);
  bar.id = entry.name;
  bar.setAttribute("role", role);
  placeIn(bar, entry, false);
  elements[entry.name] = bar;
}
