#!/usr/bin/env python3
"""Start-up to the first frame of `cubby --frames 1`, headless and in a window.

    python3 bench/startup/startup_bench.py build-rel/app/cubby
    python3 bench/startup/startup_bench.py --runs 21 old/cubby new/cubby   # A/B, alternating

Each case runs every program given once per round, in turn, so that the machine's load drifts
over all of them alike. Per case and program it prints the medians of the wall time to the first
frame (until the event log's "quit" line arrives, written once the frame was shown), of the wall
time to the exit (the whole process, with its tear-down) and of the CPU time (user + system of
the process and its children), and with two programs the ratio new/old. Each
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
    """Runs the program to its first frame and its exit.

    Returns (seconds to the first frame, seconds to the exit, CPU seconds). The first frame is
    over when the event log's "quit" line arrives: the program writes it once the frame loop has
    ended (after the one frame asked for was drawn and shown, and the preferences saved), before
    it tears the scene, the window, the GL context and the sound system down. The event log is a
    pipe read here as the program writes it (each line is flushed as it is written).
    """
    read_end, write_end = os.pipe()
    # Standard error goes to a file: a full pipe nobody reads yet would stall the program.
    err_file = tempfile.TemporaryFile()
    start = time.perf_counter()
    proc = subprocess.Popen([program, *args, "--data-dir", data_dir,
                             "--events", f"/dev/fd/{write_end}"], env=env, pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=err_file)
    os.close(write_end)
    first_frame = None
    with os.fdopen(read_end) as events:
        for line in events:
            if first_frame is None and '"event":"quit"' in line:
                first_frame = time.perf_counter() - start
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err_file.seek(0)
    err = err_file.read().decode(errors="replace")
    err_file.close()
    if proc.returncode != 0:
        sys.exit(f"startup_bench: {program} {' '.join(args)} exited with {proc.returncode}:\n{err}")
    if first_frame is None:
        sys.exit(f"startup_bench: {program} {' '.join(args)} wrote no \"quit\" event:\n{err}")
    return first_frame, wall, usage.ru_utime + usage.ru_stime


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
            firsts = [[] for _ in programs]
            walls = [[] for _ in programs]
            cpus = [[] for _ in programs]
            for _ in range(opts.runs):
                for index, program in enumerate(programs):
                    first, wall, cpu = run_once(program, args, data_dirs[index], env)
                    firsts[index].append(first)
                    walls[index].append(wall)
                    cpus[index].append(cpu)
            medians = []
            for index, program in enumerate(programs):
                row = [statistics.median(x[index]) * 1000 for x in (firsts, walls, cpus)]
                medians.append(row)
                label = program if len(programs) > 1 else os.path.basename(program)
                print(f"{case:18} {row[0]:7.1f} ms to the first frame {row[1]:7.1f} ms to the exit"
                      f" {row[2]:7.1f} ms CPU  (median of {opts.runs})  {label}")
            if len(programs) == 2 and all(v > 0 for v in medians[0]):
                old, new = medians
                print(f"{case:18} ratio new/old {new[0] / old[0]:.2f} first frame, "
                      f"{new[1] / old[1]:.2f} exit, {new[2] / old[2]:.2f} CPU")
            sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    main()
