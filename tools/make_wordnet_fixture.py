#!/usr/bin/env python3
"""Writes the small WordNet database of tests/data/wordnet: a handful of synsets
in the real file format, with byte offsets that agree with the data files."""
import os
import sys

HEADER = "  1 A tiny database in the WordNet 3.0 file format, for Tavelin's tests.  \n"

# part -> list of (words, gloss); the index lists the synsets in this order.
SYNSETS = {
    "verb": [
        (["slake", "abate", "slack"], "make less active or intense"),
        (["abate", "let_up", "slack_off"], 'become less in amount or intensity; "The storm abated"; "The rain let up"'),
        (["run"], 'move fast by using one\'s feet; "The children ran to the store"'),
    ],
    "noun": [
        (["goose"], "web-footed long-necked aquatic birds"),
        (["run", "running"], 'the act of running; "he broke into a run"'),
        (["don't"], "a rule of what not to do"),
    ],
    "adj": [
        (["individualistic", "laissez-faire(a)"], "with minimally restricted freedom in commerce"),
        (["obdurate", "obstinate"], "stubbornly persistent in wrongdoing"),
    ],
    "adv": [
        (["fast"], 'quickly or rapidly; "run fast"'),
    ],
}
CODES = {"noun": "n", "verb": "v", "adj": "a", "adv": "r"}
EXCEPTIONS = {"noun": [("geese", "goose")], "verb": [("ran", "run")], "adj": [], "adv": []}


def write(folder):
    for part, synsets in SYNSETS.items():
        code = CODES[part]
        data = HEADER
        lemmas = {}
        for words, gloss in synsets:
            offset = len(data.encode())
            ss_type = "s" if part == "adj" and any("(" in w for w in words) else code
            entry = "%08d 00 %s %02x " % (offset, ss_type, len(words))
            entry += "".join("%s 0 " % w for w in words)
            entry += "000 "
            if part == "verb":
                entry += "01 + 01 00 "
            entry += "| %s  \n" % gloss
            data += entry
            for w in words:
                lemma = w.split("(")[0].lower()
                lemmas.setdefault(lemma, []).append(offset)
        with open(os.path.join(folder, "data." + part), "w") as f:
            f.write(data)
        index = HEADER
        for lemma in sorted(lemmas):
            offsets = lemmas[lemma]
            index += "%s %s %d 1 @ %d 0 %s  \n" % (
                lemma, code, len(offsets), len(offsets), " ".join("%08d" % o for o in offsets))
        with open(os.path.join(folder, "index." + part), "w") as f:
            f.write(index)
        with open(os.path.join(folder, part + ".exc"), "w") as f:
            f.writelines("%s %s\n" % pair for pair in sorted(EXCEPTIONS[part]))


if __name__ == "__main__":
    write(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "tests", "data", "wordnet"))
