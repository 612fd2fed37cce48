#!/usr/bin/env python3
"""Makes the page one file: the template with its style, its script, the
module (which carries its WebAssembly inside) and the pictures the layouts
name, each a data address. The script's units go in one after the other,
in the order given, into the one scope the template makes for them.

build_page.py TEMPLATE STYLE MODULE RESOURCES OUTPUT SCRIPT...
"""
import base64
import json
import pathlib
import re
import sys


def data_address(path):
    kind = {".svg": "image/svg+xml", ".jpg": "image/jpeg", ".png": "image/png"}[path.suffix]
    return "data:%s;base64,%s" % (kind, base64.b64encode(path.read_bytes()).decode("ascii"))


def main():
    template, style, module, resources, output = map(pathlib.Path, sys.argv[1:6])
    scripts = [pathlib.Path(name) for name in sys.argv[6:]]
    layout = (resources / "forms" / "frmConverter.form").read_text(encoding="utf-8")
    images = re.search(r'^TImageList \S+ files="([^"]*)"', layout, re.M).group(1).split(",")
    info = (resources / "forms" / "frmInfo.form").read_text(encoding="utf-8")
    picture = re.search(r'^TImage \S+ .*picture="([^"]*)"', info, re.M).group(1)
    icon = data_address(resources / "icons" / "de.velmor.Quarnel.svg")
    pictures = {
        "list": [data_address(resources / "images" / name) for name in images],
        "icon": icon,
        "picture": data_address(resources / "images" / picture),
    }
    page = template.read_text(encoding="utf-8")
    # Each piece is put in whole, whatever it holds.
    pieces = {
        "@CSS@": style.read_text(encoding="utf-8"),
        "@PAGE_SCRIPT@": "\n".join(script.read_text(encoding="utf-8") for script in scripts),
        "@MODULE@": module.read_text(encoding="utf-8"),
        "@PICTURES@": json.dumps(pictures),
        "@ICON@": icon,
    }
    page = re.sub("|".join(map(re.escape, pieces)), lambda match: pieces[match.group(0)], page)
    if "</script" in pieces["@PAGE_SCRIPT@"] + pieces["@MODULE@"]:
        sys.exit("a script holds </script, which would end it early in the page")
    output.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
