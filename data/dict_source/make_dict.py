#!/usr/bin/env python3
"""Builds the installed dictionary data/Dict from the UTF-8 sources in this folder.

The program reads ANSI (Windows-1251) bytes, so every file is encoded to cp1251 here; a character
the code page cannot hold stops the script. Word lists drop "#" comments and blank lines. Lines end
with CR LF. Run from anywhere: python3 data/dict_source/make_dict.py
"""
import pathlib
import sys

SOURCE = pathlib.Path(__file__).resolve().parent
TARGET = SOURCE.parent / "Dict"
WORD_LISTS = {"wrdstop.txt": "wrdstop.wrd", "wrdexept.txt": "wrdexept.wrd", "wrdend.txt": "wrdend.wrd"}


def word_list(text):
    entries = []
    for line in text.splitlines():
        entry = line.split("#", 1)[0].strip()
        if entry:
            entries.append(entry)
    return entries


def write_ansi(path, lines):
    path.write_bytes("".join(line + "\r\n" for line in lines).encode("cp1251"))


def main():
    TARGET.mkdir(exist_ok=True)
    for source, target in WORD_LISTS.items():
        write_ansi(TARGET / target, word_list((SOURCE / source).read_text(encoding="utf-8")))
    write_ansi(TARGET / "Dict.ini", (SOURCE / "Dict.ini.txt").read_text(encoding="utf-8").splitlines())
    return 0


if __name__ == "__main__":
    sys.exit(main())
