// What a person reads in the real window over a real library, at the comfortable size
// (880 x 620) unless a case needs more room: each text says what it should, whole, and
// nothing covers it.
#include "tests/ui/editor/LibraryEditorFixture.h"

#include "app/language/QuilloLocalisation.h"
#include "ui/browse/BrowseTabStrip.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/browse/FileTableBox.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/midistack/GridCellPainter.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/shell/browse/SearchRowController.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/footer/StatusPanel.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/shell/header/IconPlateButton.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/toolkit/HeaderButtons.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/ToolText.h"
#include "ui/variations/VariationCard.h"
#include "ui/variations/VariationRequest.h"
#include "ui/variations/VariationsPanel.h"

#include <QuilloBinaryData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// Both separators go through CharPointer_UTF8, because juce::String expects a plain char literal
// to be ASCII.
const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
const juce::String arrow (juce::CharPointer_UTF8 (" \xe2\x86\x92 "));

// Rounds up, so a text of 40.2 px counts as 41 and is not taken to fit into 40.
int widthOf (const juce::Font& font, const juce::String& text) { return (int) std::ceil (font.getStringWidthFloat (text)); }

// Acts on the window through real clicks and reads back either the components' texts or the drawn
// pixels. Clicks take editor coordinates, so the point helpers convert from the component they
// start in.
class ReadableTextsWindow : public LibraryEditorFixture
{
protected:
    // Uses a fixed 200 px from the row's left edge at half its height, so the point does not shift
    // with the row's width.
    juce::Point<int> rowPoint (int row) const
    {
        auto& table = editor->getBrowse().getFileTable();
        const auto r = table.getRowPosition (row, true);
        return editor->getLocalPoint (&table, r.getCentre().withX (r.getX() + 200));
    }

    juce::Point<int> centreOf (const juce::Component& c) const { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); }

    quillo::ui::InspectorPanel& inspector() const { return editor->getInspectorArea().getInspector(); }

    // Clicks a list row and waits until the inspector shows its file.
    void selectRow (int row)
    {
        // The list has to be at rest first, or the row could hold another file by the time of the
        // click. Row n is expected to show ids[n]. A failed ASSERT ends this helper, not the test
        // that called it.
        ASSERT_TRUE (settleList());
        window->click (rowPoint (row));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector().model().hasFile() && inspector().model().getRecord().id == ids[(size_t) row]; },
                                        failureDeadline));
    }

    // Clicks a tool's tab in the drawer's strip.
    void openTool (int tool)
    {
        // The strip's order lists tool ids by slot, and the tabs are placed by slot. The id is
        // therefore looked up first: a tool found at index 2 is clicked in slot 2, whatever its
        // id.
        auto& strip = editor->getToolDrawer().getTabs();
        const auto order = strip.order();
        const auto slot = (int) (std::find (order.begin(), order.end(), tool) - order.begin());
        window->click (editor->getLocalPoint (&strip, strip.tabBounds (slot).getCentre()));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return strip.getActiveTool() == tool; }, failureDeadline));
    }

    quillo::ui::StatusPanel& footer() const { return editor->getFooter(); }

    // How closely a drawer tab's name, as the window drew it, matches a text drawn as the
    // tab draws its name: the share of lit pixels the two have in common (1 the same).
    double tabNameLikeness (const juce::Image& shot, int slot, const juce::String& text) const
    {
        auto& strip = editor->getToolDrawer().getTabs();
        const auto tab = strip.tabBounds (slot);
        // Has to be the place where the tab draws its name: 4 px in from each side, 5 px down and
        // at most 18 px high. A different inset would shift the two pictures against each other
        // and lower the likeness even for the right text.
        const juce::Rectangle<int> nameArea (tab.getX() + 4, tab.getY() + 5, tab.getWidth() - 8, juce::jmin (tab.getHeight() - 10, 18));
        const auto inWindow = editor->getLocalArea (&strip, nameArea);
        // The corner pixel of the name area stands for the tab's background. The names are
        // centred, which leaves the corner free of letters.
        const auto ground = shot.getPixelAt (inWindow.getX(), inWindow.getY());
        juce::Image drawn (juce::Image::RGB, nameArea.getWidth(), nameArea.getHeight(), false);
        {
            juce::Graphics g (drawn);
            g.fillAll (ground);
            // The active tab is drawn bold and brighter, so the comparison text has to be drawn
            // the same way to match stroke for stroke.
            const bool active = strip.order()[(size_t) slot] == strip.getActiveTool();
            g.setFont (quillo::ui::uiFont (13.0f, active ? juce::Font::bold : juce::Font::plain));
            g.setColour (juce::Colour (active ? 0xffe8e8e8 : 0xff8a8a8a));
            g.drawText (text, drawn.getBounds(), juce::Justification::centredTop, false);
        }
        // Lit: brighter than the ground by half the brightest stroke's rise, so a dimmed
        // (switched-off) or hovered tab reads as well as a plain one.
        const auto mask = [&] (const juce::Image& image, juce::Point<int> origin)
        {
            // Reads relative to an origin, so the same code serves the window's picture and the
            // small one that starts at 0, 0.
            const auto at = [&] (int x, int y) { return image.getPixelAt (origin.x + x, origin.y + y).getBrightness(); };
            const float base = ground.getBrightness();
            float top = base;
            for (int y = 0; y < nameArea.getHeight(); ++y)
                for (int x = 0; x < nameArea.getWidth(); ++x)
                    top = juce::jmax (top, at (x, y));
            std::vector<bool> lit ((size_t) (nameArea.getWidth() * nameArea.getHeight()));
            // With a ground of 0.1 and a brightest stroke of 0.9 a pixel is lit above 0.5; on a
            // dimmed tab that peaks at 0.5 it is lit above 0.3. If nothing rises more than 0.05
            // over the ground, no pixel counts, so an even area does not turn into noise.
            for (int y = 0; y < nameArea.getHeight(); ++y)
                for (int x = 0; x < nameArea.getWidth(); ++x)
                    lit[(size_t) (y * nameArea.getWidth() + x)] = top - base > 0.05f && at (x, y) > base + 0.5f * (top - base);
            return lit;
        };
        const auto seen = mask (shot, inWindow.getPosition()), expected = mask (drawn, {});
        int both = 0, either = 0;
        for (size_t i = 0; i < seen.size(); ++i)
        {
            both += seen[i] && expected[i] ? 1 : 0;
            either += seen[i] || expected[i] ? 1 : 0;
        }
        // Shared pixels divided by pixels lit in either picture: 90 shared out of 100 gives 0.9.
        // Two blank pictures give 0, not 1, so a tab without a name cannot pass as a match.
        return either == 0 ? 0.0 : (double) both / either;
    }

    // The window again, at another saved size.
    void reopenAt (int width, int height)
    {
        // The old window goes before the sizes are written, so what it stores while closing cannot
        // replace them. References into the old editor are dead after this call; tests have to
        // fetch their panels again.
        window.reset();
        editor.reset();
        settings.setValue ("browseWindowW", width);
        settings.setValue ("browseWindowH", height);
        openWindow();
    }

    // The first visible button of the window whose text contains the words.
    juce::Button* buttonWith (const juce::String& words) const
    {
        // Searches depth first, a component before its children, and returns null when nothing
        // matches. It is a std::function because the lambda has to call itself by name.
        std::function<juce::Button* (juce::Component&)> find = [&] (juce::Component& c) -> juce::Button*
        {
            if (auto* b = dynamic_cast<juce::Button*> (&c); b != nullptr && b->isShowing() && b->getButtonText().contains (words))
                return b;
            for (auto* child : c.getChildren())
                if (auto* found = find (*child))
                    return found;
            return nullptr;
        };
        return find (*editor);
    }
};
} // namespace

TEST_F (ReadableTextsWindow, TheFooterNamesTheFileTheInspectorPlays)
{
    selectRow (1);
    // The gutter has no buttons until the file's thumbnail is set up, and front() needs at least
    // one.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! inspector().getThumbnail().getGutter().buttons.empty(); }, failureDeadline));
    const auto& play = inspector().getThumbnail().getGutter().buttons.front();
    ASSERT_EQ (play.id, "play");
    window->click (editor->getLocalPoint (&inspector().getThumbnail().getGutter(), play.bounds.getCentre()));
    // Playback has to advance before sounding() can report the file.
    render (8);
    ASSERT_EQ (sounding(), ids[1]);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return footer().leftText.startsWith ("Playing"); }, failureDeadline)) << footer().leftText;
    // The wait above only looks for the first word; the exact text is compared here, so a wrong
    // name is printed in the failure.
    EXPECT_EQ (footer().leftText, "Playing: b.mid");
}

TEST_F (ReadableTextsWindow, TheFootersNoticeEndsBeforeTheResizeCorner)
{
    // A notice longer than half the footer, drawn right-aligned against its end.
    editor->showReceipt (juce::String::repeatedString ("Copied to the folder ", 8) + "end", false);
    auto& panel = footer();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.rightText.isNotEmpty(); }, failureDeadline));
    TestWindow::pump();
    // Taken at scale 1, so a pixel of the image is a pixel of the panel.
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), false, 1.0f);
    const auto foot = editor->getLocalArea (&panel, panel.getLocalBounds());
    const int corner = 18;
    // The columns counted from the panel's right end are the window's corner only if the two ends
    // coincide.
    ASSERT_EQ (foot.getRight(), editor->getWidth()) << "the footer runs to the window's corner";
    int inkUnderCorner = 0, inkBefore = 0;
    // Scans the last 40 columns except the outermost one, leaving out two rows at the top and
    // bottom. The 22 columns left of the corner count as before it, the 17 others as under it.
    for (int y = 2; y < image.getHeight() - 2; ++y)
        for (int x = image.getWidth() - 40; x < image.getWidth() - 1; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                ++(x >= image.getWidth() - corner ? inkUnderCorner : inkBefore);
    // Without this check a notice that was not drawn at all would pass the next one.
    EXPECT_GT (inkBefore, 0) << "the notice is drawn up to the corner";
    EXPECT_EQ (inkUnderCorner, 0) << "the notice runs under the resize corner";
}

TEST_F (ReadableTextsWindow, VariationsSayWhatAPressMakesAndCountOneInTheSingular)
{
    struct Case
    {
        const char* name;
        std::vector<VariationRequest::Method> methods;
        int made;
        juce::String line, created, summary;
    };
    // The amount is set to 4 in both cases. Shrink / Expand adds one file whatever the amount,
    // while Melody Variation adds as many as chosen, so the second case makes 4 + 1 = 5.
    const Case cases[] = {
        { "Shrink / Expand alone", { VariationRequest::shrinkExpand }, 1, "1 method -> 1 file", "1 file created",
          "1 file" + dot + "1 method" + arrow + "1" },
        { "Melody Variation (Y) and Shrink / Expand at 4", { VariationRequest::melodyY, VariationRequest::shrinkExpand }, 5,
          "2 methods -> 5 files", "5 files created", "5 files" + dot + "2 methods" + arrow + "5" },
    };
    // Tall enough for the methods above the results, which at 880 x 620 take the panel's rest.
    reopenAt (1180, 900);
    selectRow (0);
    openTool (1);
    auto* panel = editor->getToolDrawer().variations();
    ASSERT_NE (panel, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Visits each method and clicks only those in the wrong state. The second case therefore
        // starts from what the first one left: Shrink / Expand stays on and the melody method is
        // added.
        for (int method = 0; method < VariationRequest::methodCount; ++method)
        {
            auto& chip = panel->getChip ((VariationRequest::Method) method);
            const bool wanted = std::find (c.methods.begin(), c.methods.end(), method) != c.methods.end();
            if (chip.getToggleState() != wanted)
            {
                auto& methods = panel->getMethodsViewport();
                // Finds the chip's place in the scrolled content and scrolls it to 4 px below the
                // top, since a click only reaches a chip that is in view. A chip nearer to the top
                // than 4 px would give a negative position, which is raised to 0.
                const auto top = methods.getViewedComponent()->getLocalPoint (&chip, juce::Point<int>()).y;
                methods.setViewPosition (0, juce::jmax (0, top - 4));
                // The point to click is worked out after the scroll has taken effect.
                TestWindow::pump();
                window->click (centreOf (chip));
                TestWindow::pump();
            }
            ASSERT_TRUE (chip.isShowing()) << method;
            ASSERT_EQ (chip.getToggleState(), wanted) << method;
        }
        window->click (centreOf (*panel->getAmountButtons()[1])); // 4
        // Read before the button is pressed: the line is a promise that the number of cards below
        // has to keep.
        EXPECT_EQ (panel->getGenerateInfoLabel().getText(), c.line);

        window->click (centreOf (panel->getGenerateButton()));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! panel->getModel().isGenerating() && ! panel->getCards().empty(); }, 60000ms));
        EXPECT_EQ ((int) panel->getCards().size(), c.made) << "the line said what the press makes";
        EXPECT_EQ (panel->getFilesCreatedLabel().getText(), c.created);
        EXPECT_EQ (panel->getResultsSummaryLabel().getText(), c.summary);
    }

    // A saved result's button says so, whole.
    auto& card = *panel->getCards().front();
    // The cast gives access to the text as drawn. Being a cast to a reference, it throws if the
    // button is of another type.
    const auto& save = dynamic_cast<const quillo::ui::StyledButton&> (card.getSaveButton());
    window->click (centreOf (save));
    // The text changes only when the saving is done. Afterwards the drawn text is compared as
    // well, because a button can hold a text it has no room to show.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return save.getButtonText() == "Saved"; }, failureDeadline));
    EXPECT_EQ (save.shownText(), "Saved");
    EXPECT_FALSE (save.textIsCut());
}

TEST_F (ReadableTextsWindow, TheKeyShiftBadgeLeavesThePillsFaceInView)
{
    selectRow (0);
    auto& panel = inspector();
    const auto layout = panel.computeExpandedLayout();
    const auto pill = layout.pills[0];
    // An empty pill would have no pixels to compare, and the test would pass without looking at
    // anything.
    ASSERT_FALSE (pill.isEmpty());
    window->click (editor->getLocalPoint (&panel, pill.getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.model().keyShiftBadgeShown(); }, failureDeadline)) << "the pill switched key shift on";
    TestWindow::pump();
    const auto withBadge = panel.createComponentSnapshot (panel.getLocalBounds(), false, 1.0f);

    // The same pill without its badge: below its top edge it must look the same.
    const auto badge = panel.model().getKeyShiftBadge();
    // Takes only the badge away and leaves key shift on, so any difference between the two
    // pictures is due to the badge. It is put back right after the second picture.
    panel.setKeyShiftBadge ({});
    const auto without = panel.createComponentSnapshot (panel.getLocalBounds(), false, 1.0f);
    panel.setKeyShiftBadge (badge);
    int differing = 0;
    // Starts three rows below the pill's top edge, so the badge may overlap that edge but nothing
    // further down.
    for (int y = pill.getY() + 3; y < pill.getBottom(); ++y)
        for (int x = pill.getX(); x < pill.getRight(); ++x)
            differing += withBadge.getPixelAt (x, y) != without.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0) << "the badge covers the pill at " << pill.toString();
}

TEST_F (ReadableTextsWindow, BrowseTabsShowTheirTitlesWhole)
{
    // All Files, Favorites and the folder's own tab, as a folder added with "+" opens one;
    // the window opens again on them (closing it saves its own tabs first).
    window.reset();
    editor.reset();
    QuilloDatabase db;
    ASSERT_TRUE (db.open (processor->getDatabaseFile()));
    // The library has a single watched folder, so the first row is the one the files are in.
    const auto folderId = queryColumn (db, "SELECT id FROM watched_folders")[0].getLargeIntValue();
    const auto tab = [] (const char* kind, juce::Array<juce::var> folderIds)
    {
        // The object is reference counted and the returned var takes hold of it, so nothing has to
        // delete it.
        auto* t = new juce::DynamicObject();
        t->setProperty ("kind", kind);
        t->setProperty ("sortColumnId", 2);
        t->setProperty ("sortForwards", true);
        t->setProperty ("folderIds", folderIds);
        return juce::var (t);
    };
    settings.setValue ("browseTabs", juce::Array<juce::var> { tab ("all", {}), tab ("favorites", {}), tab ("all", { folderId }) });
    // Counts from 0: the folder's tab opens as the active one, which is the one drawn in bold.
    settings.setValue ("activeBrowseTab", 2);
    openWindow();
    // Fetched after the window has opened again, since the earlier strip went with the earlier
    // editor.
    auto& strip = editor->getBrowse().getBrowseTabStrip();
    ASSERT_EQ (strip.getTabCount(), 3);
    ASSERT_TRUE (settleList());
    // The count badge shares the tab with the title, so the room left for the title is known only
    // once the badge is there.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return strip.getBadge (2).isNotEmpty(); }, failureDeadline)) << "the count arrives";
    TestWindow::pump();
    for (int i = 0; i < strip.getTabCount(); ++i)
    {
        const auto face = strip.tabFace (i);
        const auto title = strip.getTitle (i);
        // Measured in the weight the tab is drawn in; the bold of the active tab needs more room
        // than the plain face.
        const auto font = quillo::ui::uiFont (11.0f, i == strip.getActiveIndex() ? juce::Font::bold : juce::Font::plain);
        // Compares with the title's own part of the tab, not with the whole tab.
        EXPECT_LE (widthOf (font, title), face.title.getWidth()) << title << " in " << face.title.toString();
    }
}

TEST_F (ReadableTextsWindow, TheDawSetupsHintsReadWhole)
{
    // The match is case-sensitive and takes part of a label, so "setup" has to appear in lower
    // case in the button's text.
    auto* setup = buttonWith ("setup");
    ASSERT_NE (setup, nullptr);
    window->click (centreOf (*setup));
    auto& header = editor->getHeader();
    // The header can return null for this panel, so the pointer is tested before it is asked
    // whether it shows.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return header.getDawSetupPanel() != nullptr && header.getDawSetupPanel()->isShowing(); }, failureDeadline));
    auto* panel = header.getDawSetupPanel();
    // In the order of the panel's rows: the text at index n is measured against the room of
    // setting row n.
    const char* const hints[] = { "When on, manual launches wait for the next bar or beat, on Inspector/Browser or on MidiStack grid.",
                                  "When on, DAW play and stop also start and stop Quillo automatically.",
                                  "Which side follows the DAW - the browser preview or the MidiStack.",
                                  "Choose whether launches wait for the next bar or beat, or start at the DAW song position." };
    for (int row = 0; row < 4; ++row)
        EXPECT_LE (widthOf (quillo::ui::uiFont (12.0f), hints[row]), panel->settingTextWidth (row)) << hints[row];
    for (const auto& chip : panel->getQuantizationChips().buttons)
        EXPECT_FALSE (chip->textIsCut()) << chip->getButtonText();
}

TEST_F (ReadableTextsWindow, AGridCellsLengthAndKeyReadWhole)
{
    openTool (0);
    auto* grid = editor->getToolDrawer().getMidiStackGrid();
    ASSERT_NE (grid, nullptr);
    // Loads the file through the processor, into row 1 and column 0, with the key given here as
    // text. The cell's key is then known exactly and does not depend on an analysis.
    ASSERT_EQ (processor->loadFileIntoGridCell (1, 0, juce::File (paths[0]), ids[0], 120, "G maj", 0.0, 0.0),
               QuilloMasterProcessor::CellLoadResult::Loaded);
    // Brings the loaded cell into the grid's snapshot, which the checks below read.
    grid->refresh();
    const auto& cell = grid->getSnapshot().cells[1][0];
    // Either bar count is enough to give the cell a length text, so the wait accepts whichever is
    // set.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return cell.state != 0 && (cell.snappedBars > 0 || cell.bars > 0); }, failureDeadline));
    TestWindow::pump();
    const auto geometry = grid->geometry();
    const auto area = geometry.cell (1, 0);
    // Hands the painter the same cell the grid holds, so the texts and areas tested are the ones
    // it works out for drawing.
    GridCellPainter::Inputs in;
    in.row = 1;
    in.cell = grid->getSnapshot().cells[1][0];
    const auto texts = GridCellPainter::bottomTexts (area, in);
    ASSERT_TRUE (texts.length.isNotEmpty());
    ASSERT_EQ (texts.key, "G maj");
    EXPECT_LE (widthOf (texts.lengthFont, texts.length), texts.lengthArea.getWidth()) << texts.length << " in a cell " << area.toString();
    // The key may be squeezed to 80 % of its natural width: a text of 30 px needs 24. The length
    // above gets no such allowance.
    EXPECT_LE ((int) std::ceil (texts.keyFont.getStringWidthFloat (texts.key) * 0.8f), texts.keyArea.getWidth()) << texts.key;
    // Each text stays inside its cell and the two do not share pixels, so neither can cover the
    // other.
    EXPECT_TRUE (area.contains (texts.lengthArea) && area.contains (texts.keyArea));
    EXPECT_FALSE (texts.lengthArea.intersects (texts.keyArea));

    // Both are drawn where the painter put them.
    const auto shot = window->snapshot();
    // The areas are in grid coordinates and the picture is of the window, so they are converted
    // first. More than six bright pixels are asked for, which a stray dot does not reach.
    for (const auto& at : { texts.lengthArea, texts.keyArea })
    {
        const auto inWindow = editor->getLocalArea (grid, at);
        int ink = 0;
        for (int y = inWindow.getY(); y < inWindow.getBottom(); ++y)
            for (int x = inWindow.getX(); x < inWindow.getRight(); ++x)
                ink += shot.getPixelAt (x, y).getBrightness() > 0.45f ? 1 : 0;
        EXPECT_GT (ink, 6) << at.toString();
    }
}

TEST_F (ReadableTextsWindow, GermanAndJapaneseButtonsAndSearchReadWhole)
{
    // The showing button under a component whose text is exactly the translated one.
    std::function<const quillo::ui::StyledButton* (const juce::Component&, const juce::String&)> find =
        [&] (const juce::Component& c, const juce::String& text) -> const quillo::ui::StyledButton*
    {
        // Asks for the whole text, unlike buttonWith, so that "Save" does not find "Save As".
        if (auto* b = dynamic_cast<const quillo::ui::StyledButton*> (&c); b != nullptr && b->isShowing() && b->getButtonText() == text)
            return b;
        for (auto* child : c.getChildren())
            if (auto* found = find (*child, text))
                return found;
        return nullptr;
    };
    struct Case
    {
        int tool;
        std::vector<const char*> texts;
    };
    const Case cases[] = { { 1, { "Cards", "List" } }, { 5, { "Save", "Save As" } } };

    // The tables have to be in place before the window opens in another language.
    QuilloLocalisation::setBuiltInTables (&QuilloBinaryData::getNamedResource);
    for (const juce::String language : { "de", "ja" })
    {
        SCOPED_TRACE (language);
        settings.setValue ("uiLanguage", language);
        reopenAt (880, 620);
        for (const auto& c : cases)
        {
            openTool (c.tool);
            TestWindow::pump();
            for (const char* english : c.texts)
            {
                // Translated after the window has opened in the language, so this goes through the
                // same table as the button's text.
                const auto text = juce::translate (english);
                // juce::translate returns its input when there is no entry. Without this check a
                // missing translation would make the search look for the English text and hide the
                // gap.
                ASSERT_NE (text, english) << "the table translates it";
                const auto* button = find (*editor, text);
                ASSERT_NE (button, nullptr) << text;
                EXPECT_FALSE (button->textIsCut()) << button->shownText() << " for " << text;
            }
        }

        // The search field draws in the face that has the language's letters.
        const auto& field = editor->getBrowse().getSearchRow().getSearchField();
        // Compares the face by name with the one chosen for this language, since Japanese text
        // needs a face that has its letters.
        EXPECT_EQ (field.getFont().getTypefacePtr()->getName(),
                   quillo::ui::typefaceNameFor (quillo::ui::FontOptions::Face::sansSerif, language));
    }
    // The installed language outlives the window and would carry over into later tests, so English
    // is put back once the window is gone. Both the tables and the remembered language code are
    // reset.
    window.reset();
    editor.reset();
    QuilloLocalisation::installForLanguage ("en");
    QuilloLocalisation::activeUiLanguage() = "en";
}

// The Autoplay pill reads in the chosen language and looks like the other on/off switches:
// switched on, only its small track turns orange, its label stays on the panel's ground.
TEST_F (ReadableTextsWindow, TheAutoplayPillIsASwitchLabelledInTheLanguage)
{
    QuilloLocalisation::setBuiltInTables (&QuilloBinaryData::getNamedResource);
    settings.setValue ("uiLanguage", "de");
    // Set before the window opens, together with a window wide enough for it. In a narrow
    // inspector the pill shows its icon only and there would be no label to read.
    settings.setValue ("browseInspectorWidth", 700);
    reopenAt (1600, 720);
    selectRow (0);
    auto& pill = inspector().getAutoPlayToggle();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return pill.isShowing(); }, failureDeadline));
    ASSERT_FALSE (pill.iconOnly) << "a wide inspector gives the label its room";
    // The German table spells it with a hyphen, while the English label is "Autoplay", so this
    // also shows that the translation was used.
    EXPECT_EQ (pill.label, "Auto-Play");

    ASSERT_FALSE (pill.getToggleState());
    // Aims 8 px from the left edge, at the small track rather than the label.
    window->click (editor->getLocalPoint (&pill, juce::Point<int> (8, pill.getHeight() / 2)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return pill.getToggleState(); }, failureDeadline));
    // The click also has to reach the settings, not just the button's state.
    EXPECT_TRUE ((bool) settings.getValue ("autoPlayEnabled", false));
    // Colours are read only after the animation has ended. While the knob moves or the pulse
    // fades, the track can show a colour in between.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return pill.position == 1.0f && pill.pulse <= 0.0f; }, failureDeadline)) << "the knob has moved over";

    // Accepts a band instead of one colour: 255, 140, 0 passes, while a grey such as 210, 210, 210
    // fails on both green and blue.
    const auto isOrange = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 180 && c.getBlue() < 80; };
    // Near the left end, which the knob has left by now, so the pixel shows the track.
    const auto track = window->colourAt (editor->getLocalPoint (&pill, juce::Point<int> (4, pill.getHeight() / 2)));
    // Close to the top and the right end, so the pixel shows the ground beside the label's
    // letters.
    const auto labelGround = window->colourAt (editor->getLocalPoint (&pill, juce::Point<int> (pill.getWidth() - 12, 2)));
    EXPECT_TRUE (isOrange (track)) << track.toDisplayString (false);
    EXPECT_FALSE (isOrange (labelGround)) << labelGround.toDisplayString (false);

    window.reset();
    editor.reset();
    QuilloLocalisation::installForLanguage ("en");
    QuilloLocalisation::activeUiLanguage() = "en";
}

TEST_F (ReadableTextsWindow, TheControlsNameThemselvesAndSayWhatTheyDo)
{
    // These texts are read without opening a panel or selecting a file, so they have to be set as
    // soon as the window is open. They are the English ones, which is why tests that switch the
    // language have to switch it back.
    auto& header = editor->getHeader();
    auto& search = editor->getBrowse().getSearchRow();
    auto& panel = inspector();
    struct Case
    {
        const char* what;
        juce::String shown;
        juce::String expected;
    };
    const Case cases[] = {
        { "About tooltip", header.getAboutButton().getTooltip(), "About Quillo" },
        { "About title", header.getAboutButton().getTitle(), "About Quillo" },
        { "settings tooltip", header.getSettingsButton().getTooltip(), "Settings" },
        { "settings title", header.getSettingsButton().getTitle(), "Settings" },
        { "help tooltip", header.getHelpButton().getTooltip(), "Help" },
        { "Stop All caption", header.getStopAllButton().text, "Stop All" },
        { "Stop All tooltip", header.getStopAllButton().getTooltip(), "Stop all playback" },
        { "scale box tooltip", header.getScaleBox().getTooltip(), "UI Scale" },
        { "scale box title", header.getScaleBox().getTitle(), "UI scale" },
        { "search placeholder", search.getSearchField().getTextToShowWhenEmpty(), "Search..." },
        { "search title", search.getSearchField().getTitle(), "Search" },
        { "search syntax",
          search.getSearchField().getTooltip(),
          "Search Syntax:\n- Multiple words: all must match (AND)\n- a OR b: either may match\n- filename:xxx - search filename only\n"
          "- notes:xxx - search notes only\n- key:Am - search by key\n- tempo:120 or tempo:>100 - by BPM\n"
          "- tempo:>140 OR tempo:100 - OR combines tempo terms\n- rating:>=3 - by stars\n"
          "- Tip: disable 'Search while typing' in Settings for operators" },
        { "clear tooltip", search.getSearchClearButton().getTooltip(), "Clear search (ESC)" },
        { "history tooltip", search.getSearchHistoryButton().getTooltip(), "Recent searches" },
        { "history title", search.getSearchHistoryButton().getTitle(), "Search history" },
        { "notes placeholder", panel.getNotesEditor().getTextToShowWhenEmpty(), "Add a note..." },
        { "notes title", panel.getNotesEditor().getTitle(), "Inspector notes" },
        { "speed chip tooltip", panel.getSpeedChip().getTooltip(), "Click to cycle audition speed. Right-click to choose a speed." },
        { "MIDI-learn tooltip", panel.getMidiLearnButton().getTooltip(), "Open the MIDI controller / Learn panel" },
        { "Autoplay label", panel.getAutoPlayToggle().label, "Autoplay" },
        { "Autoplay tooltip", panel.getAutoPlayToggle().getTooltip(), "Automatically plays new selected file by mouse or arrow keys up/down" },
        { "DrumMap label", panel.getDrumMapToggle().label, "DrumMap" },
        { "DrumMap tooltip", panel.getDrumMapToggle().getTooltip(), "Remaps drum notes so a pattern plays the right sounds on your own kit." },
        { "Groove label", panel.getGrooveToggle().label, "Groove" },
        { "Groove tooltip", panel.getGrooveToggle().getTooltip(),
          "Reshapes timing and dynamics: swing, humanize and quantize (snapping notes to the grid)." },
        { "Chord Fit label", panel.getChordFitToggle().label, "Chord Fit" },
        { "Chord Fit tooltip", panel.getChordFitToggle().getTooltip(), "Re-pitches the notes of a file onto the chord progression of a reference file." },
        { "Key Shift label", panel.getKeyShiftToggle().label, "Key Shift" },
        { "Key Shift tooltip", panel.getKeyShiftToggle().getTooltip(),
          "Moves a file into another key: transpose it, or snap its notes into the chosen scale." },
    };
    // Uses EXPECT, so one wrong text does not hide the others, and each failure names its control.
    for (const auto& c : cases)
        EXPECT_EQ (c.shown, c.expected) << c.what;
    // Only the beginning is fixed, because the version number after it changes.
    EXPECT_TRUE (header.getVersionLabel().getText().startsWith ("Quillo V")) << header.getVersionLabel().getText();
}

TEST_F (ReadableTextsWindow, ALongerDawSetupTranslationGetsItsRoom)
{
    // The button is measured for the face's own font, so a longer translation gets its room.
    QuilloLocalisation::setBuiltInTables (&QuilloBinaryData::getNamedResource);
    // Each language gets a fresh window, because the button is measured again when the header is
    // built and laid out.
    for (const juce::String language : { "es", "uk" })
    {
        SCOPED_TRACE (language);
        settings.setValue ("uiLanguage", language);
        reopenAt (1180, 720);
        TestWindow::pump();
        // Taken inside the loop: the button of the previous round went with its editor.
        const auto& button = editor->getHeader().getOutputBar().dawSetupButton;
        ASSERT_TRUE (button.isShowing());
        // On a failure both the cut text and the full one are printed.
        EXPECT_FALSE (button.textIsCut()) << button.shownText() << " for " << button.getButtonText();
    }
    window.reset();
    editor.reset();
    QuilloLocalisation::installForLanguage ("en");
    QuilloLocalisation::activeUiLanguage() = "en";
}

// The Chord Fit button that opens the recent references reads its whole label in every
// language at the comfortable size and the default, as it does in English.
TEST_F (ReadableTextsWindow, TheRecentReferencesButtonReadsItsWholeLabelInEveryLanguage)
{
    QuilloLocalisation::setBuiltInTables (&QuilloBinaryData::getNamedResource);
    // A reference chosen in an earlier session.
    settings.setValue ("browseChordFitRecentRefs", juce::Array<juce::var> { juce::var (paths[0]) });
    // Eleven languages at two sizes open 22 windows. English is included as the yardstick; there
    // the translated text is the same as the source text.
    for (const juce::String language : { "en", "de", "es", "fr", "it", "nl", "pl", "pt", "ja", "ru", "uk" })
        for (const auto size : { juce::Point<int> { 880, 620 }, juce::Point<int> { 1400, 860 } })
        {
            SCOPED_TRACE (language + " at " + size.toString());
            settings.setValue ("uiLanguage", language);
            reopenAt (size.x, size.y);
            openTool (4);
            auto* panel = editor->getToolDrawer().chordFit();
            ASSERT_NE (panel, nullptr);
            auto& toggle = panel->getRecentToggle();
            // A width above 0 shows that the button has been laid out; before that the drawn text
            // would say nothing about its room.
            ASSERT_TRUE (pumpMessagesUntil ([&] { return toggle.isShowing() && toggle.getWidth() > 0; }, failureDeadline));
            // The mark at the end is added after the translation, so the tables hold the words
            // alone.
            EXPECT_EQ (toggle.getButtonText(), juce::translate ("Recent reference files") + " v");
            // The drawn text equals the full one only if nothing was shortened, the mark included.
            EXPECT_EQ (toggle.shownText(), toggle.getButtonText()) << "in " << toggle.getWidth() << " px";
        }
    window.reset();
    editor.reset();
    QuilloLocalisation::installForLanguage ("en");
    QuilloLocalisation::activeUiLanguage() = "en";
}

// The drawer's tabs read in the language chosen in the settings, as the tabs draw them;
// the grid keeps its own name. The tools' panels keep the English names they are found by.
// The grid's Chord Fit and Key Shift buttons, which carry two of the names, read whole and
// show at the sizes they show in English.
TEST_F (ReadableTextsWindow, TheDrawersTabsReadInTheChosenLanguage)
{
    struct Case
    {
        const char* language;
        std::vector<const char*> names; // by tool id
    };
    // What each tab reads, by tool id: the grid keeps its own name; a table keeps a loanword
    // its language uses for the thing (Groove, Hooks).
    const Case cases[] = {
        { "en", { "MidiStack", "Variations", "Split", "Key Shift", "Chord Fit", "DrumMap", "Groove", "Analysis", "Hooks", "Rhythm Transform" } },
        { "de", { "MidiStack", "Variationen", "Aufteilen", "Tonartwechsel", "Akkorde", "Drum-Zuordnung", "Groove", "Analyse", "Hooks", "Rhythmuswechsel" } },
        { "es", { "MidiStack", "Variaciones", "Divisi\u00f3n", "Cambio de tono", "Acordes", "Mapa de bater\u00eda", "Groove", "An\u00e1lisis", "Hooks", "Cambio de ritmo" } },
        { "fr", { "MidiStack", "Variations", "D\u00e9coupe", "Tonalit\u00e9", "Accords", "Carte batterie", "Groove", "Analyse", "Hooks", "Nouveau rythme" } },
        { "it", { "MidiStack", "Variazioni", "Divisione", "Cambio tonalit\u00e0", "Accordi", "Mappa batteria", "Groove", "Analisi", "Hooks", "Cambio ritmo" } },
        { "nl", { "MidiStack", "Variaties", "Splitsen", "Toonsoort", "Akkoorden", "Drumtoewijzing", "Groove", "Analyse", "Hooks", "Ritmewissel" } },
        { "pl", { "MidiStack", "Wariacje", "Podzia\u0142", "Zmiana tonacji", "Akordy", "Mapa perkusji", "Groove", "Analiza", "Hooks", "Zmiana rytmu" } },
        { "pt", { "MidiStack", "Varia\u00e7\u00f5es", "Divis\u00e3o", "Troca de tom", "Acordes", "Mapa de bateria", "Groove", "An\u00e1lise", "Hooks", "Troca de ritmo" } },
        { "ja", { "MidiStack", "\u30d0\u30ea\u30a8\u30fc\u30b7\u30e7\u30f3", "\u5206\u5272", "\u30ad\u30fc\u5909\u66f4", "\u30b3\u30fc\u30c9\u9069\u5408", "\u30c9\u30e9\u30e0\u30de\u30c3\u30d7", "\u30b0\u30eb\u30fc\u30f4", "\u89e3\u6790", "\u30d5\u30c3\u30af", "\u30ea\u30ba\u30e0\u5909\u63db" } },
        { "ru", { "MidiStack", "\u0412\u0430\u0440\u0438\u0430\u0446\u0438\u0438", "\u0420\u0430\u0437\u0434\u0435\u043b\u0435\u043d\u0438\u0435", "\u0422\u043e\u043d\u0430\u043b\u044c\u043d\u043e\u0441\u0442\u044c", "\u0410\u043a\u043a\u043e\u0440\u0434\u044b", "\u041a\u0430\u0440\u0442\u0430 \u0443\u0434\u0430\u0440\u043d\u044b\u0445", "\u0413\u0440\u0443\u0432", "\u0410\u043d\u0430\u043b\u0438\u0437", "\u0425\u0443\u043a\u0438", "\u0421\u043c\u0435\u043d\u0430 \u0440\u0438\u0442\u043c\u0430" } },
        { "uk", { "MidiStack", "\u0412\u0430\u0440\u0456\u0430\u0446\u0456\u0457", "\u041f\u043e\u0434\u0456\u043b", "\u0422\u043e\u043d\u0430\u043b\u044c\u043d\u0456\u0441\u0442\u044c", "\u0410\u043a\u043e\u0440\u0434\u0438", "\u041a\u0430\u0440\u0442\u0430 \u0443\u0434\u0430\u0440\u043d\u0438\u0445", "\u0413\u0440\u0443\u0432", "\u0410\u043d\u0430\u043b\u0456\u0437", "\u0425\u0443\u043a\u0438", "\u0417\u043c\u0456\u043d\u0430 \u0440\u0438\u0442\u043c\u0443" } },
    };
    // A function rather than a stored font, so the face is asked for again under each language; it
    // can differ, as it does for Japanese.
    const auto bold = [] { return quillo::ui::uiFont (13.0f, juce::Font::bold); };
    // Filled in during the English round and compared with in the later ones. English therefore
    // has to stay the first entry of the table; a language placed before it would be measured
    // against 0 and an empty map.
    float widestEnglish = 0.0f;
    std::map<int, bool> keyShiftInEnglish; // by window width
    QuilloLocalisation::setBuiltInTables (&QuilloBinaryData::getNamedResource);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.language);
        const bool english = juce::String (c.language) == "en";
        settings.setValue ("uiLanguage", c.language);
        for (const auto size : { juce::Point<int> { 880, 620 }, juce::Point<int> { 1400, 860 } })
        {
            SCOPED_TRACE (size.toString());
            reopenAt (size.x, size.y);
            TestWindow::pump();
            auto* grid = editor->getToolDrawer().getMidiStackGrid();
            ASSERT_NE (grid, nullptr);
            // The grid's buttons can be judged only while the grid is on screen.
            ASSERT_TRUE (grid->isShowing()) << "the drawer opens on the grid";
            auto& chordFit = grid->getChordFitButton();
            // The button may be hidden at a size that has no room for it, and then there is no
            // label to measure.
            if (chordFit.isShowing())
            {
                // Beside its icon, a button high.
                const auto label = grid->getChordFitLaf()->labelFunction();
                // The label gets the width less a square for the icon, as wide as the button is
                // high, and 8 px of padding: a button of 100 by 24 leaves 68 px.
                EXPECT_LE (std::ceil (quillo::ui::uiFont (10.5f, juce::Font::bold).getStringWidthFloat (label)),
                           chordFit.getWidth() - 8 - chordFit.getHeight())
                    << label << " in " << chordFit.getWidth();
            }
            // Remembers for each width whether the button shows in English. Another language has
            // to give the same answer, so a longer label may neither hide the button nor bring it
            // up.
            if (english)
                keyShiftInEnglish[size.x] = grid->getKeyShiftButton().isShowing();
            else
                EXPECT_EQ (grid->getKeyShiftButton().isShowing(), keyShiftInEnglish[size.x]) << grid->keyShiftButtonLabel();
        }

        // The tabs carry their names at this size.
        auto& strip = editor->getToolDrawer().getTabs();
        // From here on the window has the last size of the loop above, 1400 by 860, so the tabs
        // are judged at that size only.
        ASSERT_EQ (strip.layout(), quillo::ui::DrawerTabStrip::Layout::twoRows);
        ASSERT_TRUE (strip.namesFitTabs());
        // No name wider than the widest English one, so the tabs carry names at every size
        // they do in English.
        for (int tool = 0; tool < 10; ++tool)
        {
            // Measured in bold, the weight of the active tab, since any tab can become the active
            // one.
            const auto width = bold().getStringWidthFloat (quillo::ui::ToolText::name (tool));
            if (english)
                widestEnglish = juce::jmax (widestEnglish, width);
            else
                EXPECT_LE (width, widestEnglish) << quillo::ui::ToolText::name (tool);
        }
        // One picture serves all ten tabs, so they are compared in the same state.
        const auto shot = window->snapshot();
        const auto order = strip.order();
        for (int slot = 0; slot < 10; ++slot)
        {
            // The strip's order leads from the slot to the tool id, and the table's names are
            // listed by that id. Using the slot directly would compare a tab with another tool's
            // name once the order differs from the ids.
            const int tool = order[(size_t) slot];
            const auto shown = juce::String (juce::CharPointer_UTF8 (c.names[(size_t) tool]));
            // The panel's name stays English in each language, so it serves both as the rival text
            // and as the key for finding the panel.
            const auto englishName = quillo::ui::ToolText::panelName (tool);
            SCOPED_TRACE (englishName);
            const auto likeness = tabNameLikeness (shot, slot, shown);
            EXPECT_GT (likeness, 0.8) << shown << " is drawn on the tab";
            // Where a language keeps the English word, as German does with "Groove", there are no
            // two texts to tell apart.
            if (shown != englishName)
            {
                // A high likeness alone could come from two names of similar shape, so the
                // translated name has to win clearly: at 0.95 the English one must stay below
                // 0.75.
                EXPECT_GT (likeness, tabNameLikeness (shot, slot, englishName) + 0.2) << "the tab reads " << shown << ", not " << englishName;
            }
            EXPECT_NE (editor->findArea (englishName), nullptr) << "the panel is found by its English name";
        }
    }
    // The last language of the table is still installed at this point; the window closes first and
    // English is put back for the tests that follow.
    window.reset();
    editor.reset();
    QuilloLocalisation::installForLanguage ("en");
    QuilloLocalisation::activeUiLanguage() = "en";
}
