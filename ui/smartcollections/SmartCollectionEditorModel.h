#pragma once

#include "core/collections/FlexibleCollection.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quillo::ui
{
// The form's fields that its text fields and switches hold, as typed.
struct SmartCollectionTypedFields
{
    juce::String name, icon;
    bool enabled = true;
    bool excludeDrums = false;
    bool useSearchTerms = true;
    bool searchTermsUseAnd = false;
    bool searchInFilePath = false;
};

// What the smart-collection editor shows and edits, without a window: its own copy
// of the collection list with the selected row, the unsaved addition, what Close
// compares the form with, the form's picked parts (colour, search terms,
// classification types) and the Test result. Nothing reaches the collection manager
// or the settings from here. Message thread.
class SmartCollectionEditorModel
{
public:
    static constexpr int maxSearchTerms = 20;

    explicit SmartCollectionEditorModel (std::vector<FlexibleCollection> collections);

    static bool isBuiltInCollectionId (const juce::String& id);
    // Empty, "custom_..." or "..._user_defined" (ignoring case), and not built in.
    static bool isUserDefinedCollectionId (const juce::String& id);
    // Removes the characters that would break the stored JSON text.
    static juce::String sanitizeSearchTerm (const juce::String& text);
    // The fields the form edits are equal (the id and the run-time parts aside).
    static bool formFieldsEqual (const FlexibleCollection& a, const FlexibleCollection& b);

    //==== The list and the selection =============================================
    const std::vector<FlexibleCollection>& getCollections() const noexcept { return collections; }
    // The last row with the id, or -1.
    int rowOf (const juce::String& id) const;
    // The row to show first: the remembered collection's, else the first; -1 for an empty list.
    int initialRow (const juce::String& rememberedId) const;
    // The row as selected; it may lie outside the list (nothing is then shown).
    int getSelectedRow() const noexcept { return selectedRow; }
    // The selected collection, or null.
    const FlexibleCollection* selectedCollection() const noexcept;
    bool selectedRowIsBuiltIn() const;
    bool canDeleteSelected() const;
    bool isAdditionPending() const noexcept { return newCollectionPending; }
    // A unique user id from the display name; the row left out keeps its own id free.
    juce::String generateInternalNameFromDisplayName (const juce::String& displayName, int rowToLeaveOut) const;

    // Shows a row (or none, out of range): an unsaved addition on another row goes
    // first, and the row moves up past it. Fills the picked parts from the row (their
    // defaults for none) and hides the Test result. True when the addition went.
    bool select (int row);
    // The typed fields as the selected row has them, or the empty form's.
    SmartCollectionTypedFields shownFields() const;
    // Drops an earlier unsaved addition, appends "New Collection" with the next icon,
    // selects it and marks it pending.
    void addCollection();
    // Removes the collection with the id and selects none; false when it is gone already.
    bool removeCollection (const juce::String& id);

    //==== The form ===============================================================
    juce::uint32 getColour() const noexcept { return colour; }
    void setColour (juce::uint32 argb) noexcept { colour = argb; }
    const juce::StringArray& getSearchTerms() const noexcept { return searchTerms; }
    void setSearchTerms (juce::StringArray terms) { searchTerms = std::move (terms); }
    enum class TermAdded
    {
        empty,
        repeated,
        full,
        added
    };
    // Adds the typed term sanitised and trimmed; a repeat ignores case.
    TermAdded addSearchTerm (const juce::String& typed);
    void removeSearchTerm (int index);
    bool canTakeMoreTerms() const noexcept { return searchTerms.size() < maxSearchTerms; }

    const juce::StringArray& getAITypes() const noexcept { return aiTypes; }
    void setAITypes (juce::StringArray types) { aiTypes = std::move (types); }
    // "Match these types" or "No AI filter"; the latter drops the picked types.
    void setAIFilter (bool matchTypes);
    // The type chips take no clicks for a built-in, nor with no filter and nothing picked.
    bool aiTypesLocked() const;
    // The segment shows "Match these types".
    bool aiModeShowsMatch() const;
    // Picks or drops the chip's type; false when locked or out of range.
    bool toggleAIType (int chipIndex);

    // The collection the form describes; the id follows the name for user rows.
    FlexibleCollection collectionFromForm (const SmartCollectionTypedFields& typed) const;
    // The form's problems in their fixed order; true when there are none.
    bool validate (const SmartCollectionTypedFields& typed, juce::StringArray& messages) const;
    // Close must ask: an unsaved addition, or a selected row the form differs from.
    bool hasUnsavedEdits (const SmartCollectionTypedFields& typed) const;
    // The saved collection replaces the selected row and becomes what Close compares
    // with; its id, or empty without a row.
    juce::String save (const FlexibleCollection& saved);

    //==== The Test ===============================================================
    bool isTestRunning() const noexcept { return testRunning; }
    void testStarted() noexcept { testRunning = true; }
    // False, and nothing shown, when the library had no files.
    bool testFinished (int matches, int total, const FlexibleCollection& tested);
    bool hasTestResult() const noexcept { return testResultShown; }
    bool isTestOutdated() const noexcept { return testResultOutdated; }
    // Compares the form with what was tested; true when the outdated mark changed.
    bool updateTestOutdated (const FlexibleCollection& formCollection);
    // The Test result as painted; empty when none is shown.
    juce::String testResultText() const;

private:
    bool validRow() const noexcept { return selectedRow >= 0 && selectedRow < (int) collections.size(); }
    bool deletePendingAddition();
    void hideTestResult() noexcept;

    std::vector<FlexibleCollection> collections;
    int selectedRow = -1;
    int userCollectionCount = 0;
    bool newCollectionPending = false;
    FlexibleCollection baselineCollection;

    juce::uint32 colour = FlexibleCollection::defaultColour;
    juce::StringArray searchTerms;
    juce::StringArray aiTypes;
    bool aiFilterEnabled = false;

    bool testRunning = false;
    bool testResultShown = false;
    bool testResultOutdated = false;
    int testMatchCount = 0, testTotalCount = 0;
    FlexibleCollection testedCollection;
};
} // namespace quillo::ui
