#!/usr/bin/env python3
"""Start-up to the first frame: the whole process of `cubby --frames 1`, headless and in a window.

    python3 bench/startup/startup_bench.py build-rel/app/cubby
    python3 bench/startup/startup_bench.py --runs 21 old/cubby new/cubby   # A/B, alternating

Each case runs every program given once per round, in turn, so that the machine's load drifts
over all of them alike; the medians of wall and CPU time (user + system of the process and its
children) are printed per case and program, and with two programs the ratio new/old. Each
program gets a data folder of its own, warmed by one run first (the preferences written and the
navigation cache filled as a player's second start finds them). The data folders are on a RAM
file system when there is one (/dev/shm, or --data-root), so the flush of the preferences saved at
quit measures the program, not the disk's queue at that moment. Window cases need a display: when
DISPLAY is not set, a private Xvfb server is started for the run (and its start is not counted).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CASES = {
    "showcase-headless": ["--headless", "--frames", "1", "--scene", "showcase"],
    "main-headless": ["--headless", "--frames", "1", "--scene", "main"],
    "showcase-window": ["--frames", "1", "--scene", "showcase"],
    "main-window": ["--frames", "1", "--scene", "main"],
}


def start_xvfb():
    """Starts Xvfb on a display it picks itself; returns (process, display name)."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        proc.kill()
        sys.exit("startup_bench: Xvfb did not start")
    return proc, ":" + number


def run_once(program, args, data_dir, env):
    """Runs the program to its first frame; returns (wall seconds, CPU seconds)."""
    start = time.perf_counter()
    proc = subprocess.Popen([program, *args, "--data-dir", data_dir], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"startup_bench: {program} {' '.join(args)} exited with {proc.returncode}:\n{err}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("programs", nargs="+", help="cubby programs to time (two: old, new)")
    parser.add_argument("--runs", type=int, default=15, help="rounds per case (default 15)")
    parser.add_argument("--cases", default=",".join(CASES),
                        help="comma-separated cases (default: all): " + ", ".join(CASES))
    parser.add_argument("--data-root", default="/dev/shm" if os.path.isdir("/dev/shm") else None,
                        help="where the data folders go (default: /dev/shm if present)")
    opts = parser.parse_args()
    if opts.runs < 1:
        parser.error("--runs must be at least 1")
    cases = [c for c in opts.cases.split(",") if c]
    for case in cases:
        if case not in CASES:
            parser.error(f"unknown case '{case}'")
    programs = [os.path.abspath(p) for p in opts.programs]
    for program in programs:
        if not os.access(program, os.X_OK):
            parser.error(f"'{program}' is not an executable program")

    env = dict(os.environ)
    xvfb = None
    if any(c.endswith("-window") for c in cases) and not env.get("DISPLAY"):
        xvfb, env["DISPLAY"] = start_xvfb()
    work = tempfile.mkdtemp(prefix="cubby-startup-", dir=opts.data_root)
    try:
        for case in cases:
            args = CASES[case]
            data_dirs = []
            for index, program in enumerate(programs):
                data_dir = os.path.join(work, f"{case}-{index}")
                os.makedirs(data_dir)
                run_once(program, args, data_dir, env)  # warm-up: preferences and caches written
                data_dirs.append(data_dir)
            walls = [[] for _ in programs]
            cpus = [[] for _ in programs]
            for _ in range(opts.runs):
                for index, program in enumerate(programs):
                    wall, cpu = run_once(program, args, data_dirs[index], env)
                    walls[index].append(wall)
                    cpus[index].append(cpu)
            medians = []
            cpu_medians = []
            for index, program in enumerate(programs):
                wall = statistics.median(walls[index]) * 1000
                cpu = statistics.median(cpus[index]) * 1000
                medians.append(wall)
                cpu_medians.append(cpu)
                label = program if len(programs) > 1 else os.path.basename(program)
                print(f"{case:18} {wall:7.1f} ms wall {cpu:7.1f} ms CPU  (median of {opts.runs})"
                      f"  {label}")
            if len(programs) == 2 and medians[0] > 0 and cpu_medians[0] > 0:
                print(f"{case:18} ratio new/old {medians[1] / medians[0]:.2f} wall, "
                      f"{cpu_medians[1] / cpu_medians[0]:.2f} CPU")
            sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    main()
