"""The Debian copyright file covers every file of the source, and says so
in a form Debian's tools read.

check_copyright.py SOURCE COPYRIGHT: reads COPYRIGHT (machine-readable,
DEP-5) and every file git knows in SOURCE, and fails when

- a file is matched by no Files paragraph (the last match counts);
- a file of a vendored work (third_party/NAME/...) falls to the paragraph
  of '*', meant for Quarnel's own files, or the paragraph of its folder
  ('third_party/NAME/*') does not carry the text of the folder's own
  licence file, or a copyright holder the file names is not in the
  Copyright field of its paragraph;
- a licence a Files paragraph names has no text, in a License paragraph of
  its own or its own field;
- lintian's copyright checks note anything on a source package of the tree
  with this file as its debian/copyright (they read the file as DEP-5 and
  match it against the source's files).

Without git or outside a git tree it has no list of files: skipped (77).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Where vendored works stand, one folder each, with their licence files.
VENDORED = "third_party/"
LICENCE_FILES = re.compile(r"^(License|LICENSE|COPYING|Copying)(\.txt|\.md)?$")
# A copyright line of a source file: "Copyright 1998-2001 by Neil Hodgson
# <neilh@...>", "Copyright (c) 2010 Lockless Inc.".
HOLDER_LINE = re.compile(
    r"Copyright\s+(?:\([cC]\)\s*|©\s*)?\d{4}(?:\s*[-,]\s*\d{4})*,?\s+(?:by\s+)?([^<\n]*\w)")


def words(text):
    """Text compared by its words alone: line breaks, indents and DEP-5's
    paragraph dots do not count."""
    return " ".join(w for w in text.split() if w != ".")


def read_paragraphs(path):
    """Each paragraph as a dict of field name to (first line, continuation
    lines), in file order."""
    with open(path, encoding="utf-8") as f:
        blocks = re.split(r"\n[ \t]*\n", f.read().strip("\n"))
    paragraphs = []
    for block in blocks:
        fields, current = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t"):
                if current is None:
                    raise ValueError("a continuation line opens a paragraph: %r" % line)
                fields[current][1].append(line.strip())
            else:
                name, sep, value = line.partition(":")
                if not sep:
                    raise ValueError("not a field: %r" % line)
                current = name.strip()
                fields[current] = (value.strip(), [])
        paragraphs.append(fields)
    return paragraphs


def pattern_regex(pattern):
    """A DEP-5 Files pattern as a regular expression: '*' any characters,
    '/' included, '?' one, and a backslash escapes either or itself."""
    out, i = [], 0
    while i < len(pattern):
        c = pattern[i]
        if c == "\\" and i + 1 < len(pattern):
            out.append(re.escape(pattern[i + 1]))
            i += 2
            continue
        out.append(".*" if c == "*" else "." if c == "?" else re.escape(c))
        i += 1
    return re.compile("".join(out) + r"\Z", re.S)


class Stanza:
    def __init__(self, fields):
        first, rest = fields["Files"]
        self.patterns = (first + " " + " ".join(rest)).split()
        self.regexes = [pattern_regex(p) for p in self.patterns]
        first, rest = fields.get("Copyright", ("", []))
        self.copyright = " ".join([first] + rest)
        first, rest = fields.get("License", ("", []))
        self.licence = first
        self.own_text = "\n".join(rest)

    def matching_pattern(self, path):
        for pattern, regex in zip(self.patterns, self.regexes):
            if regex.match(path):
                return pattern
        return None


def winner(path, stanzas):
    """The last paragraph that matches, and the pattern of it that does."""
    found = (None, None)
    for stanza in stanzas:
        pattern = stanza.matching_pattern(path)
        if pattern is not None:
            found = (stanza, pattern)
    return found


def holders(path):
    """The copyright holders a file names in its text."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read(200000)
    except OSError:
        return set()
    return {m.group(1).strip() for m in HOLDER_LINE.finditer(text)}


def check_paragraphs(source, copyright_path, files):
    problems = []
    paragraphs = read_paragraphs(copyright_path)
    if "Format" not in paragraphs[0]:
        problems.append("the first paragraph has no Format field")
    stanzas = [Stanza(p) for p in paragraphs[1:] if "Files" in p]
    texts = {p["License"][0]: "\n".join(p["License"][1])
             for p in paragraphs[1:] if "Files" not in p and "License" in p}
    for stanza in stanzas:
        if not stanza.licence:
            problems.append("Files: %s names no licence" % " ".join(stanza.patterns))
        elif not stanza.own_text.strip() and not texts.get(stanza.licence, "").strip():
            problems.append("the licence %s has no text" % stanza.licence)
    licence_texts = {}
    for path in files:
        folder = path[len(VENDORED):].split("/", 1)
        if path.startswith(VENDORED) and len(folder) == 2:
            name = os.path.basename(path)
            if os.path.dirname(path) == VENDORED + folder[0] and LICENCE_FILES.match(name):
                with open(os.path.join(source, path), encoding="utf-8") as f:
                    licence_texts[VENDORED + folder[0] + "/*"] = (path, f.read())
    for path in files:
        stanza, pattern = winner(path, stanzas)
        if stanza is None:
            problems.append("%s: no Files paragraph matches" % path)
            continue
        if not path.startswith(VENDORED):
            continue
        if pattern == "*":
            problems.append("%s: a vendored file under the paragraph of '*'" % path)
            continue
        for holder in sorted(holders(os.path.join(source, path))):
            if words(holder) not in words(stanza.copyright):
                problems.append("%s: its holder %s is not in its paragraph's Copyright (%s)"
                                % (path, holder, stanza.copyright))
    for folder_pattern, (licence_path, licence_text) in sorted(licence_texts.items()):
        stanza = next((s for s in reversed(stanzas) if folder_pattern in s.patterns), None)
        if stanza is None:
            problems.append("no paragraph of Files: %s, the folder of %s"
                            % (folder_pattern, licence_path))
            continue
        text = stanza.own_text if stanza.own_text.strip() else texts.get(stanza.licence, "")
        if words(licence_text) not in words(text):
            problems.append("the licence %s of Files: %s is not the text of %s"
                            % (stanza.licence, folder_pattern, licence_path))
    return problems


def check_with_lintian(source, copyright_path, files):
    """lintian's copyright checks on a native source package made of the
    tree's files and a debian/ folder of just what dpkg-source needs."""
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "quarnel-0")
        for path in files:
            os.makedirs(os.path.join(tree, os.path.dirname(path)), exist_ok=True)
            shutil.copy2(os.path.join(source, path), os.path.join(tree, path), follow_symlinks=False)
        debian = os.path.join(tree, "debian")
        os.makedirs(os.path.join(debian, "source"))
        shutil.copy(copyright_path, os.path.join(debian, "copyright"))
        with open(os.path.join(debian, "source", "format"), "w") as f:
            f.write("3.0 (native)\n")
        with open(os.path.join(debian, "changelog"), "w") as f:
            f.write("quarnel (0) unstable; urgency=medium\n\n  * Source of the copyright check.\n\n"
                    " -- Velmor <info@velmor.example>  Wed, 16 Dec 2026 08:40:00 +0000\n")
        with open(os.path.join(debian, "control"), "w") as f:
            f.write("Source: quarnel\nMaintainer: Velmor <info@velmor.example>\n"
                    "Section: electronics\nPriority: optional\nStandards-Version: 4.6.2\n"
                    "Build-Depends: cmake\n\nPackage: quarnel\nArchitecture: any\n"
                    "Description: Converter of Intel HEX records and VEROVEV listings\n"
                    " The source of the copyright check.\n")
        with open(os.path.join(debian, "rules"), "w") as f:
            f.write("#!/usr/bin/make -f\n%:\n\tdh $@\n")
        os.chmod(os.path.join(debian, "rules"), 0o755)
        subprocess.run(["dpkg-source", "-b", "quarnel-0"], cwd=work, check=True,
                       capture_output=True, text=True)
        result = subprocess.run(
            ["lintian", "-I", "--pedantic", "--tag-display-limit", "0",
             "-C", "debian/copyright,debian/copyright/dep5", os.path.join(work, "quarnel_0.dsc")],
            capture_output=True, text=True)
    report = [line for line in result.stdout.splitlines() if re.match(r"^[EWIPX]: ", line)]
    if result.returncode != 0 and not report:
        report = ["lintian failed (exit status %d): %s" % (result.returncode, result.stderr)]
    return ["lintian: " + line for line in report]


def main():
    source, copyright_path = sys.argv[1], os.path.abspath(sys.argv[2])
    if shutil.which("git") is None:
        print("no git to list the source's files: skipped")
        return 77
    # The tree may be another user's than the tester's, which git refuses to
    # read unless told that it is safe to: the listing only reads it.
    listing = subprocess.run(["git", "-c", "safe.directory=*", "-C", source, "ls-files", "-z"],
                             capture_output=True)
    if listing.returncode != 0:
        print("not a git tree, no list of the source's files: skipped")
        return 77
    files = [f for f in listing.stdout.decode("utf-8", "surrogateescape").split("\0") if f]
    # Files git knows but the work tree has lost are not the source's.
    files = [f for f in files if os.path.lexists(os.path.join(source, f))]
    try:
        problems = check_paragraphs(source, copyright_path, files)
    except ValueError as error:
        problems = ["%s: not DEP-5: %s" % (copyright_path, error)]
    problems += check_with_lintian(source, copyright_path, files)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    print("the copyright file covers all %d files of the source" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
