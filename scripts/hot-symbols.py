#!/usr/bin/env python3
"""Prints the symbols the CGI program touches when it serves its pages, for
the linker's symbol ordering file: first the functions (those of the first
callgrind profile first, then those that only later profiles add), then the
data objects read or written (from valgrind lackey traces of the same runs,
in the order first touched).

  hot-symbols.py PROGRAM CALLGRIND_OUT... -- LACKEY_TRACE...

Run callgrind with --demangle=no; the traces come from lackey's
--trace-mem=yes on the same PROGRAM (its symbol table places the data)."""
import bisect
import re
import subprocess
import sys

FUNCTION = re.compile(r"^c?fn=\((\d+)\)(?: (.*))?$")

# Start-up code that runs on every start but never under valgrind, which
# gives the program no vDSO: the C library looks up the vDSO's clock
# functions by name. The start files' own frame registration is listed too,
# as callgrind names it only by address.
NATIVE_ONLY_FUNCTIONS = [
    "setup_vdso",
    "_dl_lookup_symbol_x",
    "do_lookup_x",
    "check_match",
    "_dl_vdso_vsym",
    "_dl_name_match_p",
    "__strcmp_avx2",
    "frame_dummy",
    "register_tm_clones",
    "deregister_tm_clones",
    "__do_global_dtors_aux",
]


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
# variant it ran go the variants a real processor may pick instead (those
# the program has).
AVX = re.compile(r"_avx2?(?=_|$)")


def variants(symbol):
    yield symbol
    if symbol.startswith("__") and AVX.search(symbol):
        for other in ("_evex", "_avx512"):
            yield AVX.sub(other, symbol, count=1)


def defined_names(program):
    listing = subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True,
                             check=True).stdout
    return {line.split()[-1] for line in listing.splitlines() if line.strip()}


class DataSymbols:
    """The program's data objects (everything nm lists that is not code),
    found by address."""

    def __init__(self, program):
        listing = subprocess.run(["nm", "-n", "-S", program], capture_output=True, text=True,
                                 check=True).stdout
        self.objects = []
        for line in listing.splitlines():
            fields = line.split(None, 3)
            if len(fields) == 4 and fields[2].lower() not in ("t", "w"):
                self.objects.append((int(fields[0], 16), int(fields[1], 16), fields[3]))
        self.objects.sort()
        self.starts = [start for start, _, _ in self.objects]

    def at(self, address):
        """The name and size of the object holding the address, or None."""
        index = bisect.bisect_right(self.starts, address) - 1
        if index < 0:
            return None
        start, size, name = self.objects[index]
        return (name, size) if address < start + size else None


# Lackey writes " L addr,size", " S addr,size" and " M addr,size" for loads,
# stores and modifications; instruction fetches ("I ...") are left out.
ACCESS = re.compile(r"^ [LSM] ([0-9a-f]+),")


def touched_data(path, symbols):
    last = None
    for line in open(path, encoding="utf-8", errors="replace"):
        match = ACCESS.match(line)
        if not match:
            continue
        found = symbols.at(int(match.group(1), 16))
        if found and found != last:
            last = found
            yield found


# Objects of a page or more (buffers) go after the small ones that the same
# page touches, which then share as few pages as they can; the first page's
# data all come before what only the later ones touch.
LARGE = 4096


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program, rest = sys.argv[1], sys.argv[2:]
    split = rest.index("--") if "--" in rest else len(rest)
    profiles, traces = rest[:split], rest[split + 1:]
    seen = set()
    # Only names the program defines: the order file then lists nothing the
    # linker would pass over, such as callgrind's "(below main)" or variants
    # this C library does not have, and the build's check of it
    # (scripts/check-hot-symbols.sh) reports only names that went stale.
    defined = defined_names(program)

    def emit(name):
        if name in defined and name not in seen:
            seen.add(name)
            print(name)

    for name in NATIVE_ONLY_FUNCTIONS:
        for variant in variants(name):
            emit(variant)
    for path in profiles:
        for symbol in functions(path):
            for name in variants(symbol):
                emit(name)
    if traces:
        symbols = DataSymbols(program)
        for path in traces:
            large = []
            for name, size in touched_data(path, symbols):
                if size < LARGE:
                    emit(name)
                elif name not in large:
                    large.append(name)
            for name in large:
                emit(name)


if __name__ == "__main__":
    main()
