#!/usr/bin/env python3
"""Checks the manual's sources and the two compiled help files.

check_help.py HELP_SOURCES PROGRAM_DIR CODE_DIR...
"""
import html.parser
import os
import re
import sys
import unittest
import urllib.parse

SOURCES, PROGRAM_DIR, CODE_DIRS = sys.argv[1], sys.argv[2], sys.argv[3:]
del sys.argv[1:]

# What the print dialog's "Pomoc" must be able to show.
PRINTING_PAGES = {"drukowanie.html", "marginesy.html", "arkusz_probny.html", "drukowanie_klasy.html"}


def read_project(name):
    """The [OPTIONS] values and the [FILES] list of NAME.hhp."""
    options, files, section = {}, [], None
    with open(os.path.join(SOURCES, name + ".hhp"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                section = line
            elif line and section == "[OPTIONS]" and "=" in line:
                key, value = line.split("=", 1)
                options[key] = value
            elif line and section == "[FILES]":
                files.append(line)
    return options, files


class Page(html.parser.HTMLParser):
    """Links, picture references, anchors and marked captions of one page."""

    def __init__(self):
        super().__init__()
        self.refs, self.ids, self.captions, self.locals = [], set(), [], []
        self._caption = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.add(a["id"])
        for attr in ("href", "src"):
            if attr in a and tag in ("a", "img", "link"):
                self.refs.append(a[attr])
        if tag == "param" and (a.get("name") or "").lower() == "local":
            self.locals.append(a.get("value") or "")
        if tag in ("b", "span") and "ui" in (a.get("class") or "").split():
            self._caption = ""

    def handle_endtag(self, tag):
        if tag in ("b", "span") and self._caption is not None:
            self.captions.append(" ".join(self._caption.split()))
            self._caption = None

    def handle_data(self, data):
        if self._caption is not None:
            self._caption += data


def parse(path):
    page = Page()
    with open(path, encoding="utf-8") as f:
        page.feed(f.read())
    return page


def internal(ref):
    """(file, anchor) of a reference inside the help, None for outside ones."""
    parts = urllib.parse.urlsplit(ref)
    if parts.scheme or parts.netloc:
        return None
    return parts.path, parts.fragment


def source_files():
    found = set()
    for root, _, names in os.walk(SOURCES):
        for n in names:
            if n.endswith((".html", ".png", ".css")):
                found.add(os.path.relpath(os.path.join(root, n), SOURCES).replace(os.sep, "/"))
    return found


class Projects(unittest.TestCase):
    CASES = {
        # project: (help file's pages must include, the sources it must hold whole)
        "Davezurodu": None,
        "kestro": PRINTING_PAGES,
    }

    def test_projects_hold_their_pages_and_every_reference_resolves(self):
        everything = source_files()
        for name, required in self.CASES.items():
            with self.subTest(project=name):
                options, files = read_project(name)
                listed = set(files)
                self.assertEqual(options.get("Compiled file"), name + ".chm")
                for key in ("Contents file", "Index file"):
                    self.assertTrue(os.path.isfile(os.path.join(SOURCES, options[key])), key)
                if required is None:
                    # The whole manual holds every page and picture of the sources.
                    self.assertEqual(sorted(everything - listed), [], "sources missing from Davezurodu.hhp")
                else:
                    self.assertEqual(sorted(required - listed), [])
                missing = [f for f in files if not os.path.isfile(os.path.join(SOURCES, f))]
                self.assertEqual(missing, [], "listed but not in the sources")
                self.assertIn(options.get("Default topic"), listed)

                pages = {f: parse(os.path.join(SOURCES, f)) for f in files if f.endswith(".html")}
                contents = parse(os.path.join(SOURCES, options["Contents file"]))
                index = parse(os.path.join(SOURCES, options["Index file"]))
                in_contents = {internal(l)[0] for l in contents.locals}
                self.assertEqual(sorted(set(pages) - in_contents), [], "pages missing from the contents")

                broken = []
                for where, refs in [(f, p.refs) for f, p in pages.items()] + [
                        (options["Contents file"], contents.locals), (options["Index file"], index.locals)]:
                    for ref in refs:
                        target = internal(ref)
                        if target is None:
                            continue
                        path, anchor = target
                        path = path or where
                        if path not in listed:
                            broken.append(f"{where}: {ref} (not in {name}.hhp)")
                        elif anchor and (path not in pages or anchor not in pages[path].ids):
                            broken.append(f"{where}: {ref} (no such anchor)")
                self.assertEqual(broken, [])


class CompiledFiles(unittest.TestCase):
    def test_both_help_files_are_built_and_hold_every_topic(self):
        for name in ("Davezurodu", "kestro"):
            with self.subTest(file=name + ".chm"):
                path = os.path.join(PROGRAM_DIR, name + ".chm")
                self.assertTrue(os.path.isfile(path), path + " was not built")
                with open(path, "rb") as f:
                    data = f.read()
                self.assertEqual(data[:4], b"ITSF", "not a compiled help file")
                # The file's directory names every stored topic in plain text.
                stored = {m.decode("ascii").lower() for m in re.findall(rb"/[A-Za-z0-9_./-]+\.(?:html|png|css)", data)}
                _, files = read_project(name)
                self.assertEqual(sorted("/" + f.lower() for f in files if "/" + f.lower() not in stored), [])
                if name == "kestro":
                    self.assertTrue(PRINTING_PAGES <= {s[1:] for s in stored})


class Captions(unittest.TestCase):
    def test_every_caption_the_manual_names_exists_in_the_program(self):
        literals = []
        for code in CODE_DIRS:
            for root, _, names in os.walk(code):
                for n in names:
                    if n.endswith((".cpp", ".h")):
                        with open(os.path.join(root, n), encoding="utf-8") as f:
                            literals += re.findall(r'"((?:[^"\\\n]|\\.)*)"', f.read())
        # Accelerator marks are not part of what the user reads.
        texts = [l.replace("&", "") for l in literals]
        unknown = []
        for f in sorted(source_files()):
            if f.endswith(".html"):
                for caption in parse(os.path.join(SOURCES, f)).captions:
                    if not any(caption in t for t in texts):
                        unknown.append(f"{f}: {caption}")
        self.assertEqual(unknown, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
