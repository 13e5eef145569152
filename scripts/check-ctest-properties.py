#!/usr/bin/env python3
"""Checks the tests CTest knows in a build folder: every test must carry CUBBY_SOURCE_DIR in its
environment, and no test may carry a label that is really a property name (the sign of an empty
LABELS value shifting the next keyword into the label list).

usage: check-ctest-properties.py BUILD_DIR
"""
import json
import subprocess
import sys

PROPERTY_NAMES = {"ENVIRONMENT", "LABELS", "WORKING_DIRECTORY", "TIMEOUT", "SKIP_RETURN_CODE"}


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=sys.argv[1], check=True,
                         capture_output=True, text=True).stdout
    tests = json.loads(out)["tests"]
    faults = []
    for test in tests:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        env = props.get("ENVIRONMENT", [])
        if not any(e.startswith("CUBBY_SOURCE_DIR=") for e in env):
            faults.append(f"{test['name']}: no CUBBY_SOURCE_DIR in its environment")
        bad = PROPERTY_NAMES.intersection(props.get("LABELS", []))
        if bad:
            faults.append(f"{test['name']}: label {sorted(bad)[0]} is a property name")
    for fault in faults[:20]:
        print(fault)
    if len(faults) > 20:
        print(f"... and {len(faults) - 20} more")
    print(f"ctest properties: {len(tests)} tests, {len(faults)} faults")
    return 1 if faults or not tests else 0


if __name__ == "__main__":
    sys.exit(main())
