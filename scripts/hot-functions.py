#!/usr/bin/env python3
"""Prints the functions a callgrind run executed, as symbol names for the
linker's symbol ordering file: those of the first profile first, then those
that only later profiles add. Run with callgrind's --demangle=no."""
import re
import sys

FUNCTION = re.compile(r"^c?fn=\((\d+)\)(?: (.*))?$")


def functions(path):
    names = {}
    for line in open(path, encoding="utf-8", errors="replace"):
        match = FUNCTION.match(line.rstrip("\n"))
        if not match:
            continue
        number, name = match.groups()
        if name:
            names[number] = name
        if number in names:
            # Callgrind marks recursion depths as name'2; addresses stand for
            # code without a symbol.
            symbol = names[number].split("'")[0]
            if not symbol.startswith("0x"):
                yield symbol


def main():
    seen = set()
    for path in sys.argv[1:]:
        for symbol in functions(path):
            if symbol not in seen:
                seen.add(symbol)
                print(symbol)


if __name__ == "__main__":
    main()
