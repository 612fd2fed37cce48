"""Every licensed component linked into the Windows programs has its notice.

check_windows_notices.py NOTICES MAP...: reads each program's link map (the
linker's -Map output), finds every object it took from the toolchain's
libraries, tells by the object's debugging data which source file it was
built from, and looks that file up in the copyright file of Debian's
MinGW-w64 package (machine-readable, DEP-5): its copyright holders and its
licence's text must stand in NOTICES, the THIRD-PARTY.txt of the zip. The
GCC runtime (libstdc++, libgcc) must be named with its exception, and
winpthreads with its own notices. An object nothing accounts for fails the
check, so that a new function of the runtime cannot slip in unnoticed.
"""
import fnmatch
import os
import re
import subprocess
import sys
import tempfile

MINGW_COPYRIGHT = "/usr/share/doc/mingw-w64-x86-64-dev/copyright"
OBJDUMP = "x86_64-w64-mingw32-objdump"
AR = "x86_64-w64-mingw32-ar"
# Where the toolchain keeps each kind of library.
MINGW_LIBRARIES = "/usr/x86_64-w64-mingw32/lib/"
GCC_LIBRARIES = "/usr/lib/gcc/x86_64-w64-mingw32/"


def words(text):
    """Text compared by its words alone: line breaks, indents and DEP-5's
    paragraph dots do not count."""
    return " ".join(w for w in text.split() if w != ".")


def read_copyright(path):
    """The DEP-5 stanzas: (patterns, holders, licence name) in file order,
    and each licence's text by name."""
    stanzas, texts = [], {}
    with open(path, encoding="utf-8") as f:
        blocks = f.read().split("\n\n")
    for block in blocks:
        fields, current = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and current:
                fields[current].append(line)
            elif ":" in line:
                current, value = line.split(":", 1)
                fields[current] = [value]
        licence = fields.get("License")
        if not licence:
            continue
        name = licence[0].strip()
        text = "\n".join(licence[1:])
        if text.strip():
            texts.setdefault(name, text)
        if "Files" in fields:
            patterns = " ".join(fields["Files"]).split()
            holders = [re.sub(r"^[\d\s,-]+", "", h.strip()) for h in fields.get("Copyright", [])]
            stanzas.append((patterns, [h for h in holders if h], name))
    return stanzas, texts


def stanza_for(source, stanzas):
    """The last stanza whose pattern matches, as DEP-5 has it ('*' crosses
    folders)."""
    found = None
    for stanza in stanzas:
        if any(fnmatch.fnmatchcase(source, pattern) for pattern in stanza[0]):
            found = stanza
    return found


def linked_objects(map_path):
    """(archive, member) for every archive member the link took, and
    (object, None) for every object file it loaded from the toolchain."""
    objects = set()
    with open(map_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for match in re.finditer(r"^(\S+\.a)\(([^()\s]+)\)$", text, re.M):
        objects.add((os.path.normpath(match.group(1)), match.group(2)))
    for match in re.finditer(r"^LOAD (\S+\.o)$", text, re.M):
        objects.add((os.path.normpath(match.group(1)), None))
    return objects


def sources_by_object(archive, members, scratch):
    """The source files each object was compiled from, as its debugging
    data names them, relative to the MinGW-w64 source tree: one run of
    objdump for all the members taken from one archive."""
    if members == [None]:
        paths = {archive: None}
    else:
        folder = tempfile.mkdtemp(dir=scratch)
        subprocess.run([AR, "x", "--output", folder, archive] + members, check=True)
        paths = {os.path.join(folder, member): member for member in members}
    dump = subprocess.run([OBJDUMP, "--dwarf=info"] + sorted(paths), capture_output=True,
                          text=True, check=True).stdout
    found = {member: [] for member in paths.values()}
    current = None
    for line in dump.splitlines():
        header = re.match(r"^(\S.*):\s+file format ", line)
        if header:
            current = paths.get(header.group(1))
            continue
        name = re.search(r"DW_AT_name\s*:(?:\s*\(indirect[^)]*\):)?\s*(\S+\.(?:c|cc|cpp|S|s))$",
                         line)
        if name:
            source = name.group(1)
            at = source.find("mingw-w64-")
            found[current].append(source[at:] if at >= 0 else source)
    return found


def main():
    notices_path, maps = sys.argv[1], sys.argv[2:]
    with open(notices_path, encoding="utf-8") as f:
        notices = words(f.read())
    stanzas, texts = read_copyright(MINGW_COPYRIGHT)
    needed = {}    # licence name -> (holders, what needs it)
    unknown = []
    taken = {}    # archive -> members (None for an object file)
    for map_path in maps:
        for archive, member in linked_objects(map_path):
            taken.setdefault(archive, set()).add(member)
    with tempfile.TemporaryDirectory() as scratch:
        for archive, members in sorted(taken.items()):
            name = os.path.basename(archive)
            if archive.startswith(GCC_LIBRARIES):
                needed.setdefault("GCC", (set(), name))
                continue
            if not archive.startswith(MINGW_LIBRARIES):
                continue    # our own code
            found = sources_by_object(archive, sorted(members, key=str), scratch)
            for member, sources in sorted(found.items(), key=str):
                what = "%s(%s)" % (name, member) if member else name
                if not sources:
                    # An import library's stub, made from the project's
                    # lists of a DLL's functions: the project's own licence.
                    sources = ["mingw-w64-crt/lib-common/%s.def" % name]
                for source in sources:
                    stanza = stanza_for(source, stanzas)
                    if stanza is None:
                        unknown.append("%s from %s" % (what, source))
                        continue
                    holders, _ = needed.setdefault(stanza[2], (set(), what))
                    holders.update(stanza[1])
    missing = []
    for licence, (holders, what) in sorted(needed.items()):
        if licence == "GCC":
            if words("GCC Runtime Library Exception") not in notices:
                missing.append("the GCC runtime's exception (for %s)" % what)
            continue
        if licence != "public-domain":
            text = texts.get(licence)
            if text is None or words(text) not in notices:
                missing.append("the text of %s (for %s)" % (licence, what))
        for holder in holders:
            if holder != "public-domain" and words(holder) not in notices:
                missing.append("the copyright of %s (%s, for %s)" % (holder, licence, what))
    for line in unknown + missing:
        print("THIRD-PARTY.txt lacks a notice: " + line, file=sys.stderr)
    if unknown or missing:
        return 1
    print("THIRD-PARTY.txt carries the notices of %s" % ", ".join(sorted(needed)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
