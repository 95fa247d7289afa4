#!/usr/bin/env python3
"""Runs one build-time art script and lists the files it wrote below the resource folder, so that
a test can see that no two scripts draw the same file (the later one would silently win).

Usage: drawn_files.py LIST OUT_DIR SCRIPT ARG... (the script runs as its own program with ARG...;
LIST gets one path relative to OUT_DIR a line). A file of the last list that the script no longer
writes is deleted.
"""
import builtins
import os
import runpy
import sys


def main():
    listing, out, script = sys.argv[1:4]
    out = os.path.realpath(out)
    written = set()
    plain_open = builtins.open

    def recording_open(file, mode="r", *args, **kwargs):
        if isinstance(file, (str, bytes, os.PathLike)) and any(c in mode for c in "wax"):
            written.add(os.path.realpath(os.fsdecode(file)))
        return plain_open(file, mode, *args, **kwargs)

    builtins.open = recording_open  # Pillow writes through builtins.open too
    sys.argv = [script] + sys.argv[4:]
    sys.path.insert(0, os.path.dirname(os.path.abspath(script)))
    status = 0
    try:
        runpy.run_path(script, run_name="__main__")
    except SystemExit as e:  # the script's own sys.exit(main())
        status = e.code
    finally:
        builtins.open = plain_open
    inside = sorted(os.path.relpath(p, out) for p in written if p.startswith(out + os.sep))
    # What the script drew last time and no longer draws goes, lest it hide another drawer's file.
    if status in (0, None) and os.path.exists(listing):
        with open(listing, encoding="utf-8") as f:
            gone = {line.strip() for line in f if line.strip()} - set(inside)
        for rel in gone:
            if os.path.isfile(os.path.join(out, rel)):
                os.remove(os.path.join(out, rel))
    os.makedirs(os.path.dirname(os.path.abspath(listing)), exist_ok=True)
    with open(listing, "w", encoding="utf-8") as f:
        f.write("".join(p + "\n" for p in inside))
    sys.exit(status)


if __name__ == "__main__":
    main()
