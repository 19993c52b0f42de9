#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kelvor developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Counter-loop benchmark: kelvor-run --virtual-time against python3 and yabasic.

Runs the loop INFOS / WIEDERHOLE SOLANGE / INC Z1 1 / BIS Z1> N through kelvor-run
(also with the run control's line hook attached, and a richer loop in ns per line)
and the same loop in python3 and in yabasic, and prints iterations per second, the
ratios and the runner's peak memory. Start-up time is measured with a tiny loop and
taken off. A second kelvor program has 200 comment lines after the loop and a third
a loop body of 200 comment lines, to show that the cost of a line does not depend on
the length of the program.

usage: bench_interpreter.py PATH/TO/kelvor-run [ITERATIONS]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

RUNS = 3  # best of


def run_child(argv):
    """Runs argv; returns (seconds, peak RSS in KiB)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"{argv[0]} failed with status {proc.returncode}: {err}")
    return elapsed, usage.ru_maxrss


def best(argv_for, n):
    """Seconds per iteration for n iterations, start-up taken off, and peak RSS."""
    full = min(run_child(argv_for(n))[0] for _ in range(RUNS))
    empty = min(run_child(argv_for(1))[0] for _ in range(RUNS))
    rss = max(run_child(argv_for(n))[1] for _ in range(1))
    return max(full - empty, 1e-9) / n, rss


def kelvor_program(folder, name, n, comments_after=0, body_comments=0):
    lines = ["INFOS", "WIEDERHOLE SOLANGE"]
    lines += ["# Kommentar im Rumpf"] * body_comments
    lines += ["INC Z1 1", f"BIS Z1> {n}"]
    lines += ["# Kommentar nach der Schleife"] * comments_after
    path = os.path.join(folder, f"{name}_{n}.ffl")
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("cp1252") + b"\r\n")
    return path


def rich_program(folder, n):
    """The richer loop: nested loops, MOTOR, WENN E 1 on an opened box, WENN Z.
    Each outer pass executes 64 lines (see RICH_LINES_PER_PASS)."""
    lines = ["INIT COM1", "INFOS", "WIEDERHOLE SOLANGE", "SETZE Z2 = 0", "WIEDERHOLE SOLANGE", "INC Z2 1",
             "MOTOR 1 LINKS", "WENN E 1 DANN", "MOTOR 1 AUS", ";", "WENN Z2> 5 DANN", "INC Z3 1", ";",
             "BIS Z2> 9", "INC Z1 1", f"BIS Z1> {n - 1}"]
    path = os.path.join(folder, f"rich_{n}.ffl")
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("cp1252") + b"\r\n")
    return path


# Inner pass: INC, MOTOR, WENN E (block skipped), WENN Z, BIS = 5 lines, plus INC Z3 and
# ";" in the 5 passes of 10 where Z2 > 5; outer pass: SETZE, WIEDERHOLE, INC, BIS.
RICH_LINES_PER_PASS = 10 * 5 + 5 * 2 + 4


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    runner = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 10_000_000
    yabasic = shutil.which("yabasic")
    python = shutil.which("python3") or sys.executable

    with tempfile.TemporaryDirectory() as folder:
        def kelvor(name, **kw):
            return lambda m: [runner, "--virtual-time", kelvor_program(folder, name, m, **kw)]

        def python_loop(m):
            code = f"z = 0\nwhile True:\n    z += 1\n    if z > {m}:\n        break\n"
            return [python, "-c", code]

        def yabasic_loop(m):
            path = os.path.join(folder, f"loop_{m}.yab")
            with open(path, "w") as f:
                f.write(f"z = 0\nrepeat\n  z = z + 1\nuntil (z > {m})\n")
            return [yabasic, path]

        kelvor_s, kelvor_rss = best(kelvor("loop"), n)
        long_s, long_rss = best(kelvor("loop_200_after", comments_after=200), n)
        body_n = max(n // 50, 1)
        body_s, _ = best(kelvor("loop_200_in_body", body_comments=200), body_n)
        # The counter loop with the run control's line hook attached: a breakpoint on a
        # line the loop never reaches (what the window pays with breakpoints set), and
        # a line bound that sees every line (the hook called before each line).
        hook_break_s, _ = best(lambda m: kelvor("loop")(m)[:1] + ["--break", "200"] + kelvor("loop")(m)[1:], n)
        hook_all_s, _ = best(lambda m: kelvor("loop")(m)[:1] + ["--max-lines", str(10 * m + 10)]
                             + kelvor("loop")(m)[1:], n)
        rich_n = max(n // 50, 1)
        rich_s, _ = best(lambda m: [runner, "--virtual-time", rich_program(folder, m)], rich_n)
        python_s, _ = best(python_loop, n)
        yabasic_s = best(yabasic_loop, n)[0] if yabasic else None

    def rate(s):
        return 1.0 / s

    print(f"Counter loop, {n} iterations (start-up taken off, best of {RUNS})")
    print(f"  kelvor-run --virtual-time      {rate(kelvor_s) / 1e6:8.1f} M iterations/s"
          f"  ({kelvor_s * 1e9 / 2:5.2f} ns per executed line)")
    print(f"  same, 200 comment lines after  {rate(long_s) / 1e6:8.1f} M iterations/s"
          f"  ({long_s * 1e9 / 2:5.2f} ns per executed line)")
    print(f"  loop body of 200 comment lines {rate(body_s) * 202 / 1e6:8.1f} M lines/s"
          f"       ({body_s * 1e9 / 202:5.2f} ns per executed line, {body_n} iterations)")
    print(f"  with a breakpoint never reached {rate(hook_break_s) / 1e6:7.1f} M iterations/s"
          f"  ({100 * kelvor_s / hook_break_s:5.1f} % of the rate; target >= 90)")
    print(f"  with the hook on every line    {rate(hook_all_s) / 1e6:8.1f} M iterations/s"
          f"  ({100 * kelvor_s / hook_all_s:5.1f} % of the rate)")
    print(f"  richer loop (nested loops, MOTOR, WENN E 1, WENN Z) "
          f"{rich_s * 1e9 / RICH_LINES_PER_PASS:5.2f} ns per executed line (target <= 50)")
    print(f"  python3                        {rate(python_s) / 1e6:8.1f} M iterations/s")
    if yabasic_s:
        print(f"  yabasic                        {rate(yabasic_s) / 1e6:8.1f} M iterations/s")
    print(f"  ratio kelvor / python3         {python_s / kelvor_s:8.2f}   (target >= 3)")
    if yabasic_s:
        print(f"  ratio kelvor / yabasic         {yabasic_s / kelvor_s:8.2f}   (target >= 2)")
    print(f"  peak RSS of kelvor-run         {kelvor_rss / 1024:8.1f} MiB"
          f"  (with 200 more lines: {long_rss / 1024:.1f} MiB; target < 30)")


if __name__ == "__main__":
    main()
