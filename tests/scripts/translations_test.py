#!/usr/bin/env python3
"""The translation check over small trees of its own: a tree whose ten tables hold every
text passes, and each broken rule is named."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "lib"))
import translations  # noqa: E402

HEADER = "# Quillo: built-in translation table\n\nlanguage: Test\ncountries: xx\n\n"

SOURCE = r'''
#define TITLE "Not a call"
void Panel::build()
{
    title.setText (TRANS ("Files"), juce::dontSendNotification);
    hint.setText (juce::translate ("Two lines\nwith a \"quote\""), juce::dontSendNotification);
    long.setText (TRANS ("One text in "
                         "two pieces"), juce::dontSendNotification);
    count.setText (TRANS ("{count} files in {source}").replace ("{count}", n).replace ("{source}", s));
    toggle.setButtonText (TRANS (on ? "Stop" : "Play"));
    help = juce::translate ("help.panel.title", "Panel Help");
    dots = juce::translate (juce::CharPointer_UTF8 ("Loading\xe2\x80\xa6"));
    path.translate (1.0f, 2.0f);                 // a geometry call, not a text
    log ("TRANS (\"Inside a string\")");         // TRANS (" in a comment")
    tip = juce::translate (variable);            // listed where it is made
}
static const char* const words[] = { NEEDS_TRANS ("Major"), NEEDS_TRANS ("Minor") };
static const Page page { NEEDS_TRANS ("help.panel.intro"), "Intro with {app}" };
'''

ENTRIES = {
    "Files": "Dateien",
    "Two lines\\nwith a \\\"quote\\\"": "Zwei Zeilen\\nmit \\\"Zitat\\\"",
    "One text in two pieces": "Ein Text in zwei Teilen",
    "{count} files in {source}": "{count} Dateien in {source}",
    "Stop": "Stopp",
    "Play": "Spielen",
    "help.panel.title": "Hilfe",
    "Loading\u2026": "Laden\u2026",
    "Major": "Dur",
    "Minor": "Moll",
    "help.panel.intro": "Einleitung mit {app}",
}


def tree(source=SOURCE, entries=None, tables=None, more=None):
    root = tempfile.mkdtemp()
    files = {"ui/Panel.cpp": source}
    for code in translations.CODES:
        lines = "".join(f'"{k}" = "{v}"\n' for k, v in (entries or ENTRIES).items())
        files[f"resources/translations/{code}.txt"] = HEADER + lines
    files.update(tables or {})
    files.update(more or {})
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return root


def table(entries):
    return HEADER + "".join(f'"{k}" = "{v}"\n' for k, v in entries.items())


class Translations(unittest.TestCase):
    def test_a_tree_whose_tables_hold_every_text_passes_both_modes(self):
        root = tree()
        self.assertEqual(translations.faults(root), [])
        self.assertEqual(translations.faults(root, complete=True), [])

    def test_the_texts_are_the_literals_as_the_program_sees_them(self):
        texts, problems = translations.product_texts(tree())
        self.assertEqual(problems, [])
        self.assertEqual(sorted(group[0].key for group in texts.values()),
                         sorted(["Files", 'Two lines\nwith a "quote"', "One text in two pieces",
                                 "{count} files in {source}", "Stop", "Play", "help.panel.title",
                                 "Loading\u2026", "Major", "Minor", "help.panel.intro"]))
        self.assertEqual(texts["help.panel.title"][0].english, "Panel Help")
        self.assertEqual(texts["help.panel.intro"][0].english, "Intro with {app}")

    def test_tests_and_the_tool_program_are_not_the_windows(self):
        root = tree(more={"tests/ui/PanelTest.cpp": 'auto t = TRANS ("Only a test");\n',
                          "mcp/tools/Reply.cpp": 'auto t = TRANS ("A reply");\n'})
        self.assertEqual(translations.faults(root, complete=True), [])

    def test_each_rule_names_its_fault(self):
        missing = dict(ENTRIES)
        del missing["Files"]
        german = dict(ENTRIES, **{"{count} files in {source}": "{n} Dateien in {source}"})
        percent = dict(ENTRIES, **{"Files": "Dateien %d"})
        cases = [
            ("a text in no table (complete mode)", tree(entries=missing), True, 'ui/Panel.cpp:5: "Files" has no entry in the tables'),
            ("a table lacking a key the others hold", tree(tables={"resources/translations/pl.txt": table(missing)}), False,
             'resources/translations/pl.txt: lacks "Files", which other tables hold'),
            ("an entry with other placeholders", tree(tables={"resources/translations/fr.txt": table(german)}), False,
             "resources/translations/fr.txt:9: the entry for \"{count} files in {source}\" has the placeholders ['{n}', '{source}'], "
             "its text ['{count}', '{source}']"),
            ("an entry with a placeholder its key lacks", tree(tables={"resources/translations/ja.txt": table(percent)}), False,
             "the entry for \"Files\" has the placeholders ['%d'], its text []"),
            ("an entry no text uses", tree(entries=dict(ENTRIES, Gone="Weg")), False, '"Gone" is no text of the product'),
            ("a key twice in one table", tree(tables={"resources/translations/de.txt": table(ENTRIES) + '"files" = "Dateien"\n'}), False,
             '"files" is in the table twice (line 6)'),
            ("a text glued from pieces", tree(source=SOURCE + 'auto t = TRANS ("Open " + name);\n'), False,
             "ui/Panel.cpp:19: TRANS of a text built from pieces"),
            ("a missing table", tree(more={}), False, None),
        ]
        for name, root, complete, expected in cases:
            if expected is None:
                os.remove(os.path.join(root, "resources/translations/uk.txt"))
                expected = "resources/translations/uk.txt: the table is missing"
            with self.subTest(name):
                found = [f"{where}: {message}" for where, message in translations.faults(root, complete)]
                self.assertTrue(any(expected in line for line in found), f"{expected!r} not in {found}")

    def test_a_text_without_entries_passes_until_the_tables_are_to_be_complete(self):
        missing = dict(ENTRIES)
        del missing["Files"]
        self.assertEqual(translations.faults(tree(entries=missing)), [])

    def test_keys_match_ignoring_case_as_the_framework_does(self):
        root = tree(entries=dict({k: v for k, v in ENTRIES.items() if k != "Files"}, files="Dateien"),
                    source=SOURCE + 'auto t = TRANS ("FILES");\n')
        self.assertEqual(translations.faults(root, complete=True), [])

    def test_older_placeholder_syntaxes_are_seen(self):
        entries = {"%COUNT% files in NUM folders (%d)": "%COUNT% Dateien in NUM Ordnern (%d)",
                   "~PCT% covered": "~PCT% abgedeckt"}
        source = 'a = TRANS ("%COUNT% files in NUM folders (%d)"); b = TRANS ("~PCT% covered");\n'
        self.assertEqual(translations.faults(tree(source=source, entries=entries), True), [])
        wrong = dict(entries, **{"~PCT% covered": "~% abgedeckt"})
        found = translations.faults(tree(source=source, entries=wrong))
        self.assertEqual(len(found), 10, found)

    def test_the_key_list_and_the_missing_lines(self):
        root = tree(entries={k: v for k, v in ENTRIES.items() if k not in ("Files", "help.panel.title")})
        listed = os.path.join(root, "keys.txt")
        self.assertEqual(translations.main(["translations.py", "keys", root, listed]), 0)
        with open(listed, encoding="utf-8") as f:
            keys = f.read().splitlines()
        self.assertEqual(keys, sorted(keys))
        self.assertIn('"Two lines\\nwith a \\"quote\\""', keys)
        self.assertEqual(len(keys), 11)
        self.assertEqual(translations.missing_lines(root, "de"), ['"Files" = ""', "# en: Panel Help", '"help.panel.title" = ""'])


if __name__ == "__main__":
    unittest.main()
