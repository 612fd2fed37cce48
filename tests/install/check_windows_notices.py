"""Every licensed component linked into the Windows programs has its notice.

check_windows_notices.py NOTICES MAP...: reads each program's link map (the
linker's -Map output) and finds every library and object it took from the
toolchain. NOTICES, the THIRD-PARTY.txt of the zip, is a list of notices
(each a paragraph opening with "- "); every library linked in must be named
by one, and that notice must carry what its licence asks:

- the GCC folder's libraries each by its own name (libstdc++, libgcc, whose
  crtbegin.o and crtend.o are, and so on) with the licence the check knows
  for it: the GCC Runtime Library Exception for the runtime, the GNU LGPL
  for libquadmath; a library of that folder the check does not know fails;
- winpthreads (libpthread.a) and the rest of the MinGW-w64 runtime by those
  names, with the copyright holders and licence texts that the copyright
  file of Debian's MinGW-w64 package (machine-readable, DEP-5) gives for
  the source files each object was built from, as its debugging data names
  them. An object nothing accounts for fails the check, so that a new
  function of the runtime cannot slip in unnoticed.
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
# The libraries of GCC's folder: the name a notice must give each, and the
# words of its licence the notice must carry. GCC's start and end objects
# are part of libgcc; libsupc++ and libstdc++fs are parts of libstdc++.
EXCEPTION = "GCC Runtime Library Exception"
GCC_RUNTIME = {
    "libstdc++.a": ("libstdc++", EXCEPTION),
    "libsupc++.a": ("libstdc++", EXCEPTION),
    "libstdc++fs.a": ("libstdc++", EXCEPTION),
    "libgcc.a": ("libgcc", EXCEPTION),
    "libgcc_eh.a": ("libgcc", EXCEPTION),
    "crtbegin.o": ("libgcc", EXCEPTION),
    "crtend.o": ("libgcc", EXCEPTION),
    "crtfastmath.o": ("libgcc", EXCEPTION),
    "libatomic.a": ("libatomic", EXCEPTION),
    "libssp.a": ("libssp", EXCEPTION),
    "libssp_nonshared.a": ("libssp", EXCEPTION),
    "libgomp.a": ("libgomp", EXCEPTION),
    "libquadmath.a": ("libquadmath", "GNU Lesser General Public License"),
}
# The MinGW-w64 runtime's parts, by the name their notice gives them.
WINPTHREADS = "winpthreads"
MINGW_RUNTIME = "MinGW-w64 runtime"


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


def notice_paragraphs(text):
    """The notices of NOTICES, each from its "- " line to the next, in the
    words() form."""
    return [words(part) for part in re.split(r"^- ", text, flags=re.M)[1:]]


def notice_naming(name, notices):
    """The notice that names a library, or None."""
    return next((notice for notice in notices if words(name) in notice), None)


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
        notices = notice_paragraphs(f.read())
    stanzas, texts = read_copyright(MINGW_COPYRIGHT)
    needed = {}    # (library, licence name) -> (holders, what needs it)
    unknown = []
    gcc = {}    # library -> (licence words, what needs it)
    taken = {}    # archive -> members (None for an object file)
    for map_path in maps:
        for archive, member in linked_objects(map_path):
            taken.setdefault(archive, set()).add(member)
    with tempfile.TemporaryDirectory() as scratch:
        for archive, members in sorted(taken.items()):
            name = os.path.basename(archive)
            if archive.startswith(GCC_LIBRARIES):
                if name not in GCC_RUNTIME:
                    unknown.append("%s, a library of GCC's whose licence this check does not know"
                                   % name)
                    continue
                library, licence = GCC_RUNTIME[name]
                gcc.setdefault(library, (licence, name))
                continue
            if not archive.startswith(MINGW_LIBRARIES):
                continue    # our own code
            library = WINPTHREADS if name == "libpthread.a" else MINGW_RUNTIME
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
                    holders, _ = needed.setdefault((library, stanza[2]), (set(), what))
                    holders.update(stanza[1])
    missing = []
    for library, (licence, what) in sorted(gcc.items()):
        notice = notice_naming(library, notices)
        if notice is None:
            missing.append("one that names %s (for %s)" % (library, what))
        elif words(licence) not in notice:
            missing.append("the %s in the notice of %s (for %s)" % (licence, library, what))
    for (library, licence), (holders, what) in sorted(needed.items()):
        notice = notice_naming(library, notices)
        if notice is None:
            missing.append("one that names %s (for %s)" % (library, what))
            continue
        if licence != "public-domain":
            text = texts.get(licence)
            if text is None or words(text) not in notice:
                missing.append("the text of %s in the notice of %s (for %s)"
                               % (licence, library, what))
        for holder in holders:
            if holder != "public-domain" and words(holder) not in notice:
                missing.append("the copyright of %s (%s) in the notice of %s (for %s)"
                               % (holder, licence, library, what))
    for line in unknown + missing:
        print("THIRD-PARTY.txt lacks a notice: " + line, file=sys.stderr)
    if unknown or missing:
        return 1
    print("THIRD-PARTY.txt names and carries the notices of %s"
          % ", ".join(sorted(set(gcc) | {library for library, _ in needed})))
    return 0


if __name__ == "__main__":
    sys.exit(main())
