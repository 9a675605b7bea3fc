#!/usr/bin/env python3
"""Checks the shape of the window's code over the source tree, one rule a row:
the editor stays a short builder, no callback struct carries more than a handful of
callbacks (its nested groups counted with it), no lambda of the editor reaches into two
of the window's areas, no ui class shows more than a handful of data members to all, no
ui class lets helpers in as friends, no session port hands out a collaborator of the
processor or a database, every answer reaches the message thread through the session's
one helper, every area of the window is built alone on fake ports in some test, no ui
file outside the session includes a header of library/db/, every lane of the window
is made from the session's one WindowWorkers, no area writes the browse source past its
setters, the window's areas follow the browse source and the file selection by
subscribing to them (the tool panels through the drawer, never the selected file's
model's hooks), fewer than 150 .cpp compile the library's connection class
(QuilloDatabase.h, included or reached through a library header), each big area
controller's .cpp stays under 1,000 lines, ui/shell declares a folder order from its
frame up to its window, the session's command headers hold no notice verb and are short, and
the library port's reads that answer at once on the message thread are exactly those it
lists with their reasons.

    python3 scripts/lib/window_shape.py <repository>

Prints each fault and exits 1 when any rule is broken."""

import os
import re
import sys

EDITOR = "ui/editor/BrowseEditor.cpp"
EDITOR_MOST_LINES = 499
CALLBACKS_MOST = 8
PUBLIC_DATA_MOST = 20
# The editor's members that hold one area each.
AREAS = ("browse", "sidebar", "galaxy", "drawer", "inspectorArea", "header", "libraryAudition", "keys",
         "filesInOut", "statusFooter", "processorCallbacks", "startupSetup", "settingsHost", "fileEditCards")


def without_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    return re.sub(r"//[^\n]*", "", text)


def block_after(text, open_brace):
    """The text between the brace at open_brace and its match."""
    depth, i = 1, open_brace + 1
    while i < len(text) and depth:
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return text[open_brace + 1:i - 1]


def top_level(body):
    depth, out = 0, []
    for ch in body:
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def callback_members(body):
    """How many std::function data members a struct's own body declares."""
    count = 0
    for m in re.finditer(r"std::function\s*<", body):
        i, depth = m.end(), 1
        while i < len(body) and depth:
            depth += {"<": 1, ">": -1}.get(body[i], 0)
            i += 1
        if re.match(r"\s*\w+\s*(=[^;]*|\{[^;]*)?;", body[i:i + 300]):
            count += 1
    return count


def source_files(root, folder):
    for base, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(base, name)
                yield os.path.relpath(path, root), path


def source_texts(root, folder, headers_only=False):
    """Each source file of the folder as its path and its text without comments."""
    for rel, path in source_files(root, folder):
        if headers_only and not rel.endswith(".h"):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            yield rel, without_comments(f.read())


def editor_is_short(root):
    path = os.path.join(root, EDITOR)
    with open(path, encoding="utf-8") as f:
        lines = f.read().count("\n")
    if lines > EDITOR_MOST_LINES:
        yield f"{EDITOR} has {lines} lines, more than {EDITOR_MOST_LINES}"


# The area controllers that grew into god classes once: each hands its branches to file
# pairs of their own and stays under the limit, one line each.
BIG_CONTROLLERS = (
    "ui/shell/browse/BrowseController.cpp",
    "ui/shell/sidebar/SidebarController.cpp",
)
CONTROLLER_LINES_LIMIT = 1000


def big_controllers_are_carved(root):
    for rel in BIG_CONTROLLERS:
        path = os.path.join(root, rel)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            lines = f.read().count("\n")
        if lines >= CONTROLLER_LINES_LIMIT:
            yield f"{rel} has {lines} lines, {CONTROLLER_LINES_LIMIT} or more: carve its branches into file pairs of their own"


# ui/shell keeps a folder order of its own (the build's FolderOrder.ui.shell test holds it):
# the frame below the areas, the window above them.
SHELL_ORDER = re.compile(r"quillo_folder_order\(\s*ui/shell\s+ORDER\s+([^)]*)\)")


def shell_keeps_a_folder_order(root):
    path = os.path.join(root, "CMakeLists.txt")
    if not os.path.exists(os.path.join(root, "ui", "shell")) or not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        found = SHELL_ORDER.search(f.read())
    folders = found.group(1).split() if found else []
    if not folders or folders[0] != "frame" or folders[-1] != "window":
        yield "CMakeLists.txt: ui/shell declares no folder order from frame up to window"


STRUCT = r"\bstruct\s+(\w+)\s*(?:final\s*)?(?::[^{;()]*)?\{"


def callbacks_held(body):
    """The callbacks a struct holds: its own, and those of the groups nested in it."""
    count = callback_members(top_level(body))
    for m in re.finditer(STRUCT, body):
        # only the groups declared directly in this body, not inside a member function
        if body[:m.start()].count("{") - body[:m.start()].count("}") == 0:
            count += callbacks_held(block_after(body, m.end() - 1))
    return count


def callback_structs_are_small(root):
    for rel, text in source_texts(root, "ui"):
        for m in re.finditer(STRUCT, text):
            n = callbacks_held(block_after(text, m.end() - 1))
            if n > CALLBACKS_MOST:
                yield f"{rel}: struct {m.group(1)} holds {n} callbacks, more than {CALLBACKS_MOST}"


def editor_lambdas_keep_to_one_area(root):
    path = os.path.join(root, EDITOR)
    with open(path, encoding="utf-8") as f:
        text = without_comments(f.read())
    for m in re.finditer(r"\[[^\[\]]*\]\s*(?:\([^()]*(?:\([^()]*\)[^()]*)*\))?\s*(?:mutable\s*)?(?:->\s*[\w:<>*& ]+)?\{", text):
        body = block_after(text, m.end() - 1)
        reached = sorted({a for a in AREAS if re.search(rf"(?<![\w.>]){a}\s*(->|\.|\))", body)})
        if len(reached) > 1:
            line = text.count("\n", 0, m.start()) + 1
            yield f"{EDITOR}:{line}: a lambda reaches into {len(reached)} areas ({', '.join(reached)})"


CLASS = r"\b(class|struct)\s+(\w+)\s*(?:final\s*)?(?::[^{;()]*)?\{"
FUNCTION_END = re.compile(r"(\)|\bconst|\bnoexcept|\boverride|\bfinal|->\s*[\w:<>*&, ]+)\s*$")


def statements(body):
    """A class body's own declarations at its top level: nested bodies dropped, a
    function's body ending its declaration, an initialiser's braces kept as {}."""
    out, current, depth, start = [], [], 0, 0
    for i, ch in enumerate(body):
        if ch == "{":
            if depth == 0:
                start = len(current)
            depth += 1
        elif ch == "}":
            depth -= 1
            if depth == 0 and FUNCTION_END.search("".join(current[:start])):
                out.append("".join(current[:start]))
                current = []
            elif depth == 0:
                current = current[:start] + list("{}")
        elif depth == 0:
            if ch == ";":
                out.append("".join(current))
                current = []
            else:
                current.append(ch)
    out.append("".join(current))
    return out


def without_template_arguments(text):
    previous = None
    while previous != text:
        previous, text = text, re.sub(r"<[^<>]*>", "", text)
    return text


def public_data_members(kind, body):
    access, count = ("public" if kind == "struct" else "private"), 0
    for statement in statements(body):
        for part in re.split(r"\b(public|private|protected)\s*:", statement):
            part = part.strip()
            if part in ("public", "private", "protected"):
                access = part
                continue
            if access != "public" or not re.search(r"\w", part):
                continue
            if re.match(r"(using|typedef|friend|static|template|enum|#)\b", part):
                continue
            if re.fullmatch(r"(class|struct|union)\s+\w+(\s*(final)?\s*:[^{]*)?(\s*\{\})?", part):
                continue
            plain = without_template_arguments(part)
            before_value = re.split(r"=|\{", plain, maxsplit=1)[0]
            if "(" in before_value:
                continue  # a function, a constructor or a macro
            count += declarators(plain)
    return count


def declarators(declaration):
    """How many names one declaration declares: its commas outside brackets, plus one."""
    depth, commas = 0, 0
    for ch in declaration:
        depth += {"(": 1, "{": 1, "[": 1, ")": -1, "}": -1, "]": -1}.get(ch, 0)
        commas += ch == "," and depth == 0
    return commas + 1


def classes_keep_their_data(root):
    for rel, text in source_texts(root, "ui", headers_only=True):
        for m in re.finditer(CLASS, text):
            n = public_data_members(m.group(1), block_after(text, m.end() - 1))
            if n > PUBLIC_DATA_MOST:
                yield f"{rel}: {m.group(1)} {m.group(2)} shows {n} data members to all, more than {PUBLIC_DATA_MOST}"


def no_friend_helpers(root):
    for rel, text in source_texts(root, "ui"):
        for m in re.finditer(r"\bfriend\s+(?:class|struct)?\s*([\w:]+)\s*;", text):
            line = text.count("\n", 0, m.start()) + 1
            yield f"{rel}:{line}: friend {m.group(1)}"


# What a port would hand out if it let the window reach past it: any class of master/ or
# library/, and the processor's collaborators that live in core/.
COLLABORATOR_FOLDERS = ("master", "library")
CORE_COLLABORATORS = ("QuilloDatabase", "GenreManager", "FlexibleCollectionManager")
CLASS_DEFINITION = re.compile(r"\b(enum\s+)?(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::[^{;()]*)?\{")
REFERENCE_RETURN = re.compile(r"\b(\w+)\s*([*&]+)\s*(~?\w+)\s*\(")


def classes_defined(root, folder):
    """The classes and structs the folder's headers define, nested ones too."""
    return {m.group(2) for _, text in source_texts(root, folder, headers_only=True)
            for m in CLASS_DEFINITION.finditer(text) if not m.group(1)}


def collaborator_classes(root):
    """The collaborators' classes, but for a name the window defines a type of its own for."""
    names = set().union(*(classes_defined(root, folder) for folder in COLLABORATOR_FOLDERS))
    return (names - classes_defined(root, "ui")) | set(CORE_COLLABORATORS)


def ports_hand_out_no_collaborators(root):
    collaborators = collaborator_classes(root)
    for rel, text in source_texts(root, "ui/session", headers_only=True):
        for m in REFERENCE_RETURN.finditer(text):
            if m.group(1) in collaborators:
                line = text.count("\n", 0, m.start()) + 1
                yield f"{rel}:{line}: {m.group(3)} returns {m.group(1)}{m.group(2)}"


# What posts to the message thread without the window's one helper, or hands the
# window's lifetime token down under a name of its own.
STRAY_ANSWER = re.compile(r"\b(callAsync|closedFlag)\b")


def answers_take_one_path(root):
    for rel, text in source_texts(root, "ui"):
        if rel.startswith(os.path.join("ui", "session") + os.sep):
            continue
        for m in STRAY_ANSWER.finditer(text):
            # The editor owns the token under this name and hands it to the context.
            if m.group(1) == "closedFlag" and rel.startswith(os.path.join("ui", "editor") + os.sep):
                continue
            line = text.count("\n", 0, m.start()) + 1
            yield f"{rel}:{line}: {m.group(1)} outside the session's postIfAlive"


AREAS_HEADER = "ui/shell/window/WindowContent.h"
FAKE_RIG = "tests/support/FakeWindowRig.h"


def window_areas(root):
    """The area types the window lays out, as WindowAreas lists them."""
    path = os.path.join(root, AREAS_HEADER)
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        text = without_comments(f.read())
    body = block_after(text, text.index("{", text.index("struct WindowAreas")))
    return [m.group(1) for m in re.finditer(r"^\s*(\w+)\s*\*\s*\w+\s*=", body, re.M) if m.group(1) != "juce"]


def areas_are_built_alone(root):
    tests_on_fakes = []
    for _, path in source_files(root, "tests"):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        if f'#include "{FAKE_RIG}"' in text and "MasterProcessor.h" not in text:
            tests_on_fakes.append(without_comments(text))
    for area in window_areas(root):
        built = re.compile(rf"(\b{area}\s+\w+\s*[({{]|<\s*(?:[\w:]*::)?{area}\s*>\s*\()")
        if not any(built.search(text) for text in tests_on_fakes):
            yield f"{AREAS_HEADER}: {area} is built alone on fake ports in no test"


# A connection of the window's own: a QuilloDatabase object, held or made (a reference or
# pointer is not one).
DATABASE_OBJECT = re.compile(r"\bQuilloDatabase\s+(?:const\s+)?(\w+)\s*[;({=,)\[]|<\s*QuilloDatabase\s*>")
# A connection slot of the window's own: a slot held or made.
SLOT_OBJECT = re.compile(r"\bLibraryConnectionSlot\s+(?:const\s+)?(\w+)\s*[;({=,)\[]|<\s*LibraryConnectionSlot\s*>")


def ui_opens_no_database(root):
    for rel, path in source_files(root, "ui"):
        if rel.startswith("ui/session/"):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = without_comments(f.read())
        for m in DATABASE_OBJECT.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            yield f"{rel}:{line}: a QuilloDatabase of its own ({m.group(1) or 'held'}): ask the library port"
        for m in SLOT_OBJECT.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            yield f"{rel}:{line}: a LibraryConnectionSlot of its own ({m.group(1) or 'held'}): ask the library port"


# The window names the library's records by their own headers (library/records/) and
# reaches the rest through its ports: outside the session no ui file includes a header of
# library/db/.
DATABASE_HEADER = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"(library/db/[^"]+)"', re.M)


def ui_includes_no_database_header(root):
    """No ui file, the session's included, reaches into the library's database folder: the
    session's jobs that read the library on connections of their own live in master."""
    for rel, path in source_files(root, "ui"):
        with open(path, encoding="utf-8", errors="replace") as f:
            raw = re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S)
        for m in DATABASE_HEADER.finditer(raw):
            line = raw.count("\n", 0, m.start()) + 1
            yield f"{rel}:{line}: includes {m.group(1)}: name records from library/records/, ask a port (or, in the session, master) for the rest"


CONNECTION_HEADER = "library/db/QuilloDatabase.h"
# Fewer .cpp than this compile the whole connection class.
CONNECTION_INCLUDERS_FEWER_THAN = 150
CODE_FOLDERS = ("app", "core", "library", "registry", "master", "ui", "receiver", "mcp", "plugins", "tests", "bench")
QUOTED_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)


def few_files_compile_the_connection(root):
    """Fewer than 150 .cpp include the connection's header, directly or through a library
    header that includes it: a reader names records by their own headers and works through
    LibraryConnection, and a header forward-declares the connection it takes."""
    includes = {}
    for folder in CODE_FOLDERS:
        for rel, path in source_files(root, folder):
            with open(path, encoding="utf-8", errors="replace") as f:
                raw = re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S)
            includes[rel] = QUOTED_INCLUDE.findall(raw)

    def resolved(rel, name):
        if name in includes:
            return name
        beside = os.path.normpath(os.path.join(os.path.dirname(rel), name))
        return beside if beside in includes else name

    carriers = {rel for rel, names in includes.items()
                if rel.startswith("library/") and rel.endswith(".h") and CONNECTION_HEADER in names}
    compiling = [rel for rel, names in includes.items() if rel.endswith(".cpp")
                 and any(n == CONNECTION_HEADER or n in carriers for n in (resolved(rel, name) for name in names))]
    if len(compiling) >= CONNECTION_INCLUDERS_FEWER_THAN:
        yield (f"{CONNECTION_HEADER}: {len(compiling)} .cpp include it (directly or through a library header),"
               f" {CONNECTION_INCLUDERS_FEWER_THAN} or more: include the records' headers and library/db/LibraryConnection.h")


WORKERS_HEADER = "ui/session/WindowWorkers.h"
# A lane declared or made with its arguments: the first is the workers it is made from.
LANE_MADE = re.compile(r"\bWindowWorkers::Lane(?:\s*>\s*\(|\s+(\w+)\s*[({])\s*([^,(){}]*)")
STATIC_LANE = re.compile(r"\bstatic\b[^;(){}]*\bWindowWorkers::Lane\b")


def class_body(text, name):
    m = re.search(rf"\bclass\s+{name}\s*(?:final\s*)?(?::[^{{;()]*)?\{{", text)
    return block_after(text, m.end() - 1) if m else None


def lanes_come_from_the_sessions_workers(root):
    """Every lane of the window names the workers it is made from, none is static, the
    lane has no constructor without them, and the workers keep nothing static but the
    one helper for answers: how many of the window's jobs run at once is the session's."""
    for rel, text in source_texts(root, "ui"):
        for m in LANE_MADE.finditer(text):
            if "workers" not in m.group(2).lower():
                line = text.count("\n", 0, m.start()) + 1
                yield f"{rel}:{line}: a lane made without the session's workers ({m.group(1) or 'made'})"
        for m in STATIC_LANE.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            yield f"{rel}:{line}: a static lane"
    path = os.path.join(root, WORKERS_HEADER)
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        text = without_comments(f.read())
    workers = class_body(text, "WindowWorkers")
    if workers is None:
        return
    for statement in statements(workers):
        for part in re.split(r"\b(?:public|private|protected)\s*:", statement):
            m = re.search(r"\bstatic\b.*?(~?\w+)\s*(?:\(|=|\{|$)", part, re.S)
            if m and m.group(1) != "postIfAlive":
                yield f"{WORKERS_HEADER}: WindowWorkers has a static member {m.group(1)}"
    lane = class_body(workers, "Lane") or ""
    for m in re.finditer(r"(?<![~\w])Lane\s*\(([^()]*)\)", lane):
        parameters = " ".join(m.group(1).split())
        if parameters and not re.match(r"(const\s+)?Lane\s*&", parameters) and not re.match(r"WindowWorkers\s*&", parameters):
            yield f"{WORKERS_HEADER}: Lane ({parameters}) makes a lane without the session's workers"


# The hold that let areas write the browse source in place, past its setters and unheard.
BACK_DOOR = re.compile(r"\bwritableByBrowseArea\b")


def no_back_door_to_the_source(root):
    for folder in ("ui", "tests", "bench"):
        for rel, text in source_texts(root, folder):
            for m in BACK_DOOR.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                yield f"{rel}:{line}: writableByBrowseArea: change the browse source through its setters"


# The window's model and how an area subscribes to it, by the names the model gives them.
MODEL_EVENTS = (("ui/session/BrowseSource.h", "browseSource.changed", re.compile(r"\bbrowseSource\s*(?:\(\s*\))?\s*\.\s*changed\s*\.\s*subscribe\b")),
                ("ui/session/FileSelection.h", "fileSelection.changed", re.compile(r"\bselection\s*(?:\(\s*\))?\s*\.\s*changed\s*\.\s*subscribe\b")))


def the_model_is_observed(root):
    """Some area of the window, outside the session that owns the model, subscribes to the
    browse source and to the file selection: areas learn of changes by listening."""
    product = [text for rel, text in source_texts(root, "ui") if not rel.startswith(os.path.join("ui", "session") + os.sep)]
    for header, event, subscribed in MODEL_EVENTS:
        if os.path.exists(os.path.join(root, header)) and not any(subscribed.search(text) for text in product):
            yield f"{header}: no area of the window subscribes to {event}"


# The tool panels learn the selected file by following the selection: the selected
# file's model hands no panel a hook, a loop or a hold, and the drawer subscribes.
SELECTED_FILE_MODEL = ("ui/inspector/SelectedFileModel.h", "ui/inspector/SelectedFileModel.cpp")
DRAWER = "ui/shell/drawer"
PANEL_HOOK = re.compile(r"\b(PanelHooks|panels|applyLoopRegion|\w+Hold(?:Id)?)\b")


def the_drawer_follows_the_selection(root):
    for rel in SELECTED_FILE_MODEL:
        path = os.path.join(root, rel)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = without_comments(f.read())
        for number, line in enumerate(text.split("\n"), 1):
            m = PANEL_HOOK.search(line)
            if m:
                yield f"{rel}:{number}: {m.group(1)}: the tool panels follow the file selection, the selected file's model tells them nothing"
    if os.path.isdir(os.path.join(root, DRAWER)):
        subscribed = MODEL_EVENTS[1][2]
        if not any(subscribed.search(text) for _, text in source_texts(root, DRAWER)):
            yield f"{DRAWER}: no part of the drawer subscribes to fileSelection.changed: let the tool panels follow the selection"


# Commands are the verbs one area asks of another; a change an area announces is a model
# value or an event of WindowEvents that its followers subscribe to, not a verb.
NOTICE_VERB = re.compile(r"^[ \t]*struct[ \t]+((?:Update|Refresh|Sync|Repaint)\w*|LayoutContent)\b", re.M)


def is_command_header(rel):
    session = os.path.join("ui", "session") + os.sep
    return rel.startswith(session + "commands" + os.sep) or os.path.basename(rel).endswith("Commands.h")


def no_notice_verbs(root):
    for rel, text in source_texts(root, os.path.join("ui", "session"), headers_only=True):
        if not is_command_header(rel):
            continue
        for m in NOTICE_VERB.finditer(text):
            line = text.count("\n", 0, m.start(1)) + 1
            yield f"{rel}:{line}: {m.group(1)} is a notice, not a verb: let its followers subscribe to the model or to an event"


COMMAND_HEADER_LINES_LIMIT = 300


def command_headers_are_short(root):
    """The verbs live in small headers by the area that does them, so a file names only
    the areas it asks."""
    for rel, text in source_texts(root, os.path.join("ui", "session"), headers_only=True):
        if is_command_header(rel):
            lines = text.count("\n")
            if lines >= COMMAND_HEADER_LINES_LIMIT:
                yield f"{rel} has {lines} lines, {COMMAND_HEADER_LINES_LIMIT} or more: give the verbs of each area a header of its own"


LIBRARY_PORT = "ui/session/LibraryPort.h"
# A port method that answers its read at once: a const one returning a value.
AT_ONCE_READ = re.compile(r"\bvirtual\s+(?!void\b)[^;{}]*?\b(\w+)\s*\((?:[^()]|\([^()]*\))*\)\s*const\s*=\s*0\s*;")
# The port's list of them: one "// - name: reason" line each under its heading.
AT_ONCE_HEADING = "Answered at once on the message thread"
AT_ONCE_ENTRY = re.compile(r"^\s*//\s*-\s*(\w+)\s*:\s*(.*)$")


def only_listed_reads_answer_at_once(root):
    """The library port's reads that answer at once on the message thread are exactly
    those its header lists, each with the reason it cannot wait for a callback; every
    other read takes the callback form and answers through the session's workers."""
    path = os.path.join(root, LIBRARY_PORT)
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # Comments blanked line by line, so a declaration keeps its line.
    code = "\n".join(without_comments(line) for line in re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S).split("\n"))
    declared = {m.group(1): code.count("\n", 0, m.start()) + 1 for m in AT_ONCE_READ.finditer(code)}
    listed, in_list = {}, False
    for number, line in enumerate(text.split("\n"), 1):
        if AT_ONCE_HEADING in line:
            in_list = True
            continue
        if in_list and not line.strip().startswith("//"):
            in_list = False
        m = AT_ONCE_ENTRY.match(line) if in_list else None
        if m:
            listed[m.group(1)] = (number, m.group(2).strip())
    if declared and not listed:
        yield f"{LIBRARY_PORT}: no list of the reads answered at once (a comment block headed \"{AT_ONCE_HEADING}\")"
    for name, line in sorted(declared.items(), key=lambda item: item[1]):
        if name not in listed:
            yield f"{LIBRARY_PORT}:{line}: {name} answers at once but is not listed: give it the callback form"
    for name, (line, reason) in sorted(listed.items(), key=lambda item: item[1]):
        if name not in declared:
            yield f"{LIBRARY_PORT}:{line}: {name} is listed as answered at once but is not such a read"
        elif not reason:
            yield f"{LIBRARY_PORT}:{line}: {name} is listed without the reason it answers at once"


RULES = (editor_is_short, callback_structs_are_small, editor_lambdas_keep_to_one_area, classes_keep_their_data, no_friend_helpers,
         ports_hand_out_no_collaborators, answers_take_one_path, areas_are_built_alone, ui_opens_no_database,
         ui_includes_no_database_header, lanes_come_from_the_sessions_workers, no_back_door_to_the_source, the_model_is_observed,
         the_drawer_follows_the_selection,
         few_files_compile_the_connection, big_controllers_are_carved, shell_keeps_a_folder_order, no_notice_verbs,
         command_headers_are_short, only_listed_reads_answer_at_once)


def faults(root):
    for rule in RULES:
        yield from rule(root)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.getcwd()
    found = list(faults(root))
    for fault in found:
        print(fault)
    if found:
        return 1
    print("the window's shape holds: a short editor, small callback structs, one area a lambda, private data, no friends,"
          " ports that hand out no collaborator, one path for answers, areas built alone, no database opened outside the session,"
          " no database header in the window, every lane made from the session's workers, the browse source written through its setters,"
          " the model followed by subscribers, the tool panels following the selection, few files compiling the connection, the big controllers carved, a folder order for the shell,"
          " no notice verb among the commands, a short command header per area, only the listed library reads answered at once")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
