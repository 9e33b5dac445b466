#!/usr/bin/env python3
"""The desktop entry, AppStream file, MIME type and man page the package installs
pass their validators, and the man page names every command and option the
program's --help names.

usage: check_packaging.py PACKAGING_SOURCES PACKAGING_BUILD PROGRAM
"""
import os
import re
import subprocess
import sys
import tempfile

APP_ID = "pl.kestro.Kordaliva"
failures = []


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def check(ok, what):
    if not ok:
        failures.append(what)


def main():
    sources, built, program = sys.argv[1:4]

    r = run(["desktop-file-validate", os.path.join(sources, APP_ID + ".desktop")])
    # Hints are advice (two main categories are asked for); errors and warnings are not.
    bad = [l for l in r.stdout.splitlines() if "error:" in l or "warning:" in l]
    check(r.returncode == 0 and not bad, "desktop-file-validate: " + r.stdout + r.stderr)

    r = run(["appstreamcli", "validate", "--no-net", os.path.join(built, APP_ID + ".metainfo.xml")])
    check(r.returncode == 0, "appstreamcli validate: " + r.stdout + r.stderr)

    with tempfile.TemporaryDirectory() as mime:
        os.makedirs(os.path.join(mime, "packages"))
        with open(os.path.join(sources, APP_ID + ".xml"), "rb") as src, \
             open(os.path.join(mime, "packages", APP_ID + ".xml"), "wb") as dst:
            dst.write(src.read())
        r = run(["update-mime-database", mime])
        # It notes on stderr that the temporary folder is not searched: only errors count.
        problems = [l for l in r.stderr.splitlines() if "error" in l.lower() or "warning" in l.lower()]
        check(r.returncode == 0 and not problems, "update-mime-database: " + r.stderr)
        globs = open(os.path.join(mime, "globs2"), encoding="utf-8").read() if r.returncode == 0 else ""
        check("application/x-kestro-kordaliva:*.kdl" in globs, "the MIME type does not claim *.kdl: " + globs)

    page = os.path.join(built, "kordaliva.1")
    r = run(["groff", "-man", "-ww", "-z", "-K", "utf8", "-Tutf8", page])
    check(r.returncode == 0 and not r.stderr.strip(), "groff warns about the man page: " + r.stderr)
    env = dict(os.environ, MANWIDTH="200", LC_ALL="C.UTF-8")
    text = run(["man", "-l", "-E", "UTF-8", "-P", "cat", page], env=env).stdout
    text = re.sub(r".\x08", "", text)
    check("NAZWA" in text and "POLECENIA" in text, "man does not show the page: " + text[:200])

    r = run([program, "--help"], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    check(r.returncode == 0, "kordaliva --help failed: " + r.stderr)
    commands = set(re.findall(r"^\s+kordaliva ([a-z][a-z-]*)", r.stdout, re.M))
    options = set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", r.stdout))
    check(len(commands) >= 5, "no commands found in --help: " + r.stdout)
    for command in sorted(commands):
        check(re.search(r"\bkordaliva " + re.escape(command) + r"\b", text) is not None,
              "the man page does not name the command " + command)
    for option in sorted(options):
        check(re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", text) is not None,
              "the man page does not name the option " + option)

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
