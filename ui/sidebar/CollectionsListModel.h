#pragma once

#include "core/collections/FlexibleCollection.h"
#include "ui/sidebar/SidebarState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace quillo::ui
{
class WindowCommands;

// The rows of the sidebar's collections list: four fixed rows, then four groups
// (By Key, By Tempo, By Genre, Smart Collections) in a user-chosen order, each a
// header with its rows while expanded. Message thread.
class CollectionsListModel : public juce::ListBoxModel
{
public:
    enum class EntryType { Static = 0, Header = 1, Bucket = 2 };
    enum class Group { Key = 0, Tempo = 1, Genre = 2, Flexible = 3 };

    struct Entry
    {
        EntryType type = EntryType::Static;
        juce::String label;
        ActiveCollection collection;
        Group group = Group::Key;
        juce::String icon;
        juce::uint32 colour = 0;
    };

    // What the rows come from and what a click asks of the window.
    struct Hooks
    {
        // The rows the library's genres and smart collections make.
        struct Library
        {
            std::function<juce::StringArray()> enabledGenreNames;
            std::function<std::vector<FlexibleCollection>()> enabledSmartCollections;
        };
        // The row menu and the editors a row opens.
        struct Editing
        {
            std::function<void (int row, const juce::MouseEvent&)> showContextMenu;
            std::function<void (const juce::String& collectionId)> showSmartCollectionEditor;
            std::function<void (const juce::String& genreName)> showGenreEditor;
        };
        Library library;
        Editing editing;
        std::function<void (bool major)> toggleKeyMode;
        std::function<void (Group, bool expanded)> groupToggled; // after the flag flipped: persist, counts
        // The rows shown anew: the header's count, when given, and the bands over the selected rows follow.
        std::function<void (std::optional<int> nonHeaderRows, bool animate)> rowsShown;
    };

    // A row click activates its collection through the commands; the highlights follow.
    CollectionsListModel (SidebarState& state, WindowCommands& commands, Hooks hooks);

    static const char* groupName (Group);
    static std::vector<Group> defaultGroupOrder();
    // Known tokens once each, in their order, then the missing groups in the default order.
    static std::vector<Group> parseGroupOrder (const juce::String& text);
    static juce::String groupOrderText (const std::vector<Group>& order);

    void rebuildEntries();
    void addStatic (const juce::String& label, ActiveCollection::Kind kind);
    void addHeader (const juce::String& label, Group group);
    void addBucket (const juce::String& label, const ActiveCollection& collection, Group group, EntryType type);
    int rowForCollection (const ActiveCollection& collection) const;
    int nonHeaderRowCount() const;
    int staticRowCount() const;
    // The first header row of the group; -1 when none.
    int headerRowOf (Group group) const;
    bool isGroupExpanded (Group group) const;

    // Flips the group's flag, tells the window, rebuilds and reselects.
    void toggleGroup (Group group);
    // A dropped group header moved to insertion index i (a drop on its own place keeps the
    // order); false when the drop names no group.
    bool moveGroup (const juce::String& description, int insertionIndex);
    // Rows rebuilt: back on the primary active collection, list updated, summary and highlights moved.
    void afterRowsChanged (bool animateSummary);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void paintKeyModePill (juce::Graphics&, juce::Point<int> topLeft, const juce::String& text, bool on, bool hovered) const;
    static void paintHeaderPill (juce::Graphics&, juce::Rectangle<int> area, const juce::String& text, bool on, bool hovered);
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;
    void restoreSelectedRow();
    // Selects the row (none when negative) without scrolling and without reporting it.
    void selectSilently (int row);

    // The pill under a point of a "By Key" header row of the given size: 0 none, 1 "maj", 2 "min".
    static int pillAt (juce::Point<int> p, int rowWidth, int rowHeight);
    // The pill under a point of a group's header row: the key rows' as above, 3 the genre editor's.
    int headerPillAt (Group group, juce::Point<int> p, int rowWidth, int rowHeight) const;
    // The "Genres" pill at the right of the "By Genre" header row.
    static juce::Rectangle<int> genresPillBounds (int rowWidth, int rowHeight);

    // Set while the section header has no room for its Genres button: the "By Genre"
    // row then carries the way to the genre editor.
    bool genresPillShown = false;

    SidebarState& state;
    WindowCommands& commands;
    Hooks hooks;
    std::function<void (const ActiveCollection&)> onActivate;
    int hoveredPill = 0;
    std::vector<Entry> entries;
    std::vector<Group> groupOrder = defaultGroupOrder();
    int selectedRow = 0;
    juce::ListBox* listBox = nullptr; // the list showing this model, set when attached

private:
    bool isActive (const ActiveCollection& collection) const;
};
} // namespace quillo::ui
