"""The web server rows of scripts/bench.sh as a table, and the FastCGI goals.

Reads the rows (server, case, requests/s, p50, p90, p99, as wrk prints
them, then the web server's and the program's processor seconds a request)
from the file named on the command line. "x floor" sets a row against the
floor of its own kind (CGI or FastCGI) through the same server. The
goals, each through the same server with the same settings:
  - the entry form as FastCGI serves at least 80% of the requests/s of the
    floor's trivial responder;
  - the stub trip page as FastCGI serves at least 5 times the requests/s it
    serves as CGI, and its p50 latency is at most half its CGI p50.

`bench-web-table.py cpu SERVER_PID POOL_PIDS` prints the processor seconds
taken so far by the web server (SERVER_PID and its descendants that are web
server processes) and by the program's processes: those of the web
server's descendants that are not its own workers (lighttpd's responders,
and its CGI children once reaped), and the pools in POOL_PIDS with theirs.
"""
import os
import sys

TICKS = os.sysconf("SC_CLK_TCK")


def stat_fields(pid):
    with open(f"/proc/{pid}/stat") as f:
        text = f.read()
    name = text[text.index("(") + 1: text.rindex(")")]
    return name, text[text.rindex(")") + 2:].split()


def children(pid):
    found = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(c) for c in f.read().split()]
        except OSError:
            pass
    return found


def ticks(fields, reaped=True):
    # utime, stime, cutime, cstime: fields 14 to 17 of stat, from 3 here.
    own = int(fields[11]) + int(fields[12])
    return own, (int(fields[13]) + int(fields[14])) if reaped else 0


def tree(pid):
    """(own ticks, reaped children's ticks, live descendants' ticks)"""
    _, fields = stat_fields(pid)
    own, reaped = ticks(fields)
    live = 0
    for child in children(pid):
        try:
            c_own, c_reaped, c_live = tree(child)
        except OSError:
            continue
        live += c_own + c_reaped + c_live
    return own, reaped, live


def cpu(server, pools):
    web = program = 0
    own, reaped, _ = tree(server)
    web += own
    program += reaped
    for child in children(server):
        try:
            name, _ = stat_fields(child)
            c_own, c_reaped, c_live = tree(child)
        except OSError:
            continue
        # nginx's workers are the web server; lighttpd's children are the
        # program's responders.
        if name == "nginx":
            web += c_own + c_live
            program += c_reaped
        else:
            program += c_own + c_reaped + c_live
    for pool in pools:
        p_own, p_reaped, p_live = tree(pool)
        program += p_own + p_reaped + p_live
    print(web / TICKS, program / TICKS)

UNITS = {"us": 0.001, "ms": 1.0, "s": 1000.0}


def milliseconds(text):
    for unit in sorted(UNITS, key=len, reverse=True):
        if text.endswith(unit):
            return float(text[: -len(unit)]) * UNITS[unit]
    raise ValueError(f"no latency unit in {text!r}")


def kind(case):
    for name in ("FastCGI", "CGI"):
        if case.endswith(f"({name})"):
            return name
    return None


def main(path):
    rows = []
    with open(path) as lines:
        for line in lines:
            server, case, rps, p50, p90, p99, web, program = line.rstrip("\n").split("\t")
            rows.append({"server": server, "case": case, "rps": float(rps), "p50": milliseconds(p50),
                         "p90": milliseconds(p90), "p99": milliseconds(p99), "web": float(web) * 1e6,
                         "program": float(program) * 1e6})
    by = {(r["server"], r["case"]): r for r in rows}
    print(f"{'server':9} {'case':22} {'req/s':>10} {'x floor':>8} {'p50 ms':>9} {'p90 ms':>9} {'p99 ms':>9}"
          f" {'web us':>8} {'prog us':>8}")
    for r in rows:
        floor = by.get((r["server"], f"floor ({kind(r['case'])})")) if kind(r["case"]) else None
        ratio = f"{r['rps'] / floor['rps']:7.2f}x" if floor else ""
        print(f"{r['server']:9} {r['case']:22} {r['rps']:10.1f} {ratio:>8} {r['p50']:9.3f} {r['p90']:9.3f} "
              f"{r['p99']:9.3f} {r['web']:8.1f} {r['program']:8.1f}")
    print("(web us, prog us: processor time a request, in microseconds, of the web server and of the"
          " program's processes)")

    print()
    print("goals (each through the same server, same settings, same number of responder processes):")
    missed = 0
    for server in dict.fromkeys(r["server"] for r in rows):
        entry = by.get((server, "entry form (FastCGI)"))
        floor = by.get((server, "floor (FastCGI)"))
        if entry and floor:
            share = entry["rps"] / floor["rps"]
            met = share >= 0.8
            missed += not met
            print(f"  {server}: entry form as FastCGI at {share:.0%} of the trivial responder's requests/s"
                  f" (goal 80% or more): {'met' if met else 'MISSED'}")
        fast = by.get((server, "trip (stub) (FastCGI)"))
        slow = by.get((server, "trip (stub) (CGI)"))
        if fast and slow:
            times = fast["rps"] / slow["rps"]
            half = fast["p50"] / slow["p50"]
            met = times >= 5 and half <= 0.5
            missed += not met
            print(f"  {server}: trip (stub) as FastCGI at {times:.1f}x its CGI requests/s (goal 5x or more), "
                  f"p50 {half:.2f} of its CGI p50 (goal 0.5 or less): {'met' if met else 'MISSED'}")
    if missed:
        print(f"  {missed} goal(s) missed")


if __name__ == "__main__":
    if sys.argv[1] == "cpu":
        cpu(int(sys.argv[2]), [int(p) for p in sys.argv[3].split()])
    else:
        main(sys.argv[1])
