#!/usr/bin/env python3
"""The driver's help file from data/model/help_topics.tsv: one HTML document holding every topic
file of the help-topic table as a section named by its path, with an element per anchor, so that
each path the sheets ask HTML Help to show names a place in the installed file.

The pages' real texts are written outside this project; this file stands in for the compiled help
file with the topic structure the table fixes (the stand-in spool DLL does the same for spooling).

Usage: make_help_file.py HELP_TOPICS_TSV OUT_FILE
"""
import html
import sys


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        lines = f.read().splitlines()
    head = lines[0].split("\t")
    topics = {}  # topic file path -> [(help id, anchor or None)]
    for line in lines[1:]:
        cells = dict(zip(head, line.split("\t")))
        path, _, anchor = cells["path"].partition("#")
        entries = topics.setdefault(path, [])
        if (cells["help_id"], anchor) not in entries:
            entries.append((cells["help_id"], anchor))
    out = ["<!DOCTYPE html>", "<html><head><meta charset=\"utf-8\"><title>Printer driver help</title></head><body>"]
    for path in sorted(topics):
        out.append("<section id=\"%s\">" % html.escape(path))
        out.append("<h1>%s</h1>" % html.escape(path.split("/")[-1][:-len(".htm")]))
        for help_id, anchor in topics[path]:
            if anchor:
                out.append("<p id=\"%s\">Help id %s.</p>" % (html.escape(anchor), help_id))
            else:
                out.append("<p>Help id %s: the page's topic.</p>" % help_id)
        out.append("</section>")
    out.append("</body></html>")
    with open(argv[2], "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
