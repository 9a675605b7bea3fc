/*
 * Builds the start values of the browse window from one settings object. The read function wraps
 * the object in a small reader whose typed getters look a key up and hand back either the stored
 * value or the caller's fallback, so one damaged entry never spoils the others. The drawer order
 * takes a second step: it is read as text and then parsed as a whole. Nothing is cached or written
 * back.
 */
#include "ui/editor/EditorSettings.h"

#include "ui/shell/frame/UiScale.h"

namespace quillo::ui
{
namespace
{
// Holds only a reference, so a reader must not outlive the settings object it was made from.
struct Reader
{
    const juce::var& object;

    // The pointer leads into the object's own property set. A settings value that is no dynamic
    // object gives null here, and so the fallback in the getters.
    const juce::var* find (const char* key) const
    {
        auto* dynamic = object.getDynamicObject();
        return dynamic != nullptr ? dynamic->getProperties().getVarPointer (key) : nullptr;
    }

    // Only a real boolean counts: a stored number 1 gives the fallback, not true.
    bool boolean (const char* key, bool fallback) const
    {
        const auto* value = find (key);
        return value != nullptr && value->isBool() ? (bool) *value : fallback;
    }

    int integer (const char* key, int fallback, int lo, int hi) const
    {
        const auto* value = find (key);
        if (value == nullptr || ! (value->isInt() || value->isInt64() || value->isDouble()))
            return fallback;
        // Clamping happens in double, before the narrowing to int, so a stored 5000000000 becomes
        // hi instead of wrapping. The final cast drops fractions: 184.7 becomes 184.
        const auto number = value->isDouble() ? (double) *value : (double) (juce::int64) *value;
        return (int) juce::jlimit ((double) lo, (double) hi, number);
    }

    // Accepts the same types as integer(), whose result alone can't tell a stored number from the
    // fallback.
    bool isNumber (const char* key) const
    {
        const auto* value = find (key);
        return value != nullptr && (value->isInt() || value->isInt64() || value->isDouble());
    }

    juce::String text (const char* key, const juce::String& fallback) const
    {
        const auto* value = find (key);
        return value != nullptr && value->isString() ? value->toString() : fallback;
    }

    // Empty and non-text items are dropped one by one; order and duplicates stay as stored.
    juce::StringArray texts (const char* key) const
    {
        juce::StringArray result;
        if (const auto* value = find (key); value != nullptr && value->isArray())
            for (const auto& item : *value->getArray())
                if (item.isString() && item.toString().isNotEmpty())
                    result.add (item.toString());
        return result;
    }
};
} // namespace

// The text is taken whole or not at all. "1,0,2" gives 1, 0, 2 and then 3 to 9, while "0,2" gives
// the default because 1 is missing.
DrawerTabOrder EditorSettings::parseDrawerTabOrder (const juce::String& text)
{
    if (text.isEmpty())
        return defaultDrawerOrder;

    const auto pieces = juce::StringArray::fromTokens (text, ",", "");
    // Must come before the loop, which uses the piece's position as an index into ten places.
    if (pieces.size() > 10)
        return defaultDrawerOrder;

    DrawerTabOrder order {};
    std::array<bool, 10> seen {};
    for (int i = 0; i < pieces.size(); ++i)
    {
        const auto& piece = pieces[i];
        // The digit test also keeps the index into seen within 0 to 9. Blanks and empty pieces, as
        // in "0,,1", fail here.
        if (piece.length() != 1 || piece.trim() != piece || ! juce::CharacterFunctions::isDigit (piece[0]))
            return defaultDrawerOrder;
        const int tool = piece[0] - '0';
        // Refusing repeats is what makes ten accepted pieces a complete order.
        if (seen[(size_t) tool])
            return defaultDrawerOrder;
        seen[(size_t) tool] = true;
        order[(size_t) i] = tool;
    }

    // Fewer than ten pieces must be exactly 0 .. k-1; the rest follow in order.
    const int k = pieces.size();
    for (int tool = 0; tool < k; ++tool)
        if (! seen[(size_t) tool])
            return defaultDrawerOrder;
    for (int i = k; i < 10; ++i)
        order[(size_t) i] = i;
    return order;
}

EditorSettings EditorSettings::read (const juce::var& settingsObject)
{
    const Reader r { settingsObject };
    EditorSettings s;
    s.tooltipsEnabled = r.boolean ("tooltipsEnabled", true);
    s.windowW = r.integer ("browseWindowW", Ui::kDefaultLogicalW, Ui::kMinLogicalW, Ui::kMaxWindowSize);
    s.windowH = r.integer ("browseWindowH", Ui::kDefaultLogicalH, Ui::kMinLogicalH, Ui::kMaxWindowSize);
    // Both sizes must be stored to count; with one missing, finishStartup fits the window to the
    // primary display, if there is one, and replaces both.
    s.windowSizeStored = r.isNumber ("browseWindowW") && r.isNumber ("browseWindowH");
    s.panels.leftPanelWidth = r.integer ("browseLeftPanelWidth", 184, 120, 2000);
    s.panels.inspectorWidth = r.integer ("browseInspectorWidth", 400, 160, 1200);
    s.panels.leftCollapsed = r.boolean ("browseLeftCollapsed", false);
    s.panels.collectionsSplitPermille = r.integer ("browseCollectionsSplitPermille", 400, 100, 900);
    s.panels.collectionsCollapsed = r.boolean ("browseCollectionsCollapsed", false);
    // The two sections are never collapsed together.
    s.panels.foldersCollapsed = r.boolean ("browseFoldersCollapsed", false) && ! s.panels.collectionsCollapsed;
    s.sidebar.collectionCountsOn = r.boolean ("browseShowCollectionCounts", true);
    s.sidebar.subfolderCountsOn = r.boolean ("showSubfolderCounts", true);
    s.sidebar.showEmptyFolders = r.boolean ("showEmptyFolders", true);
    s.sidebar.keyExpanded = r.boolean ("browseCollKeyExpanded", false);
    s.sidebar.keyShowMajor = r.boolean ("browseKeyShowMajor", false);
    s.sidebar.keyShowMinor = r.boolean ("browseKeyShowMinor", false);
    s.sidebar.tempoExpanded = r.boolean ("browseCollTempoExpanded", false);
    s.sidebar.genreExpanded = r.boolean ("browseCollGenreExpanded", false);
    s.sidebar.flexibleExpanded = r.boolean ("browseCollFlexibleExpanded", false);
    s.inspectorCollapsed = r.boolean ("browseInspectorCollapsed", false);
    s.toolHeaderCollapsed = r.boolean ("browseToolHeaderCollapsed", false);
    s.drawerCollapsed = r.boolean ("drawerCollapsed", false);
    // A missing key becomes empty text, which the parser answers with the default order.
    s.drawerTabOrder = parseDrawerTabOrder (r.text ("drawerTabOrder", {}));
    s.drawerActiveTab = r.integer ("drawerActiveTab", 0, 0, 9);
    s.searchLiveTyping = r.boolean ("searchLiveTyping", false);
    // Reduced to two values: a stored 7 gives 1, a stored -3 gives 0.
    s.centerTab = r.integer ("browseCenterTab", 0, -1000000, 1000000) >= 1 ? 1 : 0;
    s.galaxyViewMode = r.text ("galaxyViewMode", "galaxy");
    s.loopPlaybackEnabled = r.boolean ("loopPlaybackEnabled", true);
    s.folderExpandedPaths = r.texts ("browseFolderExpandedPaths");
    s.folderSelectedPaths = r.texts ("browseFolderSelectedPaths");
    return s;
}
} // namespace quillo::ui
