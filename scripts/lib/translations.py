#!/usr/bin/env python3
"""The texts the product passes to the framework's translation function, against the ten
built-in translation tables.

    python3 scripts/lib/translations.py check <repository>
        fails when the tables' keys differ from one another, when an entry's placeholders
        differ from its key's, when a table holds a key no text of the product uses, or
        when the code passes a text built at run time from pieces;
    python3 scripts/lib/translations.py complete <repository>
        the same, and fails too when a text of the product has no entry in a table;
    python3 scripts/lib/translations.py keys <repository> <file>
        writes every key of the product, sorted, one a line in the tables' escaped form;
    python3 scripts/lib/translations.py missing <repository> [code ...]
        prints, per table, the lines it lacks ("key" = ""), ready to be filled in.

The texts are the string literals passed to TRANS (...), juce::translate (...) and
NEEDS_TRANS (...) in the product's folders (adjacent literals joined, C++ escapes decoded).
A text the code translates through a variable is marked with NEEDS_TRANS where it is made.
A dotted key ("help.genre.title") carries its English text as the second argument of
juce::translate, or as the literal that follows NEEDS_TRANS ("help.x.y"), in a table.

Placeholders: new templates use {name}; a key may also hold %NAME%, or printf's %d, %s
and %n as older texts do. An entry must carry the same placeholders as its key (as a
multiset, in any order). Keys are matched ignoring case, as the framework does."""

import collections
import os
import re
import sys

FOLDERS = ("app", "core", "library", "registry", "master", "ui", "receiver")
TABLES = "resources/translations"
CODES = ("de", "es", "fr", "it", "nl", "pl", "pt", "ja", "ru", "uk")
SOURCE_ENDINGS = (".cpp", ".h", ".mm")

PLACEHOLDER = re.compile(r"\{[A-Za-z][A-Za-z0-9_]*\}|%[A-Za-z][A-Za-z0-9_]*%|%[dsnrt]")
# The bare words some older templates replace; a dotted key's English text is prose.
BARE_PLACEHOLDER = re.compile(r"(?<![A-Za-z0-9_%])(?:NUM|COUNT|KEYWORD|GENRE|NAME|PCT)(?![A-Za-z0-9_%])|(?<=~)PCT")
DOTTED_KEY = re.compile(r"^[a-z0-9_]+(\.[a-z0-9_]+)+$")

SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "'": "'", "\\": "\\", "?": "?",
                  "a": "\a", "b": "\b", "f": "\f", "v": "\v", "0": "\0"}

Text = collections.namedtuple("Text", "key where english")
Problem = collections.namedtuple("Problem", "where message")


def decode_literal(body, raw):
    """A C++ narrow literal's characters (UTF-8 bytes from \\x escapes joined)."""
    if raw:
        return body
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        n = body[i + 1]
        if n == "x":
            m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif n in "01234567" and re.match(r"[0-7]{2,3}", body[i + 1:]):
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        elif n in "uU":
            width = 4 if n == "u" else 8
            out += chr(int(body[i + 2:i + 2 + width], 16)).encode("utf-8")
            i += 2 + width
        else:
            out += SIMPLE_ESCAPES.get(n, n).encode("utf-8")
            i += 2
    return out.decode("utf-8", errors="replace")


def tokens(text):
    """(kind, value, line) for identifiers, string literals, and single punctuation
    characters; comments, numbers, char literals and preprocessor lines are skipped."""
    i, line, n = 0, 1, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            at_line_start = True
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if at_line_start and c == "#":
            # A preprocessor line (continuations included); a #define of a text is not a call.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    line += 1
                    i += 1
                i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            continue
        m = re.compile(r'(u8|u|U|L)?R"([^(\s]{0,16})\(').match(text, i)
        if m:
            close = ")" + m.group(2) + '"'
            end = text.find(close, m.end())
            end = n if end < 0 else end
            yield ("string", (m.group(1) or "", decode_literal(text[m.end():end], True)), line)
            line += text.count("\n", i, end)
            i = end + len(close)
            continue
        m = re.compile(r'(u8|u|U|L)?"((?:\\.|[^"\\\n])*)"').match(text, i)
        if m:
            yield ("string", (m.group(1) or "", decode_literal(m.group(2), False)), line)
            i = m.end()
            continue
        m = re.compile(r"(u8|u|U|L)?'(?:\\.|[^'\\\n])*'").match(text, i)
        if m and (m.group(1) or i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            i = m.end()
            continue
        m = re.compile(r"[A-Za-z_][A-Za-z0-9_]*").match(text, i)
        if m:
            yield ("name", m.group(0), line)
            i = m.end()
            continue
        m = re.compile(r"[0-9](?:[0-9A-Za-z_.']|[eEpP][+-])*").match(text, i)
        if m:
            i = m.end()
            continue
        if text.startswith("::", i):
            yield ("punct", "::", line)
            i += 2
            continue
        if text.startswith("->", i):
            yield ("punct", "->", line)
            i += 2
            continue
        yield ("punct", c, line)
        i += 1


def literal_run(toks, i):
    """The text of the adjacent literals at toks[i] (possibly wrapped in
    juce::CharPointer_UTF8 (...)) and the index after them, or (None, i)."""
    j = i
    wrapped = False
    if [t[1] for t in toks[j:j + 4]] == ["juce", "::", "CharPointer_UTF8", "("]:
        j += 4
        wrapped = True
    elif [t[1] for t in toks[j:j + 2]] == ["CharPointer_UTF8", "("]:
        j += 2
        wrapped = True
    parts = []
    while j < len(toks) and toks[j][0] == "string":
        parts.append(toks[j][1][1])
        j += 1
    if not parts:
        return None, i
    if wrapped:
        if j >= len(toks) or toks[j][1] != ")":
            return None, i
        j += 1
    return "".join(parts), j


def call_end(toks, open_paren):
    """The index of the parenthesis closing the one at open_paren."""
    depth = 0
    for j in range(open_paren, len(toks)):
        if toks[j][0] != "punct":
            continue
        if toks[j][1] in ("(", "[", "{"):
            depth += 1
        elif toks[j][1] in (")", "]", "}"):
            depth -= 1
            if depth == 0:
                return j
    return len(toks) - 1


def top_level_split(toks, start, end, mark):
    """The index of the first mark at parenthesis depth 0 in toks[start:end], or -1."""
    depth = 0
    for j in range(start, end):
        kind, value = toks[j][0], toks[j][1]
        if kind != "punct":
            continue
        if value in ("(", "[", "{"):
            depth += 1
        elif value in (")", "]", "}"):
            depth -= 1
        elif value == mark and depth == 0:
            return j
    return -1


def literal_texts(toks, start, end):
    """The texts of an argument that is a literal, or a choice (c ? "a" : "b", nested in
    its last branch too) between literals; None for anything else."""
    text, after = literal_run(toks, start)
    if text is not None and after == end:
        return [text]
    question = top_level_split(toks, start, end, "?")
    if question < 0:
        return None
    colon = top_level_split(toks, question + 1, end, ":")
    if colon < 0:
        return None
    first = literal_texts(toks, question + 1, colon)
    rest = literal_texts(toks, colon + 1, end)
    if first is None or rest is None:
        return None
    return first + rest


def texts_in(text, where):
    """The translated texts of one source file, and the calls that build theirs."""
    toks = list(tokens(text))
    found, problems = [], []
    for i, (kind, value, line) in enumerate(toks):
        if kind != "name" or value not in ("TRANS", "translate", "NEEDS_TRANS"):
            continue
        if value == "translate" and not (i >= 2 and toks[i - 1][1] == "::" and toks[i - 2][1] == "juce"):
            continue
        if i + 1 >= len(toks) or toks[i + 1][0] != "punct" or toks[i + 1][1] != "(":
            continue
        if i >= 1 and toks[i - 1][1] in (".", "->"):
            continue
        close = call_end(toks, i + 1)
        place = f"{where}:{line}"
        comma = top_level_split(toks, i + 2, close, ",")
        first_end = close if comma < 0 else comma
        keys = literal_texts(toks, i + 2, first_end)
        if keys is None:
            if any(t[0] == "string" for t in toks[i + 2:first_end]):
                problems.append(Problem(place, f"{value} of a text built from pieces: translate the whole text as one template"))
            continue
        english = None
        if comma >= 0:
            english_texts = literal_texts(toks, comma + 1, close)
            english = english_texts[0] if english_texts and len(english_texts) == 1 else None
        elif value == "NEEDS_TRANS" and close + 1 < len(toks) and toks[close + 1][1] == ",":
            english, _ = literal_run(toks, close + 2)
        for key in keys:
            if key == "":
                problems.append(Problem(place, "an empty text is translated"))
                continue
            if "\\" in key:
                problems.append(Problem(place, "a text with a backslash cannot be written in a table"))
            found.append(Text(key, place, english if DOTTED_KEY.match(key) else None))
    return found, problems


def source_files(repository, folders=FOLDERS):
    for folder in folders:
        for root, dirs, files in os.walk(os.path.join(repository, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.join(root, name)


def product_texts(repository):
    """{folded key: [Text...]} over the product, and the problems of its calls."""
    texts, problems = collections.OrderedDict(), []
    for path in source_files(repository):
        with open(path, encoding="utf-8", errors="replace") as f:
            found, wrong = texts_in(f.read(), os.path.relpath(path, repository))
        problems += wrong
        for t in found:
            texts.setdefault(t.key.casefold(), []).append(t)
    return texts, problems


def escape(text):
    return text.replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t").replace("\r", "\\r")


def unescape(text):
    # The framework's order: a \" first, then \', \t, \r and \n.
    return text.replace('\\"', '"').replace("\\'", "'").replace("\\t", "\t").replace("\\r", "\r").replace("\\n", "\n")


def close_quote(line, start):
    last = ""
    i = start
    while i < len(line):
        c = line[i]
        if c == '"' and last != "\\":
            break
        last = c
        i += 1
    return i


def read_table(path):
    """[(key, translation, line number)] of a table, parsed as the framework parses it."""
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f.read().splitlines(), 1):
            line = raw.strip()
            if not line.startswith('"'):
                continue
            close = close_quote(line, 1)
            key = unescape(line[1:close])
            opening = close_quote(line, close + 1)
            close2 = close_quote(line, opening + 1)
            entries.append((key, unescape(line[opening + 1:close2]), number))
    return entries


def placeholders(text, bare=True):
    found = PLACEHOLDER.findall(text)
    if bare:
        found += BARE_PLACEHOLDER.findall(PLACEHOLDER.sub(" ", text))
    return sorted(found)


def table_path(repository, code):
    return os.path.join(repository, TABLES, code + ".txt")


def shown_key(group):
    """The key a group of texts that differ only in case is written with: the first sorted."""
    return sorted({t.key for t in group})[0]


def english_of(group):
    for t in group:
        if t.english is not None:
            return t.english
    return None


def faults(repository, complete=False):
    """Every problem as (where, message), in a stable order."""
    texts, problems = product_texts(repository)
    out = [(p.where, p.message) for p in problems]
    tables = {}
    for code in CODES:
        path = table_path(repository, code)
        if not os.path.isfile(path):
            out.append((os.path.relpath(path, repository), "the table is missing"))
            continue
        tables[code] = read_table(path)

    key_sets = {}
    for code, entries in tables.items():
        where = f"{TABLES}/{code}.txt"
        seen = {}
        for key, translation, number in entries:
            folded = key.casefold()
            if folded in seen:
                out.append((f"{where}:{number}", f'"{escape(key)}" is in the table twice (line {seen[folded]})'))
            seen.setdefault(folded, number)
            if folded not in texts:
                out.append((f"{where}:{number}", f'"{escape(key)}" is no text of the product'))
            if translation == "":
                continue
            group = texts.get(folded)
            source = english_of(group) if group else None
            bare = not DOTTED_KEY.match(key)
            expected = placeholders(source if source is not None else key, bare)
            if placeholders(translation, bare) != expected:
                out.append((f"{where}:{number}", f'the entry for "{escape(key)}" has the placeholders '
                            f'{placeholders(translation, bare)}, its text {expected}'))
        key_sets[code] = {k.casefold(): k for k, t, _ in entries if t != ""}

    if key_sets:
        union = set().union(*key_sets.values())
        for code, keys in key_sets.items():
            for folded in sorted(union - set(keys)):
                other = next(k[folded] for k in key_sets.values() if folded in k)
                out.append((f"{TABLES}/{code}.txt", f'lacks "{escape(other)}", which other tables hold'))
        if complete:
            for folded, group in texts.items():
                if folded not in union:
                    out.append((group[0].where, f'"{escape(shown_key(group))}" has no entry in the tables'))
    return out


def missing_lines(repository, code):
    texts, _ = product_texts(repository)
    have = {k.casefold() for k, t, _ in read_table(table_path(repository, code)) if t != ""}
    lines = []
    for folded in sorted(texts, key=lambda f: shown_key(texts[f])):
        if folded in have:
            continue
        group = texts[folded]
        english = english_of(group)
        if english is not None:
            lines.append(f"# en: {escape(english)}")
        lines.append(f'"{escape(shown_key(group))}" = ""')
    return lines


def all_keys(repository):
    texts, _ = product_texts(repository)
    return sorted(shown_key(group) for group in texts.values())


def main(argv):
    if len(argv) < 3 or argv[1] not in ("check", "complete", "keys", "missing"):
        print(__doc__)
        return 2
    mode, repository = argv[1], argv[2]
    if mode == "keys":
        if len(argv) != 4:
            print(__doc__)
            return 2
        keys = all_keys(repository)
        with open(argv[3], "w", encoding="utf-8") as f:
            f.write("".join(f'"{escape(k)}"\n' for k in keys))
        print(f"{len(keys)} keys written to {argv[3]}")
        return 0
    if mode == "missing":
        for code in argv[3:] or CODES:
            lines = missing_lines(repository, code)
            print(f"# {code}.txt lacks {sum(1 for l in lines if not l.startswith('#'))} entries")
            for line in lines:
                print(line)
        return 0
    found = faults(repository, complete=(mode == "complete"))
    for where, message in found:
        print(f"{where}: {message}")
    if found:
        print(f"{len(found)} translation problems")
        return 1
    texts, _ = product_texts(repository)
    print(f"{len(texts)} texts, ten tables agree" + (" and hold every text" if mode == "complete" else ""))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except BrokenPipeError:  # the reader (head, a pager) stopped early
        sys.stderr.close()
        sys.exit(0)
