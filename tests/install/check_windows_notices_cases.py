"""The notice check of the Windows zip fails where it must, by cases of a
link map and notices: each GCC library by its own name, with its own
licence in the notice that names it.

check_windows_notices_cases.py THIRD-PARTY.txt: the shipped notices are the
case that passes.
"""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_windows_notices.py")
GCC = "/usr/lib/gcc/x86_64-w64-mingw32/12-posix/"
EXCEPTION_NOTICE = ("- The GNU C++ library (libstdc++) and the GCC support library (libgcc),\n"
                    "  under the GNU GPL version 3 with the GCC Runtime Library Exception.\n")

# name, archive members the map takes from GCC's folder, notices (None: the
# shipped ones), what the check must say (None: it passes).
CASES = [
    ("shipped notices", ["libstdc++.a(string-inst.o)", "libgcc.a(_chkstk_ms.o)"], None, None),
    ("start objects are libgcc's", ["LOAD crtbegin.o", "LOAD crtend.o"], None, None),
    ("libquadmath is not under the exception", ["libquadmath.a(quadmath_snprintf.o)"], None,
     "(for libquadmath.a)"),
    ("libquadmath named but not its LGPL",
     ["libquadmath.a(quadmath_snprintf.o)"],
     EXCEPTION_NOTICE.replace("(libgcc)", "(libgcc) and libquadmath"),
     "GNU Lesser General Public License in the notice of libquadmath"),
    ("a notice that does not name libgcc", ["libgcc.a(_chkstk_ms.o)"],
     "- The GNU C++ library (libstdc++), with the GCC Runtime Library Exception.\n",
     "one that names libgcc"),
    ("the exception in another notice than the library's", ["libstdc++.a(string-inst.o)"],
     "- The GNU C++ library (libstdc++), under the GNU GPL version 3.\n"
     "- Other code, with the GCC Runtime Library Exception.\n",
     "GCC Runtime Library Exception in the notice of libstdc++"),
    ("a library of GCC's the check does not know", ["libgfortran.a(write.o)"], None,
     "libgfortran.a, a library of GCC's whose licence this check does not know"),
]


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        shipped = f.read()
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for name, members, notices, expected in CASES:
            map_path = os.path.join(work, "program.map")
            with open(map_path, "w") as f:
                for member in members:
                    if member.startswith("LOAD "):
                        f.write("LOAD %s%s\n" % (GCC, member[5:]))
                    else:
                        f.write("%s%s\n" % (GCC, member))
            notices_path = os.path.join(work, "THIRD-PARTY.txt")
            with open(notices_path, "w", encoding="utf-8") as f:
                f.write(shipped if notices is None else notices)
            result = subprocess.run([sys.executable, CHECK, notices_path, map_path],
                                    capture_output=True, text=True)
            if expected is None and result.returncode != 0:
                failures.append("%s: failed: %s" % (name, result.stderr))
            elif expected is not None and (result.returncode == 0 or expected not in result.stderr):
                failures.append("%s: exit status %d, not the failure naming %r: %s%s"
                                % (name, result.returncode, expected, result.stdout, result.stderr))
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        return 1
    print("the notice check passes the shipped notices and fails all %d faulty cases"
          % sum(1 for case in CASES if case[3] is not None))
    return 0


if __name__ == "__main__":
    sys.exit(main())
