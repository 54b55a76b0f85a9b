#!/usr/bin/env python3
"""Turns the help sources (light markup, UTF-8) into the rich-text help pages that ship.

    python3 resources/help/make_rtf.py          # writes resources/Help.rtf and lang/<Name>.rtf
    python3 resources/help/make_rtf.py --check  # fails when a page is stale or a translation is not whole

A translation is whole when it has English's outline: the same headings, paragraphs, lists of the same
length and code blocks of the same number of lines, in the same order.

Markup: "= Title", "== Heading", "=== Subheading"; paragraphs separated by blank lines; "- " starts a
bullet item and "+ " a numbered one (continued by indented lines); lines indented by four blanks are code, shown line by line in
a fixed-pitch font; `code` and **bold** inline. Everything beyond 7 bits is written as \\uN? escapes, so
the pages read the same whatever the system code page.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
PAGES = {
    "English.txt": ROOT / "resources" / "Help.rtf",
    "Deutsch.txt": ROOT / "lang" / "Deutsch.rtf",
    "Français.txt": ROOT / "lang" / "Français.rtf",
}

HEADER = (r"{\rtf1\ansi\ansicpg1252\deff0\uc1"
          r"{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fmodern\fcharset0 Courier New;}}"
          r"{\colortbl;\red0\green0\blue0;\red0\green64\blue128;}"
          "\n")


def escape(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif code < 0x80:
            out.append(ch)
        else:
            for unit in ch.encode("utf-16-le").hex(" ", 2).split():
                value = int.from_bytes(bytes.fromhex(unit), "little")
                out.append("\\u%d?" % (value - 0x10000 if value >= 0x8000 else value))
    return "".join(out)


def inline(text):
    parts = re.split(r"(`[^`]+`|\*\*[^*]+\*\*)", text)
    out = []
    for part in parts:
        if part.startswith("`") and part.endswith("`") and len(part) > 1:
            out.append(r"{\f1 " + escape(part[1:-1]) + "}")
        elif part.startswith("**") and part.endswith("**") and len(part) > 3:
            out.append(r"{\b " + escape(part[2:-2]) + "}")
        else:
            out.append(escape(part))
    return "".join(out)


def outline(source):
    """The kind of every block, with the length of lists and code blocks, as convert() sees them."""
    kinds = []
    for block in re.split(r"\n\s*\n", source.strip("\n")):
        lines = block.split("\n")
        first = lines[0]
        if first.startswith("=== "):
            kinds.append("subheading")
        elif first.startswith("== "):
            kinds.append("heading")
        elif first.startswith("= "):
            kinds.append("title")
        elif all(line.startswith("    ") for line in lines):
            kinds.append("code of %d lines" % len(lines))
        elif first.startswith("- ") or first.startswith("+ "):
            items = sum(1 for line in lines if line.startswith("- ") or line.startswith("+ "))
            kinds.append("%s list of %d items" % ("numbered" if first.startswith("+ ") else "bulleted", items))
        else:
            kinds.append("paragraph")
    return kinds


def out_of_step(name, english):
    """What keeps a translation from matching English's outline, or None."""
    own = outline((pathlib.Path(__file__).parent / name).read_text(encoding="utf-8"))
    for i, (theirs, ours) in enumerate(zip(english, own)):
        if theirs != ours:
            return "%s: block %d is a %s where English has a %s" % (name, i + 1, ours, theirs)
    if len(own) != len(english):
        return "%s: %d blocks where English has %d" % (name, len(own), len(english))
    return None


def convert(source):
    out = [HEADER, r"\pard\f0\fs20" + "\n"]
    blocks = re.split(r"\n\s*\n", source.strip("\n"))
    for block in blocks:
        lines = block.split("\n")
        first = lines[0]
        if first.startswith("=== "):
            out.append(r"\pard\sb160\sa60\keepn{\b\fs22 " + inline(first[4:]) + r"}\par" + "\n")
        elif first.startswith("== "):
            out.append(r"\pard\sb280\sa100\keepn{\b\fs26\cf2 " + inline(first[3:]) + r"}\par" + "\n")
        elif first.startswith("= "):
            out.append(r"\pard\sa200{\b\fs36 " + inline(first[2:]) + r"}\par" + "\n")
        elif all(line.startswith("    ") for line in lines):
            for i, line in enumerate(lines):
                space = r"\sa120" if i == len(lines) - 1 else r"\sa0"
                out.append(r"\pard\li360" + space + r"{\f1\fs18 " + escape(line[4:]) + r"}\par" + "\n")
        elif first.startswith("- ") or first.startswith("+ "):
            numbered = first.startswith("+ ")
            items = []
            for line in lines:
                if line.startswith("- ") or line.startswith("+ "):
                    items.append(line[2:])
                else:
                    items[-1] += " " + line.strip()
            for i, item in enumerate(items):
                space = r"\sa120" if i == len(items) - 1 else r"\sa40"
                # The blank ends the control word: "\\sa40" followed by "1." would read as "\\sa401".
                mark = " %d." % (i + 1) if numbered else r"\bullet"
                out.append(r"\pard\fi-240\li480\tx480" + space + mark + r"\tab " + inline(item) + r"\par" + "\n")
        else:
            out.append(r"\pard\sa120 " + inline(" ".join(line.strip() for line in lines)) + r"\par" + "\n")
    out.append("}\n")
    return "".join(out)


def main():
    check = "--check" in sys.argv
    stale = []
    for name, target in PAGES.items():
        rtf = convert((pathlib.Path(__file__).parent / name).read_text(encoding="utf-8"))
        if check:
            if not target.exists() or target.read_text(encoding="ascii") != rtf:
                stale.append(str(target))
        else:
            target.write_text(rtf, encoding="ascii", newline="\r\n")
    if stale:
        print("out of date (run resources/help/make_rtf.py):", *stale, sep="\n  ")
    english = outline((pathlib.Path(__file__).parent / "English.txt").read_text(encoding="utf-8"))
    partial = [problem for problem in (out_of_step(name, english) for name in PAGES) if problem]
    if partial:
        print("translations not in step with English.txt:", *partial, sep="\n  ")
    return 1 if stale or partial else 0


if __name__ == "__main__":
    sys.exit(main())
