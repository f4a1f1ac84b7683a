#!/usr/bin/env python3
"""Generator of cmake/HotFunctions.txt: the functions of our programs that
rendering documents runs, in the order it first runs them, as the linker's
symbol ordering list. Optimised programs place these functions side by side
at the start of their code, so that rendering pages in only the code pages
it runs instead of pages all over the program (the manual's first page had
3 MB of the renderer's code resident for 0.6 MB of functions run).

Run it on an optimised build of the page renderer's benchmark with the
documents to profile, e.g. the ones RenderManuals_bench writes to its work
folder (the manual, the reference and their first pages):

  scripts/gen/hot_functions.py build/release/bench/RenderManuals_bench \\
      /tmp/bench/manual-p1.pdf /tmp/bench/reference-p1.pdf \\
      /tmp/bench/manual.pdf /tmp/bench/reference.pdf > cmake/HotFunctions.txt

Each document is rendered at 150 dpi in RGB and then in gray under
callgrind (valgrind), on a copy of the program without its debug sections,
which valgrind reads slowly. A name the list holds that a program lacks is
passed over by the linker, so a list that is not quite current only orders
less."""
import os
import re
import subprocess
import sys
import tempfile


def executed(profile, program):
    """Mangled names of the functions of program that the callgrind profile
    saw run, in the order they first appear."""
    objects, functions, current, names = {}, {}, None, []
    with open(profile) as lines:
        for line in lines:
            line = line.rstrip("\n")
            match = re.match(r"^(c?ob)=\((\d+)\)(?: (.*))?$", line)
            if match:
                if match.group(3):
                    objects[match.group(2)] = match.group(3)
                if match.group(1) == "ob":
                    current = objects.get(match.group(2))
                continue
            match = re.match(r"^(c?fn)=\((\d+)\)(?: (.*))?$", line)
            if not match:
                continue
            if match.group(3):
                functions[match.group(2)] = match.group(3)
            if match.group(1) != "fn" or current is None or os.path.basename(current) != program:
                continue
            # A recursive call is named with a depth suffix ('2); addresses
            # stand for code without a symbol.
            name = re.sub(r"'[0-9]+$", "", functions[match.group(2)])
            if not name.startswith("0x"):
                names.append(name)
    return names


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: hot_functions.py BENCH_PROGRAM PDF...")
    with tempfile.TemporaryDirectory() as work:
        program = os.path.join(work, "render")
        subprocess.run(["strip", "--strip-debug", "-o", program, sys.argv[1]], check=True)
        order, seen = [], set()
        for index, pdf in enumerate(sys.argv[2:]):
            for mode in ("rgb", "gray"):
                profile = os.path.join(work, "profile.%d.%s" % (index, mode))
                subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no",
                                "--callgrind-out-file=" + profile, program, "--render-child", pdf, "150", mode],
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                for name in executed(profile, os.path.basename(program)):
                    if name not in seen:
                        seen.add(name)
                        order.append(name)
    sys.stdout.write("".join(name + "\n" for name in order))


if __name__ == "__main__":
    main()
