/*
 * update() copies the browse source's state into one reused banner, in mode 2 for a random set, 1
 * for another local list and 0 for an ordinary list. The layout methods place that banner and the
 * filter chips, on one row if the banner's text allows it. The two halves meet in
 * chipsCombinedWidth: layout notes the text width it worked with, and update asks for a new layout
 * only when the width has since changed.
 */
#include "ui/shell/browse/ListBanner.h"

#include "core/analysis/MidiClassification.h"
#include "ui/browse/ColumnFilterChipsBar.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/browse/StatusBanner.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"

namespace quillo::ui
{
ListBanner::ListBanner (juce::Component& content, WindowContext& contextToUse, BrowseSource& sourceToUse, ColumnFilterChipsBar& chipsToUse, List listToUse)
    : context (contextToUse), browseSource (sourceToUse), chips (chipsToUse), list (std::move (listToUse)), statusBanner (std::make_unique<StatusBanner>())
{
    content.addAndMakeVisible (*statusBanner);
    // The callbacks capture this without a guard, which holds because the banner is owned here and
    // goes with this object.
    statusBanner->onClear = [this] { list.leaveLocalList(); };
    statusBanner->onReroll = [this]
    {
        // A reference id of 0 means the shown list has no random set to roll again, so the press
        // does nothing.
        if (const auto* model = browseSource.shownList(); model != nullptr && model->listing.randomSetReferenceId != 0)
            list.rerollRandomSet (model->listing.randomSetReferenceId);
    };
}

// Defined here, where StatusBanner is a complete type, as deleting through the unique_ptr
// requires.
ListBanner::~ListBanner() = default;

void ListBanner::update()
{
    auto& b = *statusBanner;
    const auto& live = browseSource.get();
    const auto* liveModel = browseSource.shownList();
    // Until the new list answers, a list's line keeps its count rather than showing 0; a
    // similarity or random-set banner still gives way at once.
    if (liveModel != nullptr && liveModel->rows().isAwaitingAnswer() && b.mode == 0)
        return;
    const std::int64_t total = liveModel != nullptr ? liveModel->rows().getTotal() : 0;
    // While the total is only a lower bound, the banner is told that counting is still going on.
    const bool counting = liveModel != nullptr && liveModel->rows().isTotalLowerBound();

    if (live.localList.active && live.localList.isRandomSet)
    {
        std::vector<StatusBanner::Chip> roleChips { { TRANS ("REF"), 1, 0xff8b6914 } };
        const std::pair<const char*, const char*> roles[] = { { "drums", NEEDS_TRANS ("DRUMS") }, { "bass", NEEDS_TRANS ("BASS") },
                                                                 { "chord", NEEDS_TRANS ("CHORDS") }, { "melody", NEEDS_TRANS ("MEL") } };
        // Counts pair with roles by index, so both arrays must keep the same order.
        const int counts[] = { live.localList.drums, live.localList.bass, live.localList.chords, live.localList.melodies };
        for (int r = 0; r < 4; ++r)
            for (const auto& type : MidiClassification::getAllTypes())
                if (type.name.equalsIgnoreCase (roles[r].first))
                {
                    // The chip takes its colour from the classification type of the same name,
                    // ignoring case. A role without such a type gets no chip.
                    roleChips.push_back ({ TRANS (roles[r].second), counts[r], type.backgroundColour });
                    break;
                }
        b.mode = 2;
        b.total = total;
        b.referenceTitle = live.localList.sourceName;
        b.keyText = live.localList.key;
        b.counting = false;
        b.selected = 0;
        b.chips = std::move (roleChips);
    }
    else if (live.localList.active)
    {
        b.mode = 1;
        b.referenceTitle = live.localList.sourceName;
        b.total = total;
        b.counting = counting;
        // The banner object carries over from the previous mode, so a leftover selection count and
        // chips are cleared here.
        b.selected = 0;
        b.chips.clear();
    }
    else
    {
        const auto* table = browseSource.shownTable();
        b.selected = table != nullptr ? table->getNumSelectedRows() : 0;
        const bool anyFolder = ! live.folderSelection.folderIds.empty() || ! live.folderSelection.folderPathPrefixes.empty();
        // Global means that no folder is chosen by id or path and that the first active
        // collection, if there is one, is All.
        b.global = ! anyFolder && (live.activeCollections.empty() || live.activeCollections.front().kind == ActiveCollection::Kind::All);
        b.sourceTitle = context.commands.perform (command::SourceTitle { live.activeCollections, live.folderSelection });
        if (b.sourceTitle.isEmpty())
            b.sourceTitle = TRANS ("All Files");
        b.mode = 0;
        b.total = total;
        b.counting = counting;
        b.searchText = live.search;
        b.referenceTitle = {};
        b.keyText = {};
        b.chips.clear();
    }
    b.repaint();
    // If the last layout shared the row at a text width of 180 and the text now needs 210, a new
    // layout is asked for. That layout notes 210, so the next update stays quiet.
    list.repaintTabs();
    // The banner's text decides whether the filter chips share its row.
    if (browseSource.centreTab() == 0 && ! chips.chips.empty() && b.getCombinedWidth() != chipsCombinedWidth)
        context.events.layoutChanged.raise (LayoutChange {});
}

int ListBanner::layout (int left, int y, int width, int bannerH, int bottom)
{
    const bool hasChips = ! chips.chips.empty();
    const int combinedWidth = statusBanner->getCombinedWidth();
    // A negative combined width means the banner's text cannot share its row.
    const bool combine = hasChips && combinedWidth >= 0;
    if (statusBanner->combined != combine)
    {
        statusBanner->combined = combine;
        statusBanner->repaint();
    }
    chipsCombinedWidth = combine ? combinedWidth : -1;
    if (combine)
    {
        // The banner gets its text width but at most 45 percent of the row. With 800 pixels and a
        // text of 420 it gets 360, and the chips take 436 from 362 on, ending 2 short of the right
        // edge.
        const int bannerW = juce::jmin (width * 45 / 100, combinedWidth, width);
        statusBanner->setBounds (left, y, bannerW, bannerH);
        chips.setBounds (left + bannerW + 2, y, juce::jmax (width - bannerW - 4, 0), bannerH);
        return bannerH;
    }
    statusBanner->setBounds (left, y, width, bannerH);
    // The result is the height used by both rows, which is just bannerH when there are no chips.
    return bannerH + placeChipsRow (left, y + bannerH, width, bottom);
}

int ListBanner::layoutChipsAlone (int left, int y, int width, int bottom)
{
    // No text width is in use now; -1 records that the chips do not share the banner's row.
    chipsCombinedWidth = -1;
    return placeChipsRow (left, y, width, bottom);
}

int ListBanner::placeChipsRow (int left, int y, int width, int bottom)
{
    if (chips.chips.empty())
    {
        // Empty bounds keep the bar from staying at its old place once the last chip is gone.
        chips.setBounds ({});
        return 0;
    }
    // The row is 26 high but stops at the bottom: with y at 90 and bottom at 110 it gets 20, and
    // past the bottom it gets 0.
    const int chipsH = juce::jmin (26, juce::jmax (0, bottom - y));
    chips.setBounds (left + 2, y, juce::jmax (0, width - 4), chipsH);
    return chipsH;
}
} // namespace quillo::ui
