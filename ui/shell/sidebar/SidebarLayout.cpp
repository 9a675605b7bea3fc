/*
 * Positions the sidebar's components and shows or hides them to match the collapse flags it is
 * given. The public call takes one of two paths: folded, it shows the rail and hides the sections;
 * open, it stacks chips, folders and collections downwards, and the chip height handed back then
 * helps place the toggle. The class stores no sizes or flags of its own, so a change of width,
 * height or flag takes effect only through another pass. Both paths finish the sections by laying
 * out the buttons and then updating the highlights.
 */
#include "ui/shell/sidebar/SidebarLayout.h"

#include "ui/browse/PinnedBrowseChipsBar.h"
#include "ui/shell/sidebar/SectionButtons.h"
#include "ui/shell/sidebar/SelectionHighlights.h"
#include "ui/shell/frame/EditorLayout.h"
#include "ui/shell/frame/VResizer.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/CollectionsListModel.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/sidebar/SidebarWidgets.h"
#include "ui/toolkit/HeaderButtons.h"

namespace quillo::ui
{
SidebarLayout::SidebarLayout (Parts partsToUse) : parts (partsToUse) {}

void SidebarLayout::layout (int left, int headerH, int bodyH, bool leftCollapsed, bool collectionsCollapsed, bool foldersCollapsed,
                          int splitPermille)
{
    if (leftCollapsed)
    {
        parts.rail.setBounds (0, headerH, 30, bodyH);
        parts.rail.setVisible (true);
        parts.toggle.setBounds (6, headerH, 18, 18);
        parts.widthHandle.setVisible (false);
        hideSections (left);
        return;
    }

    parts.rail.setBounds ({});
    parts.rail.setVisible (false);
    const int chipsH = layoutSections (left, headerH, bodyH, collectionsCollapsed, foldersCollapsed, splitPermille);
    const int chipsX = juce::jmin (24, left);
    // Centres the 18 pixel toggle in the column left of the chips and in the chip area's height,
    // counting at most 38 of it. With left 240 and chipsH 30 it sits at x 3 and 6 below the
    // header; with chipsH 80 it stays 10 below instead of sinking to the middle of several rows.
    parts.toggle.setBounds ((chipsX - 18) / 2, headerH + (juce::jmin (38, chipsH) - 18) / 2, 18, 18);
    parts.widthHandle.setVisible (true);
    parts.widthHandle.setBounds (left - 3, headerH, 6, bodyH);
}

// Only visibility changes here and the old bounds stay. layoutSections sets the visibility of
// these same seven components again on its way through, so a component added to this list needs a
// matching line there or it stays hidden after unfolding.
void SidebarLayout::hideSections (int left)
{
    for (auto* c : { (juce::Component*) &parts.foldersHeader, (juce::Component*) &parts.collectionsHeader, (juce::Component*) &parts.chips,
                     (juce::Component*) &parts.collectionsList, (juce::Component*) &parts.sectionResizer, (juce::Component*) &parts.folderTree,
                     (juce::Component*) &parts.fileCount })
        c->setVisible (false);
    parts.buttons.layout (left, false);
    parts.highlights.update();
}

int SidebarLayout::layoutSections (int left, int headerH, int bodyH, bool collectionsCollapsed, bool foldersCollapsed, int splitPermille)
{
    for (auto* c : { (juce::Component*) &parts.foldersHeader, (juce::Component*) &parts.collectionsHeader, (juce::Component*) &parts.chips })
        c->setVisible (true);
    parts.collectionsList.setVisible (! collectionsCollapsed);
    parts.folderTree.setVisible (! foldersCollapsed);
    parts.fileCount.setVisible (! foldersCollapsed);

    const int chipsX = juce::jmin (24, left);
    // The height is capped at bodyH, so avail below cannot go negative because of tall chips.
    const int chipsH = juce::jmin (parts.chips.layoutChips (juce::jmax (0, left - chipsX), false), bodyH);
    parts.chips.setBounds (chipsX, headerH, juce::jmax (0, left - chipsX), chipsH);

    int top = headerH + chipsH;
    const int avail = bodyH - chipsH;
    const int bottom = top + avail;
    parts.foldersHeader.rightReserve = parts.collectionsHeader.rightReserve = 70;

    // The file count takes up to 24 pixels from the bottom of the folder body and the tree gets
    // the rest: h 344 gives a tree of 320, while h 10 gives a tree of 0 and a strip of 10.
    const auto placeFoldersBody = [&] (int y, int h)
    {
        const int strip = juce::jmin (24, juce::jmax (0, h));
        parts.folderTree.setBounds (0, y, left, juce::jmax (0, h - strip));
        parts.fileCount.setBounds (8, y + juce::jmax (0, h - strip), juce::jmax (0, left - 16), strip);
    };

    // Tested first, so it also handles both sections being collapsed: the headers then sit at the
    // top and bottom, and the folder body between them gets bounds but stays hidden. The lower
    // header never rises over the upper one, however small avail is.
    if (collectionsCollapsed)
    {
        parts.collectionsList.setBounds ({});
        parts.sectionResizer.setBounds ({});
        parts.sectionResizer.setVisible (false);
        parts.foldersHeader.setBounds (0, top, left, 28);
        parts.collectionsHeader.setBounds (0, juce::jmax (top + 28, bottom - 28), left, 28);
        placeFoldersBody (top + 28, juce::jmax (0, parts.collectionsHeader.getY() - (top + 28)));
    }
    else if (foldersCollapsed)
    {
        parts.sectionResizer.setBounds ({});
        parts.sectionResizer.setVisible (false);
        parts.folderTree.setBounds ({});
        parts.fileCount.setBounds ({});
        parts.foldersHeader.setBounds (0, top, left, 28);
        parts.collectionsHeader.setBounds (0, top + 28, left, 28);
        parts.collectionsList.setBounds (0, top + 56, left, juce::jmax (0, bottom - (top + 56)));
    }
    else
    {
        // The split decides only the folder body. The list takes what is left after two headers
        // and the handle, avail - 62 - foldersBody, floored at 0.
        const auto sections = EditorLayout::openSections (avail, splitPermille);
        parts.foldersHeader.setBounds (0, top, left, 28);
        top += 28;
        placeFoldersBody (top, sections.foldersBody);
        top += sections.foldersBody;
        parts.sectionResizer.setBounds (0, top, left, 6);
        parts.sectionResizer.setVisible (true);
        top += 6;
        parts.collectionsHeader.setBounds (0, top, left, 28);
        top += 28;
        parts.collectionsList.setBounds (0, top, left, juce::jmax (0, bottom - top));
    }

    parts.buttons.layout (left, true);
    // Without room in the header for its Genres button, the genre group's row carries it.
    if (const bool pill = ! parts.collectionsHeader.buttonShown(); parts.collectionsModel.genresPillShown != pill)
    {
        parts.collectionsModel.genresPillShown = pill;
        parts.collectionsList.repaint();
    }
    parts.highlights.update();
    return chipsH;
}
} // namespace quillo::ui
