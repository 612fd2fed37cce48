"""What a screen reader hears of the window, through AT-SPI.

screen_reader.py: run by screen_reader.sh beside a running window. Listens
for text and name changes, walks the window's tree and checks the names in
German; converts through the button's action and hears the lines come into
the target pane, meets the question before a file is replaced as an alert,
hears both panes emptied by Close and a file opened, each change with its
real length; then switches to English through the menu and checks that the
names followed and that the listener heard of them, menu entries included. Buttons are pressed through their actions, as a
screen reader user does: keys sent to a menu bar on a busy machine may reach
it before its list takes them.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

GERMAN_BUTTONS = {"Öffnen", "Speichern", "Speichern unter...", "Schließen",
                  "INTEL -> VEROVEV", "Konvertieren", "Beenden"}
ENGLISH_BUTTONS = {"Open", "Save", "Save As...", "Close", "INTEL -> VEROVEV",
                   "Convert", "Exit"}
GERMAN_BAR = {"Datei", "Sprache", "Hilfe"}
ENGLISH_BAR = {"File", "Language", "Help"}
PANES = {"INTEL", "VEROVEV"}
# Menu entries whose names the switch changes; they are heard of although
# their lists are closed.
ENGLISH_ENTRIES = {"Open", "Close", "Exit", "English", "German"}


def fail(message):
    print("screen reader: " + message, file=sys.stderr)
    sys.exit(1)


def pump(seconds):
    """Runs the event loop for a while, so that events are heard."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        context.iteration(False)
        time.sleep(0.01)


def wait_until(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        pump(0.1)
    return None


def wait_for(condition, seconds, what):
    result = wait_until(condition, seconds)
    if not result:
        fail("waited in vain for " + what)
    return result


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "Quarnel":
            return app
    return None


def nodes():
    """Every node of the window's tree, in tree order: role, name, node."""
    found = []

    def visit(node):
        try:
            found.append((node.getRoleName(), node.name, node))
            for index in range(node.childCount):
                child = node.getChildAtIndex(index)
                if child is not None:
                    visit(child)
        except Exception:  # a node that went away while visited
            pass
    current = application()
    if current:
        visit(current)
    return found


def names(role):
    return {name for kind, name, _ in nodes() if kind == role}


def check(kind, wanted, role):
    seen = names(role)
    if not wanted <= seen:
        fail("%s: missing %s among %s" % (kind, sorted(wanted - seen), sorted(seen)))


changes = []
heard = set()


def on_text(event):
    try:
        changes.append((event.type, event.source.name, event.any_data, event.detail2))
    except Exception:
        pass


focused = []


def on_focus(event):
    try:
        focused.append((event.source.getRoleName(), event.source.name))
    except Exception:
        pass


def on_name(event):
    try:
        heard.add(event.source.name)
    except Exception:
        pass


wait_for(application, 30, "the window on the accessibility bus")
wait_for(lambda: GERMAN_BUTTONS <= names("push button"), 30, "the German button names")
# The window learns of listeners by a signal, once it is on the bus: one
# registered while it starts may be missed. Now it is up, and listens.
pyatspi.Registry.registerEventListener(on_text, "object:text-changed")
pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
pyatspi.Registry.registerEventListener(on_focus, "focus:")
# No event tells that the window has heard of the listeners (the bus's
# signal reaches it on its own time): it is given a second for it.
pump(1.0)
check("buttons", GERMAN_BUTTONS | GERMAN_BAR, "push button")
everything = [(kind, name) for kind, name, _ in nodes()]
if any("\t" in name or "&" in name for _, name in everything):
    fail("a name carries a tab or an access mark: %s" % [n for _, n in everything if "\t" in n or "&" in n])
panes = {name for kind, name in everything if kind in ("text", "editbar", "entry")}
if not PANES <= panes:
    fail("panes: %s" % sorted(panes))

window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quarnel$"],
                        check=True, capture_output=True, text=True).stdout.split()[0]
subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)


def shown_windows():
    return len(subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", sys.argv[1]],
                              capture_output=True, text=True).stdout.split())


def list_drops(seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if shown_windows() > before:
            return True
        pump(0.05)
    return False


def act(role, name):
    """Does the first action of a node, as a screen reader user does."""
    for node_role, node_name, node in nodes():
        if node_role == role and node_name == name:
            node.queryAction().doAction(0)
            return
    fail("no %s named %s" % (role, name))


def press(name, done, what):
    """Presses a button and waits until what it does is done."""
    act("push button", name)
    wait_for(done, 20, what)


def pane_length(pane):
    for role, name, node in nodes():
        try:
            if name == pane and role in ("text", "editbar", "entry"):
                return node.queryText().characterCount
        except Exception:  # a node that went away while read
            pass
    return 0


def told(kind, pane, length):
    """Whether a change of that kind and real length was heard of the pane."""
    return any(change.endswith(kind) and name == pane and size == length
               for change, name, _, size in changes)


def pane_text(pane):
    """The first characters of a pane, as a screen reader reads them."""
    found = []
    for role, name, node in nodes():
        try:
            if name == pane and role in ("text", "editbar", "entry"):
                text = node.queryText()
                found.append(text.getText(0, min(text.characterCount, 64)))
        except Exception:  # a node that went away while read
            pass
    return "".join(found)


def inserted_into(pane, start):
    return any(kind.endswith("insert") and name == pane and str(text).startswith(start)
               for kind, name, text, _ in changes)


# Alt alone highlights the first button of the menu bar, and a screen
# reader hears of it as of a focus; Escape ends it.
subprocess.run(["xdotool", "key", "alt"], check=True)
wait_for(lambda: ("push button", "Datei") in focused, 10,
         "the highlighted menu button told (heard: %s)" % focused)
subprocess.run(["xdotool", "key", "Escape"], check=True)

# The panes tell what they gain and lose: Convert fills the target pane,
# Close empties both; and a question comes as an alert.
press("Konvertieren", lambda: pane_text("VEROVEV"), "the converted lines in the target pane")
wait_for(lambda: inserted_into("VEROVEV", "10 0100:"), 10,
         "the converted lines told (heard: %s)" % [c[:2] for c in changes])
lengths = {pane: pane_length(pane) for pane in PANES}
if min(lengths.values()) <= 4096:
    fail("the panes hold too little to show the length told: %s" % lengths)


def alerts():
    return [name for kind, name, _ in nodes() if kind == "alert"]



subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
subprocess.run(["xdotool", "key", "ctrl+s"], check=True)       # saves VEROVEV.HEX
subprocess.run(["xdotool", "key", "ctrl+s"], check=True)       # asks before replacing it
wait_for(alerts, 10, "the question to come as an alert")
subprocess.run(["xdotool", "key", "n"], check=True)            # &Nein
wait_for(lambda: not alerts(), 10, "the question to go")
press("Schließen", lambda: not pane_text("INTEL") and not pane_text("VEROVEV"),
      "both panes emptied")
wait_for(lambda: all(told("delete", pane, lengths[pane]) for pane in PANES), 10,
         "both panes emptied told with their lengths %s (heard: %s)"
         % (lengths, [(c[0], c[1], c[3]) for c in changes]))

# Open tells what came into the source pane, all of it. (Its button's
# action would wait for the dialog to close: the keys open it.)
before = shown_windows()
subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
subprocess.run(["xdotool", "key", "ctrl+o"], check=True)
wait_for(lambda: shown_windows() > before, 20, "the open dialog")


def name_field():
    """The dialog's focused text field, once it takes keys."""
    for role, name, node in nodes():
        try:
            if (role in ("text", "entry") and name not in PANES
                    and node.getState().contains(pyatspi.STATE_FOCUSED)):
                return node
        except Exception:  # a node that went away while read
            pass
    return None


def field_text(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


# A busy machine maps the dialog before its field takes keys: the name
# is typed once the field has the focus, and again if keys went astray.
for attempt in range(3):
    field = wait_for(name_field, 20, "the dialog's name field to take keys")
    subprocess.run(["xdotool", "key", "ctrl+a"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "20", sys.argv[2]], check=True)
    if wait_until(lambda: field_text(field) == sys.argv[2], 5):
        break
else:
    fail("the name typed did not reach the dialog's field")
subprocess.run(["xdotool", "key", "Return"], check=True)
wait_for(lambda: pane_text("INTEL").startswith(":10"), 20, "the file opened")
wait_for(lambda: told("insert", "INTEL", lengths["INTEL"]), 10,
         "the opened text told with its length %d (heard: %s)"
         % (lengths["INTEL"], [(c[0], c[1], c[3]) for c in changes]))

heard.clear()
# Sprache drops its list through its action; Englisc&h is chosen by its
# letter, as the list's entries are not in the tree while it is shown. A
# list that closed before the letter came is dropped again.
before = shown_windows()
for attempt in range(4):
    if shown_windows() <= before:
        act("push button", "Sprache")
        list_drops(5)
    subprocess.run(["xdotool", "key", "h"], check=True)
    if wait_until(lambda: ENGLISH_BUTTONS <= names("push button"), 10):
        break
else:
    fail("waited in vain for the English button names")
check("buttons", ENGLISH_BUTTONS | ENGLISH_BAR, "push button")
wait_for(lambda: ENGLISH_ENTRIES <= heard, 10,
         "name changes of the menu entries (heard: %s)" % sorted(heard))

subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
subprocess.run(["xdotool", "key", "ctrl+q"], check=True)
wait_for(lambda: subprocess.run(["kill", "-0", sys.argv[1]], capture_output=True).returncode != 0,
         10, "the window to close")
print("the screen reader heard every name, in German and after the switch in English, "
      "what the panes gained and lost with its length, and the question as an alert")
