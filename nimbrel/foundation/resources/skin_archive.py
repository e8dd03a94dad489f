#!/usr/bin/env python3
"""Writes the built-in skin archive: a zip of the given files, each stored
under its bare file name, deflated, with a fixed time stamp so that the same
sources always give the same archive.

    skin_archive.py OUTPUT.zip FILE...
"""

import os
import sys
import zipfile


def main():
    output = sys.argv[1]
    members = sorted(sys.argv[2:], key=os.path.basename)
    with zipfile.ZipFile(output + ".tmp", "w", zipfile.ZIP_DEFLATED) as archive:
        for path in members:
            info = zipfile.ZipInfo(os.path.basename(path), date_time=(2009, 4, 18, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(path, "rb") as f:
                archive.writestr(info, f.read())
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
