/*
 * Lets the user replace the types of library files from a popup opened at a Type cell. The
 * mouse-down stores the target ids, the area and the clicked row's type list; the mouse-up takes
 * them and opens the menu without waiting. The chosen item id goes to applyResult, which writes
 * one type to every target through the library. Item ids are positions in getAllTypes counted from
 * 1, so build and applyResult must agree on them.
 */
#include "ui/shell/browse/TypeMenu.h"

#include "core/analysis/MidiClassification.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/CardCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/shell/browse/BrowseEdits.h"

namespace quillo::ui
{
TypeMenu::TypeMenu (WindowContext& contextToUse, BrowseSource& sourceToUse, BrowseEdits& editsToUse)
    : context (contextToUse), browseSource (sourceToUse), edits (editsToUse)
{
}

TypeMenu::~TypeMenu() = default;

void TypeMenu::onTypeCellClicked (int row, juce::Rectangle<int> area)
{
    // Emptied before the early return, so a click with no list or table leaves nothing for the
    // mouse-up to act on.
    typeMenuTargets.clear();
    typeMenuArea = area;
    auto* liveModel = browseSource.shownList();
    auto* fileTable = browseSource.shownTable();
    if (liveModel == nullptr || fileTable == nullptr)
        return;
    const auto* clicked = liveModel->rows().rowAt (row);
    if (fileTable->isRowSelected (row))
    {
        // Selected rows whose record is not loaded are skipped, so there can be fewer targets than
        // selected rows.
        for (const int selected : fileTable->selectedRowsAscending())
            if (const auto* r = liveModel->rows().rowAt (selected))
                typeMenuTargets.push_back (r->id);
    }
    else if (clicked != nullptr)
    {
        typeMenuTargets.push_back (clicked->id);
    }
    // A clicked row that is not loaded has no list to tick from.
    typeMenuBaseClassification = clicked != nullptr ? clicked->classification : juce::String();
}

void TypeMenu::onShowTypeMenu()
{
    if (typeMenuTargets.empty())
        return;
    auto targets = std::move (typeMenuTargets);
    // A moved-from vector has no promised content; the clear makes a second mouse-up find no
    // targets.
    typeMenuTargets.clear();
    show (std::move (targets), typeMenuBaseClassification, typeMenuArea);
}

juce::PopupMenu TypeMenu::build (const juce::String& base)
{
    // Trimmed and lowercased, so a list like "A; b" ticks the types named "a" and "B".
    juce::StringArray tokens;
    for (const auto& token : juce::StringArray::fromTokens (base, ";", {}))
        tokens.add (token.trim().toLowerCase());
    juce::PopupMenu menu;
    int id = 1;
    for (const auto& info : MidiClassification::getAllTypes())
        menu.addItem (id++, juce::translate (info.displayName), true, tokens.contains (info.name.toLowerCase()));
    // applyResult reads one past the last type as no type, so this id fits a table of eight types
    // and has to move with its size.
    menu.addItem (9, TRANS ("None (-)"), true, base.isEmpty());
    return menu;
}

void TypeMenu::show (std::vector<juce::int64> targets, juce::String base, juce::Rectangle<int> area)
{
    auto menu = build (base);
    menu.setLookAndFeel (&context.lookAndFeel);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (area),
                        [self = juce::WeakReference<TypeMenu> (this), lifetime = context.lifetime, targets = std::move (targets)] (int result)
                        {
                            // The flag is tested first; the menu may also be gone while the window
                            // is still open.
                            if (lifetime->load() || self == nullptr)
                                return;
                            self->applyResult (targets, result);
                        });
}

void TypeMenu::applyResult (const std::vector<juce::int64>& targets, int result)
{
    const auto& types = MidiClassification::getAllTypes();
    // A dismissed menu gives 0. With eight types, 1 to 9 pass and 10 is refused.
    if (result <= 0 || result > (int) types.size() + 1 || targets.empty())
        return;
    // Result 1 takes types[0]; the last id gives an empty string, which is written as the new type
    // list.
    const juce::String type = result <= (int) types.size() ? types[(size_t) result - 1].name : juce::String();
    std::vector<std::pair<std::int64_t, juce::String>> written;
    for (const auto id : targets)
        written.emplace_back (id, type);
    // Raised before the call, so the answer that lowers it cannot come first.
    edits.setTypeWritePending (true);
    const bool started = context.library.updateFileTypes (
        written, [self = juce::WeakReference<TypeMenu> (this), lifetime = context.lifetime] (bool ok, juce::String message)
        {
            if (lifetime->load() || self == nullptr || ok)
                return;
            self->edits.setTypeWritePending (false);
            // A failure the library gave no words for shows nothing.
            if (message.isNotEmpty())
                self->context.commands.perform (command::ShowMessage { juce::translate ("Set Type Failed"), message });
        });
    // A write that did not start lowers the flag here; on success neither place does.
    if (! started)
        edits.setTypeWritePending (false);
}
} // namespace quillo::ui
