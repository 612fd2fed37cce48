#!/usr/bin/env python3
"""check_reproducible.py EPOCH TREE... -- FILE...: what makes two builds of one
commit the same bytes holds for every FILE, a program or a package. No file
holds the path of a TREE (the source tree, the build folder), which would
differ between two checkouts; a Windows program's header carries no link
time (0); every entry of a Debian package (its ar members and both tar
archives inside) and of a zip is dated EPOCH and, in the Debian package,
owned by root. The programs inside the packages are looked at too. EPOCH
"same" asks only that all dates of a package are one."""

import io
import struct
import sys
import tarfile
import time
import zipfile

faults = []


def fault(name, text):
    faults.append(f"{name}: {text}")


def check_bytes(name, data, trees):
    for tree in trees:
        if tree.encode() in data:
            fault(name, f"holds the path {tree}")
    if name.endswith(".exe"):
        check_pe_header(name, data)


def check_pe_header(name, data):
    # The COFF header follows the "PE\0\0" signature, whose offset the DOS
    # header gives at 0x3c; its time stamp is the third field.
    if data[:2] != b"MZ":
        fault(name, "is no Windows program")
        return
    (offset,) = struct.unpack_from("<I", data, 0x3C)
    if data[offset : offset + 4] != b"PE\0\0":
        fault(name, "has no PE header")
        return
    (stamp,) = struct.unpack_from("<I", data, offset + 8)
    if stamp != 0:
        fault(name, f"carries the link time {stamp} in its header")


class Dates:
    """The dates one package's entries carry."""

    def __init__(self, package, epoch):
        self.package = package
        self.epoch = epoch
        self.seen = {}

    def check(self, entry, date):
        self.seen.setdefault(date, entry)
        if self.epoch is not None and date != self.epoch:
            fault(self.package, f"{entry} is dated {date}, not {self.epoch}")

    def finish(self):
        if len(self.seen) > 1:
            fault(self.package, f"its entries carry {len(self.seen)} dates: {sorted(self.seen)}")


def check_tar(package, member, body, dates, trees):
    with tarfile.open(fileobj=io.BytesIO(body)) as archive:
        for entry in archive.getmembers():
            where = f"{member}:{entry.name}"
            dates.check(where, int(entry.mtime))
            if entry.uid != 0 or entry.gid != 0 or entry.uname != "root" or entry.gname != "root":
                fault(package, f"{where} belongs to {entry.uname}:{entry.gname} ({entry.uid}:{entry.gid})")
            if entry.isfile():
                check_bytes(f"{package}:{where}", archive.extractfile(entry).read(), trees)


def check_deb(package, data, epoch, trees):
    if data[:8] != b"!<arch>\n":
        fault(package, "is no ar archive")
        return
    dates = Dates(package, epoch)
    offset = 8
    while offset + 60 <= len(data):
        header = data[offset : offset + 60]
        member = header[:16].decode().strip().rstrip("/")
        size = int(header[48:58])
        dates.check(member, int(header[16:28]))
        if header[28:34].strip() != b"0" or header[34:40].strip() != b"0":
            fault(package, f"{member} belongs to {header[28:40].decode()!r}, not root")
        body = data[offset + 60 : offset + 60 + size]
        if member.startswith(("control.tar", "data.tar")):
            check_tar(package, member, body, dates, trees)
        offset += 60 + size + (size & 1)
    dates.finish()


def unix_time_field(extra):
    """The modification time of a zip entry's extended time stamp field (0x5455)."""
    offset = 0
    while offset + 4 <= len(extra):
        kind, size = struct.unpack_from("<HH", extra, offset)
        if kind == 0x5455 and size >= 5 and extra[offset + 4] & 1:
            return struct.unpack_from("<I", extra, offset + 5)[0]
        offset += 4 + size
    return None


def check_zip(package, data, epoch, trees):
    dates = Dates(package, epoch)
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        for entry in archive.infolist():
            # The entry's own date is local time in steps of two seconds;
            # the extended field, where there is one, the exact time.
            exact = unix_time_field(entry.extra)
            if exact is not None:
                dates.check(entry.filename, exact)
            local = time.mktime(entry.date_time + (0, 0, -1))
            if epoch is not None and not 0 <= epoch - local < 2:
                fault(package, f"{entry.filename} is dated {entry.date_time} (local time)")
            check_bytes(f"{package}:{entry.filename}", archive.read(entry), trees)
    dates.finish()


def main(arguments):
    if "--" not in arguments or len(arguments) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    split = arguments.index("--")
    epoch = None if arguments[0] == "same" else int(arguments[0])
    trees = arguments[1:split]
    for name in arguments[split + 1 :]:
        with open(name, "rb") as file:
            data = file.read()
        if name.endswith(".deb"):
            check_deb(name, data, epoch, trees)
        elif name.endswith(".zip"):
            check_zip(name, data, epoch, trees)
        else:
            check_bytes(name, data, trees)
    for text in faults:
        print(text, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
