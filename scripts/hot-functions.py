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


# The C library picks its string and memory functions by what the processor
# offers, and callgrind's virtual processor lacks AVX-512: next to each AVX
# variant it ran go the variants a real processor may pick instead (names
# the program lacks are passed over by the linker).
AVX = re.compile(r"_avx2?(?=_|$)")


def variants(symbol):
    yield symbol
    if symbol.startswith("__") and AVX.search(symbol):
        for other in ("_evex", "_avx512"):
            yield AVX.sub(other, symbol, count=1)


def main():
    seen = set()
    for path in sys.argv[1:]:
        for symbol in functions(path):
            for name in variants(symbol):
                if name not in seen:
                    seen.add(name)
                    print(name)


if __name__ == "__main__":
    main()
