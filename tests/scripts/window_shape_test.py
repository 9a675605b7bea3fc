#!/usr/bin/env python3
"""The window-shape rules over the repository, and over small trees of their own that
break each rule once."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "lib"))
import window_shape  # noqa: E402

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

SHORT_EDITOR = """
void QuilloBrowseEditor::buildSidebar()
{
    handlers.push_back ([this] { sidebar->refresh(); });   // one area: allowed
    // browse->x(); galaxy->y(); in a comment names no area
}
"""

SMALL_STRUCT = "struct Window\n{\n" + "".join(f"    std::function<void()> f{i};\n" for i in range(8)) + "};\n"


def tree(files):
    root = tempfile.mkdtemp()
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return root


AREAS = """struct WindowAreas
{
    juce::Component* content = nullptr;
    HeaderController* header = nullptr;
    StatusFooter* footer = nullptr;
};
"""


SOURCE = "class BrowseSource\n{\npublic:\n    void setCollections (std::vector<ActiveCollection> collections);\n    WindowEvent<BrowseSourceChange> changed;\n};\n"
SELECTION = "class FileSelection\n{\npublic:\n    void setLoopRegion (double start, double end, bool active);\n    WindowEvent<FileSelectionChange> changed;\n};\n"
# The browse area follows the source, the roll the selection.
FOLLOWERS = {"ui/shell/browse/Browse.cpp": "Browse::Browse (BrowseSource& browseSource)\n{\n"
             "    subscription = browseSource.changed.subscribe ([this] (const BrowseSourceChange& c) { follow (c); });\n}\n",
             "ui/shell/inspector/Roll.cpp": "void Roll::follow()\n{\n"
             "    subscriptions.push_back (context.model.selection().changed.subscribe ([this] (auto&) { showLoop(); }));\n}\n"}
# The selected file's model announces the file on the selection; the drawer's panels follow it.
PANELS_FOLLOW = {"ui/inspector/SelectedFileModel.cpp": "void SelectedFileModel::update (juce::int64 id)\n{\n"
                 "    // the tool panels, their loops and holds are the drawer's\n"
                 "    selection.fileShown (id, record, classification);\n}\n",
                 "ui/shell/drawer/DrawerSelection.cpp": "DrawerSelection::DrawerSelection (FileSelection& selection)\n"
                 "    : subscription (selection.changed.subscribe ([this] (auto& c) { follow (c); }))\n{\n}\n"}


class WindowShape(unittest.TestCase):
    def test_the_repository_keeps_every_rule(self):
        self.assertEqual(list(window_shape.faults(REPOSITORY)), [])

    def test_a_tree_within_the_rules_passes(self):
        root = tree({window_shape.EDITOR: SHORT_EDITOR, "ui/shell/Area.h": SMALL_STRUCT,
                     # the editor owns the window's token under that name
                     "ui/editor/BrowseEditor.h": "class Editor\n{\n    Flag closedFlag;\n};\n",
                     # lanes made from the workers, by any way of reaching them
                     "ui/notes/Panel.h": "class Panel\n{\n    WindowWorkers::Lane pool { context.workers, 1 };\n"
                     "    WindowWorkers::Lane jobs;\n};\n",
                     "ui/notes/Panel.cpp": "Panel::Panel (WindowWorkers& workers) : jobs (workers, 2)\n{\n"
                     "    auto lane = std::make_unique<quillo::ui::WindowWorkers::Lane> (session->workers(), 1);\n}\n",
                     window_shape.WORKERS_HEADER: "class WindowWorkers\n{\npublic:\n    WindowWorkers();\n    int jobsAtOnce() const noexcept;\n"
                     "    class Lane\n    {\n    public:\n        Lane (WindowWorkers& workers, int width, Priority priority = {});\n"
                     "        ~Lane();\n        Lane (const Lane&) = delete;\n        Lane& operator= (const Lane&) = delete;\n    private:\n"
                     "        static int count;\n    };\n"
                     "    static bool postIfAlive (std::vector<Flag> dropWhenRaised, std::function<void()> answer);\nprivate:\n    Room room;\n};\n",
                     # the model and its subscribers; the door named in a comment only
                     "ui/session/BrowseSource.h": SOURCE + "// writableByBrowseArea() is gone\n", "ui/session/FileSelection.h": SELECTION,
                     **FOLLOWERS, **PANELS_FOLLOW,
                     # verbs among the commands; notices as events, or named in a comment only
                     "ui/session/WindowCommands.h": "namespace command\n{\nstruct RateFile\n{\n    struct Shown\n    {\n    };\n};\n"
                     "// struct RefreshFiles is gone\nstruct ShowPlaylist\n{\n};\n}\n",
                     "ui/session/commands/Browse.h": "struct RevealFile\n{\n};\n",
                     "ui/session/WindowEvents.h": "struct LayoutChange\n{\n};\nstruct RefreshTick\n{\n};\n"})
        self.assertEqual(list(window_shape.faults(root)), [])

    def test_each_rule_names_its_fault(self):
        cases = [
            ("a long editor", {window_shape.EDITOR: SHORT_EDITOR + "\n" * 500}, "lines, more than 499"),
            ("a callback struct of nine", {window_shape.EDITOR: SHORT_EDITOR,
                                           "ui/shell/Area.h": SMALL_STRUCT.replace("};", "    std::function<bool (int)> ninth { nullptr };\n};")},
             "ui/shell/Area.h: struct Window holds 9 callbacks"),
            ("nine callbacks in nested groups", {window_shape.EDITOR: SHORT_EDITOR,
                                                 "ui/sidebar/Part.h": "struct Hooks\n{\n    struct Library\n    {\n"
                                                 + "".join(f"        std::function<void()> l{i};\n" for i in range(5))
                                                 + "    } library;\n    struct Browse\n    {\n"
                                                 + "".join(f"        std::function<void()> b{i};\n" for i in range(4)) + "    } browse;\n};\n"},
             "ui/sidebar/Part.h: struct Hooks holds 9 callbacks"),
            ("a class showing 21 data members", {window_shape.EDITOR: SHORT_EDITOR, "ui/notes/Panel.h": "class Panel : public juce::Component\n{\npublic:\n"
                                                 + "    int a0 = 0, a1 = 1, a2 { 2 };\n    std::function<void (int, int)> onA, onB;\n"
                                                 + "".join(f"    juce::Label label{i};\n" for i in range(16)) + "private:\n    int hidden = 0;\n};\n"},
             "ui/notes/Panel.h: class Panel shows 21 data members to all"),
            ("a friend helper", {window_shape.EDITOR: SHORT_EDITOR, "ui/midistack/Grid.h": "class Grid\n{\n    friend class GridPainter;\n};\n"},
             "ui/midistack/Grid.h:3: friend GridPainter"),
            ("a lambda into two areas", {window_shape.EDITOR: SHORT_EDITOR + "auto f = [this] (int v) { browse->show (v); sidebar->show (v); };\n"},
             "a lambda reaches into 2 areas (browse, sidebar)"),
            ("a port handing out the database", {window_shape.EDITOR: SHORT_EDITOR,
                                                 "ui/session/LibraryPort.h": "class LibraryPort\n{\npublic:\n    QuilloDatabase* getConnection() const;\n};\n"},
             "ui/session/LibraryPort.h:4: getConnection returns QuilloDatabase*"),
            ("a panel's own connection", {window_shape.EDITOR: SHORT_EDITOR,
                                          "ui/genres/Scan.cpp": '#include "library/records/FileRecord.h"\n'
                                          "LibraryBrowse::FileRecord first (const juce::File& file)\n{\n    QuilloDatabase db;\n"
                                          "    return db.open (file) ? db.getMidiFileById (1) : LibraryBrowse::FileRecord {};\n}\n"},
             "ui/genres/Scan.cpp:4: a QuilloDatabase of its own (db)"),
            ("a connection held", {window_shape.EDITOR: SHORT_EDITOR,
                                   "ui/galaxy/Store.h": "class Store\n{\n    std::unique_ptr<QuilloDatabase> connection;\n};\n"},
             "ui/galaxy/Store.h:3: a QuilloDatabase of its own (held)"),
            ("the connection header for nothing", {window_shape.EDITOR: SHORT_EDITOR,
                                                   "ui/report/Report.cpp": '#include "library/db/QuilloDatabase.h"\nint pages = 0;\n'},
             "ui/report/Report.cpp:1: includes library/db/QuilloDatabase.h"),
            ("a record named through the connection header", {window_shape.EDITOR: SHORT_EDITOR,
                                                              "ui/sidebar/Titles.h": '#pragma once\n\n#include "library/db/QuilloDatabase.h"\n'
                                                              "juce::String title (const QuilloDatabase::WatchedFolder& folder);\n"},
             "ui/sidebar/Titles.h:3: includes library/db/QuilloDatabase.h"),
            ("another header of the database", {window_shape.EDITOR: SHORT_EDITOR,
                                                "ui/fileops/Transpose.cpp": '#include "ui/fileops/Transpose.h"\n  #  include "library/db/TransposeLimitCount.h"\n'},
             "ui/fileops/Transpose.cpp:2: includes library/db/TransposeLimitCount.h"),
            ("a concern header of the database in the session", {window_shape.EDITOR: SHORT_EDITOR,
                                                                 "ui/session/Reads.cpp": '#include "library/db/WatchedFolderRows.h"\n'},
             "ui/session/Reads.cpp:1: includes library/db/WatchedFolderRows.h"),
            ("a sidebar part's own connection slot", {window_shape.EDITOR: SHORT_EDITOR,
                                                      "ui/sidebar/Counts.cpp": "int count (const juce::File& file)\n{\n"
                                                      "    LibraryConnectionSlot slot (file);\n    return 0;\n}\n"},
             "ui/sidebar/Counts.cpp:3: a LibraryConnectionSlot of its own (slot)"),
            ("a connection slot held", {window_shape.EDITOR: SHORT_EDITOR,
                                        "ui/sidebar/Builds.h": "class Builds\n{\n    std::optional<LibraryConnectionSlot> slot;\n};\n"},
             "ui/sidebar/Builds.h:3: a LibraryConnectionSlot of its own (held)"),
            ("the connection slot's header", {window_shape.EDITOR: SHORT_EDITOR,
                                              "ui/sidebar/Counts.cpp": '#include "library/db/LibraryConnectionSlot.h"\n'
                                              "void count (LibraryConnectionSlot& slot) { LibraryConnectionSlot::Use db (slot, nullptr); }\n"},
             "ui/sidebar/Counts.cpp:1: includes library/db/LibraryConnectionSlot.h"),
            ("a panel posting for itself", {window_shape.EDITOR: SHORT_EDITOR,
                                            "ui/notes/Panel.cpp": "void Panel::done()\n{\n    juce::MessageManager::callAsync ([] {});\n}\n",
                                            "ui/session/WindowWorkers.cpp": "void post() { juce::MessageManager::callAsync ([] {}); }\n"},
             "ui/notes/Panel.cpp:3: callAsync outside the session's postIfAlive"),
            ("the window's token under a name of its own", {window_shape.EDITOR: SHORT_EDITOR,
                                                            "ui/shell/Area.h": "class Area\n{\n    Flag closedFlag;\n};\n"},
             "ui/shell/Area.h:3: closedFlag outside"),
            ("a lane declared with only a width", {window_shape.EDITOR: SHORT_EDITOR,
                                                   "ui/notes/Panel.h": "class Panel\n{\n    quillo::ui::WindowWorkers::Lane pool { 1 };\n"
                                                   "    WindowWorkers::Lane counts { context.workers, 1 };\n};\n"},
             "ui/notes/Panel.h:3: a lane made without the session's workers (pool)"),
            ("a lane made with only a width", {window_shape.EDITOR: SHORT_EDITOR,
                                               "ui/split/Panel.cpp": "void Panel::build()\n{\n"
                                               "    pool = std::make_unique<quillo::ui::WindowWorkers::Lane> (1, juce::Thread::Priority::low);\n"
                                               "    other = std::make_unique<WindowWorkers::Lane> (workers, 1);\n}\n"},
             "ui/split/Panel.cpp:3: a lane made without the session's workers (made)"),
            ("a function-static lane", {window_shape.EDITOR: SHORT_EDITOR,
                                        "ui/report/Report.cpp": "void run()\n{\n    static WindowWorkers::Lane lane { sharedWorkers(), 1 };\n}\n"},
             "ui/report/Report.cpp:3: a static lane"),
            ("a lane without the workers to take", {window_shape.EDITOR: SHORT_EDITOR,
                                                    window_shape.WORKERS_HEADER: "class WindowWorkers\n{\npublic:\n    class Lane\n    {\n"
                                                    "    public:\n        Lane (WindowWorkers& workers, int width);\n"
                                                    "        explicit Lane (int width = 1);\n        Lane (const Lane&) = delete;\n        ~Lane();\n    };\n"
                                                    "    static bool postIfAlive (Flags flags, Answer answer);\n};\n"},
             "Lane (int width = 1) makes a lane without the session's workers"),
            ("the window's room kept static", {window_shape.EDITOR: SHORT_EDITOR,
                                               window_shape.WORKERS_HEADER: "class WindowWorkers\n{\npublic:\n"
                                               "    static bool postIfAlive (Flags flags, Answer answer);\nprivate:\n"
                                               "    static inline Room room { 4 };\n};\n"},
             "WindowWorkers has a static member room"),
            ("the back door to the source", {window_shape.EDITOR: SHORT_EDITOR,
                                             "ui/shell/sidebar/Sidebar.cpp": "void Sidebar::choose()\n{\n"
                                             "    source.writableByBrowseArea().activeCollections.clear();\n}\n"},
             "ui/shell/sidebar/Sidebar.cpp:3: writableByBrowseArea"),
            ("a test writing through the back door", {window_shape.EDITOR: SHORT_EDITOR,
                                                      "tests/ui/SidebarTest.cpp": "TEST (Sidebar, Source) { rig.model.browseSource().writableByBrowseArea().folderSelection = {}; }\n"},
             "tests/ui/SidebarTest.cpp:1: writableByBrowseArea"),
            ("a browse source no area follows", {window_shape.EDITOR: SHORT_EDITOR, "ui/session/BrowseSource.h": SOURCE,
                                                 "ui/session/FileSelection.h": SELECTION, "ui/shell/inspector/Roll.cpp": FOLLOWERS["ui/shell/inspector/Roll.cpp"],
                                                 # the session's own subscription and a test's are no area's
                                                 "ui/session/Session.cpp": "auto s = model.browseSource().changed.subscribe ([] (auto&) {});\n",
                                                 "tests/ui/BrowseTest.cpp": "auto s = rig.model.browseSource().changed.subscribe ([] (auto&) {});\n",
                                                 "ui/shell/browse/Browse.cpp": "// browseSource.changed.subscribe is not called here\n"},
             "ui/session/BrowseSource.h: no area of the window subscribes to browseSource.changed"),
            ("a file selection no area follows", {window_shape.EDITOR: SHORT_EDITOR, "ui/session/BrowseSource.h": SOURCE,
                                                  "ui/session/FileSelection.h": SELECTION, "ui/shell/browse/Browse.cpp": FOLLOWERS["ui/shell/browse/Browse.cpp"],
                                                  "ui/shell/inspector/Roll.cpp": "void Roll::follow() { loop = context.model.selection().loopRegion(); }\n"},
             "ui/session/FileSelection.h: no area of the window subscribes to fileSelection.changed"),
            ("a panel hook in the selected file's model", {window_shape.EDITOR: SHORT_EDITOR, **PANELS_FOLLOW,
                                                           "ui/inspector/SelectedFileModel.h": "class SelectedFileModel\n{\npublic:\n"
                                                           "    // the panels follow the selection\n    bool splitHold = false;\n};\n"},
             "ui/inspector/SelectedFileModel.h:5: splitHold"),
            ("the model calling the panels' loops", {window_shape.EDITOR: SHORT_EDITOR, **PANELS_FOLLOW,
                                                     "ui/inspector/SelectedFileModel.cpp": "void SelectedFileModel::loopReset()\n{\n"
                                                     "    for (auto& panel : panels) panel.applyLoopRegion();\n}\n"},
             "ui/inspector/SelectedFileModel.cpp:3: panels"),
            ("a drawer that does not follow the selection", {window_shape.EDITOR: SHORT_EDITOR, **PANELS_FOLLOW,
                                                             "ui/shell/drawer/DrawerSelection.cpp": "void DrawerSelection::join()\n{\n"
                                                             "    // selection.changed.subscribe is not called here\n"
                                                             "    auto s = model.audition().changed.subscribe ([] (auto&) {});\n}\n"},
             "ui/shell/drawer: no part of the drawer subscribes to fileSelection.changed"),
            ("a notice verb among the commands", {window_shape.EDITOR: SHORT_EDITOR,
                                                  "ui/session/WindowCommands.h": "namespace command\n{\nstruct RateFile\n{\n};\n"
                                                  "struct RefreshFiles\n{\n};\n}\n"},
             "ui/session/WindowCommands.h:6: RefreshFiles is a notice"),
            ("the layout asked for in an area's command header", {window_shape.EDITOR: SHORT_EDITOR,
                                                                  "ui/session/commands/Window.h": "namespace command\n{\n  struct LayoutContent {};\n}\n"},
             "ui/session/commands/Window.h:3: LayoutContent is a notice"),
            ("a repaint asked for in a command header of its own", {window_shape.EDITOR: SHORT_EDITOR,
                                                                    "ui/session/GalaxyCommands.h": "struct RepaintGalaxyPatterns\n{\n};\n"},
             "ui/session/GalaxyCommands.h:1: RepaintGalaxyPatterns is a notice"),
            ("a controller of 1000 lines", {window_shape.EDITOR: SHORT_EDITOR, "ui/shell/sidebar/SidebarController.cpp": "int x;\n" * 1000},
             "ui/shell/sidebar/SidebarController.cpp has 1000 lines, 1000 or more"),
            ("an area built only beside a processor", {window_shape.EDITOR: SHORT_EDITOR, window_shape.AREAS_HEADER: AREAS,
                                                       "tests/ui/HeaderAloneTest.cpp": f'#include "{window_shape.FAKE_RIG}"\n'
                                                       + "TEST (Header, Alone) { FakeWindowRig rig; HeaderController header (rig.content, rig.context, {}); }\n",
                                                       "tests/ui/FooterTest.cpp": f'#include "{window_shape.FAKE_RIG}"\n#include "master/processor/MasterProcessor.h"\n'
                                                       + "TEST (Footer, Real) { auto footer = std::make_unique<quillo::ui::StatusFooter> (ctx, h, r); }\n"},
             "StatusFooter is built alone on fake ports in no test"),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                found = list(window_shape.faults(tree(files)))
                self.assertEqual(len(found), 1, found)
                self.assertIn(expected, found[0])

    def test_each_big_controller_stays_under_a_thousand_lines(self):
        # A tree without them passes.
        self.assertEqual(list(window_shape.big_controllers_are_carved(tree({window_shape.EDITOR: SHORT_EDITOR}))), [])
        for controller in window_shape.BIG_CONTROLLERS:
            for lines, faults in ((999, 0), (1000, 1), (1400, 1)):
                with self.subTest(controller=controller, lines=lines):
                    found = list(window_shape.big_controllers_are_carved(tree({controller: "int x;\n" * lines})))
                    self.assertEqual(len(found), faults, found)
                    if faults:
                        self.assertIn(f"{controller} has {lines} lines", found[0])

    def test_each_command_header_stays_under_three_hundred_lines(self):
        for rel, lines, faults in (("ui/session/BrowseCommands.h", 299, 0), ("ui/session/BrowseCommands.h", 300, 1),
                                   ("ui/session/WindowCommands.h", 900, 1), ("ui/session/WindowModel.h", 900, 0)):
            with self.subTest(rel=rel, lines=lines):
                found = list(window_shape.command_headers_are_short(tree({rel: "struct X {};\n" * lines})))
                self.assertEqual(len(found), faults, found)
                if faults:
                    self.assertIn(f"{rel} has {lines} lines", found[0])

    def test_the_shell_declares_its_folder_order_from_frame_to_window(self):
        shell = {"ui/shell/frame/VResizer.h": "", "ui/shell/window/WindowContent.h": ""}
        for text, faults in (("quillo_folder_order(ui/shell ORDER frame browse window)\n", 0),
                             ("quillo_folder_order(ui/shell ORDER browse frame window)\n", 1),
                             ("quillo_folder_order(ui/shell ORDER frame window browse)\n", 1),
                             ("quillo_add_library(ui ORDER shell)\n", 1)):
            with self.subTest(text=text):
                found = list(window_shape.shell_keeps_a_folder_order(tree({**shell, "CMakeLists.txt": text})))
                self.assertEqual(len(found), faults, found)

    def test_functions_nested_types_and_private_data_are_not_shown_data(self):
        # Methods (with bodies, const, defaulted, taking callbacks), constructors, static
        # members, nested types and what follows private: are not data shown to all.
        text = ("class Panel : public juce::Component\n{\npublic:\n    Panel() : value (1) {}\n    ~Panel() override = default;\n"
                + "".join(f"    int get{i}() const noexcept {{ return {i}; }}\n    juce::Rectangle<int> area{i} (int x) const;\n" for i in range(20))
                + "    struct Part\n    {\n        int x = 0;\n    };\n    static constexpr int most = 3;\n    JUCE_DECLARE_NON_COPYABLE (Panel)\n"
                + "".join(f"    int shown{i} = 0;\n" for i in range(20))
                + "private:\n" + "".join(f"    int hidden{i} = 0;\n" for i in range(30)) + "};\n")
        root = tree({window_shape.EDITOR: SHORT_EDITOR, "ui/notes/Panel.h": text})
        self.assertEqual(list(window_shape.faults(root)), [])

    def test_a_session_header_returns_no_collaborator(self):
        # Each collaborator a port could hand out, however the return is spelt.
        returns = [
            ("QuilloDatabase *connection() const;", "connection returns QuilloDatabase*"),
            ("const GenreManager& getGenreManager() const;", "getGenreManager returns GenreManager&"),
            ("GenreManager & genres();", "genres returns GenreManager&"),
            ("quillo::master::WatchedFolders& watchedFolders();", "watchedFolders returns WatchedFolders&"),
            ("quillo::master::MidiOutputSink&\n    getMidiOutputSink();", "getMidiOutputSink returns MidiOutputSink&"),
            ("FlexibleCollectionManager& getSmartCollections();", "getSmartCollections returns FlexibleCollectionManager&"),
        ]
        # The master classes live where the processor keeps them.
        homes = {"master/libraryops/WatchedFolders.h": "class WatchedFolders\n{\n};\n",
                 "master/midiout/MidiOutputSink.h": "class MidiOutputSink : private juce::Timer\n{\n};\n"}
        for declaration, expected in returns:
            with self.subTest(declaration):
                text = "class Port\n{\npublic:\n    " + declaration + "\n};\n"
                found = list(window_shape.faults(tree({window_shape.EDITOR: SHORT_EDITOR, "ui/session/Port.h": text, **homes})))
                self.assertEqual(len(found), 1, found)
                self.assertIn("ui/session/Port.h:4: " + expected, found[0])

    def test_any_class_of_master_or_library_returned_by_reference_or_pointer_fires(self):
        # A class of master/ or library/ (a nested one too) handed out by reference or
        # pointer; not a copy, not the window's own type of the same name, not an enum,
        # not a name master/ only declares.
        homes = {"master/libraryops/DrumFolders.h": "class DrumFolders final\n{\npublic:\n    void mark();\n};\n",
                 "library/records/FileRecord.h": "struct FileRecord\n{\n    int id = 0;\n};\n",
                 "master/libraryops/Jobs.h": "namespace quillo::master\n{\nstruct Jobs\n{\n    struct Callbacks\n    {\n    };\n};\n}\n",
                 "master/playback/Follow.h": ("enum class AutoFollowTarget\n{\n    none\n};\nstruct AuditionView\n{\n};\n"
                                              "class SessionRegistry;\n"),
                 "ui/session/AuditionView.h": "class AuditionView\n{\n};\n"}
        port = ("class Port\n{\npublic:\n    quillo::master::DrumFolders& drumFolders();\n    const FileRecord* record (int id) const;\n"
                "    quillo::master::Jobs::Callbacks& callbacks();\n    FileRecord recordCopy (int id) const;\n"
                "    AuditionView& audition();\n    AutoFollowTarget& target();\n    SessionRegistry* registry();\n};\n")
        found = list(window_shape.ports_hand_out_no_collaborators(tree({"ui/session/Port.h": port, **homes})))
        self.assertEqual(found, ["ui/session/Port.h:4: drumFolders returns DrumFolders&", "ui/session/Port.h:5: record returns FileRecord*",
                                 "ui/session/Port.h:6: callbacks returns Callbacks&"])

    def test_taking_or_holding_a_collaborator_and_other_folders_pass(self):
        # The session's implementation takes and holds them; only a port's answers are checked,
        # and only in ui/session/ headers.
        session = ("class Port\n{\npublic:\n    explicit Port (GenreManager& genres, QuilloDatabase* db);\n"
                   "    void use (quillo::master::WatchedFolders& folders);\n    // GenreManager& getGenreManager();\n"
                   "    std::vector<GenreDefinition> getAllGenres() const;\nprivate:\n    GenreManager& genres;\n"
                   "    quillo::master::MidiOutputSink& sink;\n};\n")
        root = tree({window_shape.EDITOR: SHORT_EDITOR, "ui/session/Port.h": session,
                     "ui/session/Port.cpp": "QuilloDatabase* connectionOf (Processor& p) { return p.db(); }\n",
                     "ui/genres/Panel.h": "class Panel\n{\n    GenreManager& manager();\n};\n"})
        self.assertEqual(list(window_shape.faults(root)), [])

    def test_the_session_holds_connections_and_the_rest_names_records_and_references(self):
        # The session may hold a connection master opened for it; no ui file includes a
        # header of the database folder.
        root = tree({window_shape.EDITOR: SHORT_EDITOR,
                     "ui/session/LibraryReads.cpp": 'void read() { QuilloDatabase db; }\n',
                     "ui/analysis/Panel.h": '#include "library/records/SuggestionRecord.h"\nclass QuilloDatabase;\nclass Panel\n{\n'
                     "    void show (const QuilloDatabase& db, QuilloDatabase* other);\n"
                     "    std::vector<LibraryBrowse::SuggestionRecord> similar;\n};\n",
                     "ui/analysis/Panel.cpp": '// #include "library/db/QuilloDatabase.h" stays out\n/*\n#include "library/db/LibraryStatistics.h"\n*/\n',
                     "ui/sidebar/Counts.cpp": "void count (LibraryConnectionSlot& slot) { LibraryConnectionSlot::Use db (slot, nullptr); }\n",
                     "ui/session/Counts.cpp": "void count (const juce::File& file) { LibraryConnectionSlot slot (file); LibraryConnectionSlot::Use db (slot, nullptr); }\n"})
        self.assertEqual(list(window_shape.faults(root)), [])

    def test_the_connection_is_compiled_by_fewer_than_150_files(self):
        # 149 .cpp reach the connection: directly, through a library header that includes
        # it, or beside it by a relative name; a header outside library/, a forward
        # declaration and an include in a comment bring it to none.
        header = window_shape.CONNECTION_HEADER
        files = {window_shape.EDITOR: SHORT_EDITOR, header: "class QuilloDatabase\n{\n};\n",
                 "library/db/Rows.h": f'#pragma once\n#include "{header}"\n',
                 "library/db/Rows.cpp": '#include "QuilloDatabase.h"\n',
                 "library/db/Reads.h": '#pragma once\nclass QuilloDatabase;\n',
                 "tests/support/Fixture.h": f'#pragma once\n#include "{header}"\n',
                 "tests/Fixture.cpp": '#include "tests/support/Fixture.h"\n#include "library/db/Reads.h"\n'
                 f'// #include "{header}"\n/*\n#include "library/db/Rows.h"\n*/\n'}
        files.update({f"library/browse/Read{i}.cpp": f'#include "{header}"\n' for i in range(100)})
        files.update({f"master/libraryops/Job{i}.cpp": '#include "library/db/Rows.h"\n' for i in range(48)})
        self.assertEqual(list(window_shape.faults(tree(files))), [])
        files["mcp/tools/Tool.cpp"] = '#include "library/db/Rows.h"\n'
        self.assertEqual(list(window_shape.faults(tree(files))),
                         [f"{header}: 150 .cpp include it (directly or through a library header), 150 or more:"
                          " include the records' headers and library/db/LibraryConnection.h"])

    def test_parameters_and_methods_are_not_members(self):
        # A method taking callbacks and a class's own callbacks are not a callback struct.
        text = SMALL_STRUCT.replace("};", "    void run (std::function<void()> a, std::function<void()> b);\n};")
        text += "class Panel\n{\n" + "".join(f"    std::function<void()> on{i};\n" for i in range(12)) + "};\n"
        root = tree({window_shape.EDITOR: SHORT_EDITOR, "ui/shell/Area.h": text})
        self.assertEqual(list(window_shape.faults(root)), [])

    def test_the_library_port_answers_at_once_only_the_reads_it_lists(self):
        port = ("// Answered at once on the message thread, each with why:\n"
                "// - isLibraryOpen: a flag.\n"
                "// - getRow: one row by its key, for the drag\n"
                "//   being handled.\n"
                "class LibraryPort\n{\npublic:\n"
                "    virtual bool isLibraryOpen() const = 0;\n"
                "    virtual std::vector<Row> getRow (std::int64_t id, std::function<bool (int)> keep) const = 0;\n"
                "    virtual void readRows (Lane& lane, Flags flags, std::function<void (std::vector<Row>)> answer) = 0;\n"
                "    virtual void trackPlayback (std::int64_t id) = 0;\n"
                "    // virtual int countRows() const = 0; in a comment declares nothing\n};\n")
        files = {window_shape.EDITOR: SHORT_EDITOR, window_shape.LIBRARY_PORT: port}
        self.assertEqual(list(window_shape.faults(tree(files))), [])
        files[window_shape.LIBRARY_PORT] = (port.replace("// - isLibraryOpen: a flag.\n", "// - isLibraryOpen:\n// - getRows: gone.\n")
                                            .replace("};\n", "    virtual int countRows() const = 0;\n};\n"))
        self.assertEqual(list(window_shape.faults(tree(files))),
                         [f"{window_shape.LIBRARY_PORT}:14: countRows answers at once but is not listed: give it the callback form",
                          f"{window_shape.LIBRARY_PORT}:2: isLibraryOpen is listed without the reason it answers at once",
                          f"{window_shape.LIBRARY_PORT}:3: getRows is listed as answered at once but is not such a read"])


if __name__ == "__main__":
    unittest.main()
