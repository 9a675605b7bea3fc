/*
 * Holds an edited copy of the collection list and turns form input into changes to that copy, with
 * no window involved. select() copies a row into the picked parts (colour, search terms, AI types)
 * and into the baseline; edits change those parts while the row stays as it was.
 * collectionFromForm() joins them with the typed fields the caller passes in, and save() writes
 * the result back to the row and the baseline. The selected row, the pending flag and the list
 * depend on each other, so the order in which they change matters.
 */
#include "ui/smartcollections/SmartCollectionEditorModel.h"

#include "core/collections/CollectionIds.h"
#include "ui/smartcollections/SmartCollectionWidgets.h"

#include <algorithm>

namespace quillo::ui
{
namespace
{
    // Characters that would break the collection's stored JSON text.
    const juce::String kJsonForbiddenCharacters ("\"\\{}[]:,");

    int codePointCount (const juce::String& text)
    {
        // Counts code points, not bytes, so one accented letter or simple emoji is 1, while a
        // letter followed by a separate combining accent is 2.
        return (int) text.getCharPointer().length();
    }
} // namespace

SmartCollectionEditorModel::SmartCollectionEditorModel (std::vector<FlexibleCollection> list) : collections (std::move (list))
{
    // This count only feeds the icon numbering in addCollection().
    for (const auto& c : collections)
        if (isUserDefinedCollectionId (c.id))
            ++userCollectionCount;
}

bool SmartCollectionEditorModel::isBuiltInCollectionId (const juce::String& id)
{
    return CollectionIds::isBuiltIn (id);
}

bool SmartCollectionEditorModel::isUserDefinedCollectionId (const juce::String& id)
{
    // A collection without an id counts as the user's own, so collectionFromForm() generates an id
    // for it.
    if (id.isEmpty())
        return true;
    // Tested before the name patterns, so a built-in id that happens to match one of them is still
    // not treated as user-defined.
    if (isBuiltInCollectionId (id))
        return false;
    const auto lower = id.toLowerCase();
    return lower.startsWith ("custom_") || lower.endsWith ("_user_defined");
}

juce::String SmartCollectionEditorModel::sanitizeSearchTerm (const juce::String& text)
{
    return text.removeCharacters (kJsonForbiddenCharacters);
}

bool SmartCollectionEditorModel::formFieldsEqual (const FlexibleCollection& a, const FlexibleCollection& b)
{
    // The two lists are compared in order: "kick, snare" and "snare, kick" count as different.
    return a.name == b.name && a.icon == b.icon && a.colour == b.colour && a.enabled == b.enabled
           && a.excludeDrums == b.excludeDrums && a.useSearchTerms == b.useSearchTerms
           && a.searchTermsUseAnd == b.searchTermsUseAnd && a.searchInFilePath == b.searchInFilePath
           && a.aiClassificationTypes == b.aiClassificationTypes && a.searchTerms == b.searchTerms;
}

//==============================================================================
int SmartCollectionEditorModel::rowOf (const juce::String& id) const
{
    int row = -1;
    for (size_t i = 0; i < collections.size(); ++i)
        if (collections[i].id == id)
            row = (int) i;
    return row;
}

int SmartCollectionEditorModel::initialRow (const juce::String& rememberedId) const
{
    if (collections.empty())
        return -1;
    return rememberedId.isNotEmpty() ? juce::jmax (0, rowOf (rememberedId)) : 0;
}

const FlexibleCollection* SmartCollectionEditorModel::selectedCollection() const noexcept
{
    return validRow() ? &collections[(size_t) selectedRow] : nullptr;
}

bool SmartCollectionEditorModel::selectedRowIsBuiltIn() const
{
    return validRow() && isBuiltInCollectionId (collections[(size_t) selectedRow].id);
}

bool SmartCollectionEditorModel::canDeleteSelected() const
{
    // The row check is needed because selectedRowIsBuiltIn() is also false when nothing is
    // selected.
    return validRow() && ! selectedRowIsBuiltIn();
}

juce::String SmartCollectionEditorModel::generateInternalNameFromDisplayName (const juce::String& displayName, int rowToLeaveOut) const
{
    // The callback reports whether another row already has the candidate id. A rowToLeaveOut of -1
    // matches no index, so every row counts; passing the selected row stops its own id from
    // counting as taken.
    return CollectionIds::makeUserId (displayName, [this, rowToLeaveOut] (const juce::String& candidate) {
        for (size_t i = 0; i < collections.size(); ++i)
            if ((int) i != rowToLeaveOut && collections[i].id == candidate)
                return true;
        return false;
    });
}

bool SmartCollectionEditorModel::deletePendingAddition()
{
    // Relies on the pending addition being the selected row. selectedRow is left unchanged here,
    // so the caller must set it afterwards.
    if (! newCollectionPending || ! validRow())
        return false;
    // An addition that was never saved goes with the row's other unsaved edits, so a
    // later Save cannot store a collection that was never validated.
    collections.erase (collections.begin() + selectedRow);
    userCollectionCount = juce::jmax (0, userCollectionCount - 1);
    newCollectionPending = false;
    return true;
}

void SmartCollectionEditorModel::hideTestResult() noexcept
{
    testResultShown = false;
    testResultOutdated = false;
}

bool SmartCollectionEditorModel::select (int row)
{
    bool dropped = false;
    if (newCollectionPending && row != selectedRow)
    {
        // Erasing the pending row moves later rows up by one. With the addition at row 3, a
        // request for row 1 stays 1, while a request for 4 becomes 3.
        const int pending = selectedRow;
        dropped = deletePendingAddition();
        if (dropped && row > pending)
            --row;
    }
    // Stored without a range check; validRow() guards each later use as an index.
    selectedRow = row;
    newCollectionPending = false;
    hideTestResult();
    if (const auto* c = selectedCollection())
    {
        colour = c->colour;
        aiTypes = c->aiClassificationTypes;
        // The filter mode is not stored in the collection, so it is derived from whether any types
        // are picked.
        aiFilterEnabled = ! aiTypes.isEmpty();
        searchTerms = c->searchTerms;
        baselineCollection = *c;
    }
    else
    {
        // The baseline keeps its old value here; hasUnsavedEdits() tests for a valid row before
        // reading it.
        colour = FlexibleCollection::defaultColour;
        aiTypes.clear();
        aiFilterEnabled = false;
        searchTerms.clear();
    }
    return dropped;
}

SmartCollectionTypedFields SmartCollectionEditorModel::shownFields() const
{
    SmartCollectionTypedFields fields;
    if (const auto* c = selectedCollection())
    {
        fields.name = c->name;
        fields.icon = c->icon;
        fields.enabled = c->enabled;
        fields.excludeDrums = c->excludeDrums;
        fields.useSearchTerms = c->useSearchTerms;
        fields.searchTermsUseAnd = c->searchTermsUseAnd;
        fields.searchInFilePath = c->searchInFilePath;
    }
    return fields;
}

void SmartCollectionEditorModel::addCollection()
{
    // The earlier unsaved addition goes first, as when another row is selected.
    if (deletePendingAddition())
        selectedRow = -1;
    FlexibleCollection added;
    added.name = "New Collection";
    added.id = generateInternalNameFromDisplayName (added.name, -1);
    // Uses the count before it is raised: 0 to 8 user collections give the icons "1" to "9", and
    // from 9 on the icon is "?".
    added.icon = userCollectionCount <= 8 ? juce::String (userCollectionCount + 1) : juce::String ("?");
    added.enabled = true;
    added.useSearchTerms = true;
    collections.push_back (added);
    ++userCollectionCount;
    select ((int) collections.size() - 1);
    // Must follow select(), which clears the flag. Set earlier, it would make select() take the
    // previously selected row for the unsaved addition and erase it.
    newCollectionPending = true;
}

bool SmartCollectionEditorModel::removeCollection (const juce::String& id)
{
    const auto found = std::find_if (collections.begin(), collections.end(), [&] (const FlexibleCollection& c) { return c.id == id; });
    if (found == collections.end())
        return false;
    collections.erase (found);
    // Cleared before select(), which would otherwise drop a second row, the one now at the old
    // selected index.
    newCollectionPending = false;
    select (-1);
    return true;
}

//==============================================================================
SmartCollectionEditorModel::TermAdded SmartCollectionEditorModel::addSearchTerm (const juce::String& typed)
{
    // Sanitising comes before trimming because removed characters can expose spaces: a quoted "
    // kick " loses its quotes, then its spaces, and becomes kick. Input made only of forbidden
    // characters ends up empty.
    const auto term = sanitizeSearchTerm (typed).trim();
    if (term.isEmpty())
        return TermAdded::empty;
    // Checked before the limit, so a repeat is reported as repeated even when the list is full.
    if (searchTerms.contains (term, true))
        return TermAdded::repeated;
    if (! canTakeMoreTerms())
        return TermAdded::full;
    searchTerms.add (term);
    return TermAdded::added;
}

void SmartCollectionEditorModel::removeSearchTerm (int index)
{
    if (index >= 0 && index < searchTerms.size())
        searchTerms.remove (index);
}

void SmartCollectionEditorModel::setAIFilter (bool matchTypes)
{
    aiFilterEnabled = matchTypes;
    if (! matchTypes)
        aiTypes.clear();
}

bool SmartCollectionEditorModel::aiTypesLocked() const
{
    // Both the mode and the list are tested because setAITypes() can fill the list without turning
    // the mode on.
    return selectedRowIsBuiltIn() || (! aiFilterEnabled && aiTypes.isEmpty());
}

bool SmartCollectionEditorModel::aiModeShowsMatch() const
{
    // For user rows this is the exact opposite of aiTypesLocked(). A built-in row shows the match
    // mode and is locked as well.
    return selectedRowIsBuiltIn() || aiFilterEnabled || ! aiTypes.isEmpty();
}

bool SmartCollectionEditorModel::toggleAIType (int chipIndex)
{
    if (aiTypesLocked() || chipIndex < 0 || chipIndex >= legacyAITypeIds().size())
        return false;
    const auto& id = legacyAITypeIds()[chipIndex];
    if (aiTypes.contains (id))
        aiTypes.removeString (id);
    else
        aiTypes.add (id);
    return true;
}

FlexibleCollection SmartCollectionEditorModel::collectionFromForm (const SmartCollectionTypedFields& typed) const
{
    FlexibleCollection c;
    c.name = typed.name.trim();
    c.icon = typed.icon;
    c.colour = colour;
    c.enabled = typed.enabled;
    c.excludeDrums = typed.excludeDrums;
    c.useSearchTerms = typed.useSearchTerms;
    c.searchTermsUseAnd = typed.searchTermsUseAnd;
    c.aiClassificationTypes = aiTypes;
    c.searchInFilePath = typed.searchInFilePath;
    c.searchTerms = searchTerms;
    // The lower-case copies are rebuilt from the same terms so that the two lists stay in step.
    c.searchTermsLower = FlexibleCollection::lowerCaseTerms (searchTerms);

    // A built-in row keeps its id, a user row gets one generated from the current name, so
    // renaming can change it, and an id of neither kind is kept. Without a valid row the id is
    // empty here and is generated below.
    const auto rowId = validRow() ? collections[(size_t) selectedRow].id : juce::String();
    if (validRow() && isBuiltInCollectionId (rowId))
        c.id = rowId;
    else if (validRow() && isUserDefinedCollectionId (rowId))
        c.id = generateInternalNameFromDisplayName (c.name, selectedRow);
    else if (rowId.isNotEmpty())
        c.id = rowId;
    if (c.id.isEmpty())
        c.id = generateInternalNameFromDisplayName (c.name, selectedRow);
    return c;
}

bool SmartCollectionEditorModel::validate (const SmartCollectionTypedFields& typed, juce::StringArray& messages) const
{
    messages.clear();
    if (typed.name.trim().isEmpty())
        messages.add (TRANS ("Display name cannot be empty"));
    if (codePointCount (typed.icon) != 1)
        messages.add (TRANS ("Icon must be exactly one character"));
    // addSearchTerm() stops at the limit, but setSearchTerms() and a loaded collection can bring
    // in more.
    if (searchTerms.size() > maxSearchTerms)
        messages.add (TRANS ("Maximum 20 search terms allowed"));
    // Terms count as a matcher only while their switch is on: five terms with the switch off and
    // no AI types fail.
    const bool termsMatch = typed.useSearchTerms && ! searchTerms.isEmpty();
    if (! termsMatch && aiTypes.isEmpty())
        messages.add (TRANS ("Collection must have at least one active matcher (search terms or AI type)"));
    return messages.isEmpty();
}

bool SmartCollectionEditorModel::hasUnsavedEdits (const SmartCollectionTypedFields& typed) const
{
    // The form's name is trimmed before the comparison, so a trailing space alone is no edit to a
    // name stored without one.
    return newCollectionPending || (validRow() && ! formFieldsEqual (collectionFromForm (typed), baselineCollection));
}

juce::String SmartCollectionEditorModel::save (const FlexibleCollection& saved)
{
    const bool hadRow = validRow();
    if (hadRow)
        collections[(size_t) selectedRow] = saved;
    baselineCollection = saved;
    newCollectionPending = false;
    return hadRow ? saved.id : juce::String();
}

//==============================================================================
bool SmartCollectionEditorModel::testFinished (int matches, int total, const FlexibleCollection& tested)
{
    // Cleared before the early return, so an empty library also ends the running state. An earlier
    // result is then left as it was.
    testRunning = false;
    if (total <= 0)
        return false;
    testMatchCount = matches;
    testTotalCount = total;
    testedCollection = tested;
    testResultShown = true;
    testResultOutdated = false;
    return true;
}

bool SmartCollectionEditorModel::updateTestOutdated (const FlexibleCollection& formCollection)
{
    // Compared afresh on each call, so undoing an edit makes the result current again.
    const bool outdated = testResultShown && ! formFieldsEqual (formCollection, testedCollection);
    if (outdated == testResultOutdated)
        return false;
    testResultOutdated = outdated;
    return true;
}

juce::String SmartCollectionEditorModel::testResultText() const
{
    if (! testResultShown)
        return {};
    if (testResultOutdated)
        return TRANS ("{count}  (outdated - re-test)").replace ("{count}", juce::String (testMatchCount));
    // The cast avoids integer division: 25 matches of 200 give 12.5, shown as "25 / 200 (12.5%)".
    const double percent = testTotalCount > 0 ? (double) testMatchCount / testTotalCount * 100.0 : 0.0;
    // Figures only, the same in every language.
    return juce::String (testMatchCount) + " / " + juce::String (testTotalCount) + " (" + juce::String (percent, 1) + "%)";
}
} // namespace quillo::ui
