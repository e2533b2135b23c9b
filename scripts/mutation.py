#!/usr/bin/env python3
"""Mutation testing for QUELOR: do the tests notice a changed number?

Applies one change at a time from the lists in scripts/mutations/, rebuilds
incrementally, runs the tests the list names, restores the file and reports
which changes no test noticed (the survivors).

    scripts/mutation.py                         every list
    scripts/mutation.py scripts/mutations/engine.txt
    scripts/mutation.py --only 12 --only 40 scripts/mutations/engine.txt
    scripts/mutation.py --dry-run               check that every change applies

A list starts with directives, then holds one change per paragraph:

    @builddir build-mutation-engine          (relative to the clone)
    @configure -DQUELOR_WITH_JUCE=OFF        (cmake arguments for a fresh build folder)
    @build quelor_engine_tests               (targets to rebuild; may repeat)
    @test tests/engine/quelor_engine_tests   (programs to run, relative to the build folder; may repeat)

    source/engine/Engine.cpp
    - subPeakHoldLength = 0.026 * fs;
    + subPeakHoldLength = 0.028 * fs;
    = why no test can see it (only for a change judged equivalent)

The '-' text must occur exactly once in the file; a '+' with nothing after it
deletes the text. Lines starting with '#' are comments. A test run that fails,
crashes or outlasts the time limit kills the change; a change that does not
compile is reported as an error of the list, not as killed.
"""

import argparse
import os
import pathlib
import shlex
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
LISTS = ROOT / "scripts" / "mutations"


class Mutation:
    def __init__(self, number, path, find, replace, equivalent, line):
        self.number = number
        self.path = path
        self.find = find
        self.replace = replace
        self.equivalent = equivalent
        self.line = line

    def describe(self):
        return f"#{self.number} {self.path}: '{self.find}' -> '{self.replace}'"


class MutationList:
    def __init__(self, path):
        self.path = path
        self.build_dir = None
        self.configure = []
        self.targets = []
        self.tests = []
        self.mutations = []
        self._parse(path.read_text().splitlines())

    def _parse(self, lines):
        block = []
        for number, raw in enumerate(lines + [""], start=1):
            line = raw.rstrip("\n")
            if line.startswith("#"):
                continue
            if line.startswith("@"):
                key, _, value = line[1:].partition(" ")
                value = value.strip()
                if key == "builddir":
                    self.build_dir = ROOT / value
                elif key == "configure":
                    self.configure += shlex.split(value)
                elif key == "build":
                    self.targets.append(value)
                elif key == "test":
                    self.tests.append(value)
                else:
                    raise SystemExit(f"{self.path}:{number}: unknown directive @{key}")
                continue
            if line.strip():
                block.append((number, line))
                continue
            if block:
                self._add(block)
                block = []
        if self.build_dir is None or not self.targets or not self.tests:
            raise SystemExit(f"{self.path}: needs @builddir, @build and @test")

    def _add(self, block):
        first_line, path = block[0]
        find = replace = equivalent = None
        for number, line in block[1:]:
            tag, text = line[:1], line[2:] if len(line) > 1 else ""
            if tag == "-":
                find = text
            elif tag == "+":
                replace = text
            elif tag == "=":
                equivalent = text
            else:
                raise SystemExit(f"{self.path}:{number}: expected '-', '+' or '=' here")
        if find is None or replace is None:
            raise SystemExit(f"{self.path}:{first_line}: a change needs a '-' and a '+' line")
        self.mutations.append(Mutation(len(self.mutations) + 1, path.strip(), find, replace, equivalent, first_line))


def run(command, cwd, timeout=None, quiet=True):
    out = subprocess.DEVNULL if quiet else None
    try:
        return subprocess.run(command, cwd=cwd, stdout=out, stderr=out, timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return "timeout"


def prepare_build(mutation_list):
    build = mutation_list.build_dir
    if not (build / "CMakeCache.txt").exists():
        print(f"configuring {build.relative_to(ROOT)}", flush=True)
        if run(["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"] + mutation_list.configure, ROOT) != 0:
            raise SystemExit("configure failed")
    return build_targets(mutation_list) == 0


def build_targets(mutation_list):
    return run(["cmake", "--build", str(mutation_list.build_dir), "-j", str(os.cpu_count() or 2), "--target"] + mutation_list.targets, ROOT)


def run_tests(mutation_list, timeout):
    for test in mutation_list.tests:
        command = [str(mutation_list.build_dir / shlex.split(test)[0])] + shlex.split(test)[1:]
        result = run(command, mutation_list.build_dir, timeout=timeout)
        if result != 0:
            return result
    return 0


def apply(mutation):
    path = ROOT / mutation.path
    original = path.read_text()
    count = original.count(mutation.find)
    if count != 1:
        raise ValueError(f"'{mutation.find}' occurs {count} times in {mutation.path}")
    return path, original, original.replace(mutation.find, mutation.replace, 1)


def main():
    parser = argparse.ArgumentParser(description="Applies each listed change, rebuilds, runs the tests and reports the survivors.")
    parser.add_argument("lists", nargs="*", type=pathlib.Path, help="mutation lists (default: every list in scripts/mutations)")
    parser.add_argument("--only", type=int, action="append", help="run only the change with this number (repeatable)")
    parser.add_argument("--timeout", type=int, default=600, help="seconds a test program may run before it counts as killed")
    parser.add_argument("--dry-run", action="store_true", help="only check that every change applies")
    args = parser.parse_args()

    lists = [MutationList(p.resolve()) for p in (args.lists or sorted(LISTS.glob("*.txt")))]
    errors = 0
    summary = []
    for mutation_list in lists:
        name = mutation_list.path.name
        chosen = [m for m in mutation_list.mutations if not args.only or m.number in args.only]
        for mutation in chosen:
            try:
                apply(mutation)
            except (ValueError, FileNotFoundError) as problem:
                print(f"{name} #{mutation.number} (line {mutation.line}): {problem}")
                errors += 1
        if args.dry_run or errors:
            continue

        started = time.monotonic()
        if not prepare_build(mutation_list):
            raise SystemExit(f"{name}: the unchanged tree does not build")
        if run_tests(mutation_list, args.timeout) != 0:
            raise SystemExit(f"{name}: the tests fail on the unchanged tree")

        killed, survivors, equivalent_survivors, equivalent_killed = [], [], [], []
        for mutation in chosen:
            path, original, changed = apply(mutation)
            try:
                path.write_text(changed)
                if build_targets(mutation_list) != 0:
                    print(f"{name} #{mutation.number}: does not build: {mutation.describe()}", flush=True)
                    errors += 1
                    continue
                result = run_tests(mutation_list, args.timeout)
            finally:
                path.write_text(original)
            if mutation.equivalent is not None:
                (equivalent_survivors if result == 0 else equivalent_killed).append(mutation)
                verdict = "equivalent, survived" if result == 0 else "equivalent, yet killed"
            else:
                (survivors if result == 0 else killed).append(mutation)
                verdict = "SURVIVED" if result == 0 else ("killed (timeout)" if result == "timeout" else "killed")
            print(f"{name} #{mutation.number}: {verdict}: {mutation.describe()}", flush=True)
        build_targets(mutation_list)

        scored = len(killed) + len(survivors)
        minutes = (time.monotonic() - started) / 60
        line = f"{name}: {len(killed)} of {scored} non-equivalent changes killed"
        if scored:
            line += f" ({100 * len(killed) / scored:.0f} %)"
        line += f", {len(equivalent_survivors) + len(equivalent_killed)} marked equivalent, {minutes:.1f} min"
        summary.append(line)
        for mutation in survivors:
            summary.append(f"  survivor {mutation.describe()}")
        for mutation in equivalent_killed:
            summary.append(f"  marked equivalent but killed (revisit the mark) {mutation.describe()}")
        for mutation in equivalent_survivors:
            summary.append(f"  equivalent {mutation.describe()}: {mutation.equivalent}")

    print()
    for line in summary:
        print(line)
    if errors:
        print(f"{errors} change(s) could not be applied or built")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
