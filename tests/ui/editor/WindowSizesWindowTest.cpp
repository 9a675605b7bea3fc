// The window at the sizes a person gives it: a first window opens at a size where every
// area has room, fitted to the screen, and from the smallest comfortable size up to a
// full-HD screen, at 100 % and 125 %, no drawer tab, button, column title, grid cell,
// table cell, tool panel text or settings row shows a cut text and no control lies
// outside the window; the cards over the window are fitted again as it is resized.
#include "core/stack/MidiStackModel.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/NativeWindowInput.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "ui/analysis/AnalysisPanel.h"
#include "ui/browse/BrowseTabStrip.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCells.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/midistack/GridCellPainter.h"
#include "ui/midistack/GridRowHeaderPainter.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/shell/frame/UiScale.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/fileops/FileTypeOverlay.h"
#include "ui/fileops/FolderExportOverlay.h"
#include "ui/help/HelpOverlay.h"
#include "ui/rename/BatchRenameDialog.h"
#include "ui/settings/SettingsGeneralTab.h"
#include "ui/settings/SettingsOverlay.h"
#include "ui/session/CardCommands.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/FileTransferCommands.h"
#include "ui/shell/drawer/AutoSplitActions.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "core/genres/GenreManager.h"
#include "master/transforms/SplitParts.h"
#include "ui/smartcollections/SmartCollectionEditorModal.h"
#include "ui/settings/SettingsTabBase.h"
#include "ui/split/AutoSplitOverlay.h"
#include "ui/split/SplitLooks.h"
#include "ui/split/SplitChannelCard.h"
#include "ui/split/SplitPanel.h"
#include "ui/rhythm/RhythmRow.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/TextWrap.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloLookAndFeel.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/toolkit/ToolText.h"
#include "ui/variations/VariationCard.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/window/FileEditCards.h"
#include "ui/shell/window/SettingsHost.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/shell/sidebar/CollectionEditing.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/CollectionsListModel.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/SectionHeader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using quillo::ui::OverlayTag;
using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class WindowSizesWindow : public EditorWindowTest
{
protected:
    // Keys and genres as long as a library holds them, in files the table lists.
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        folderId = addMidiFolder ({ "Lead C# minor.mid", "Pad F# min.mid", "Bass E.mid" });
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const char* const facts[][2] = { { "C# minor", "Country/Folk" }, { "F# min (A maj)", "Folk Lieder Archive" }, { "E major", "Soundtrack" } };
        for (size_t i = 0; i < ids.size(); ++i)
        {
            LibraryStatement update (db.connection(), "UPDATE midi_files SET key = ?1, genre = ?2 WHERE id = ?3");
            update.bind (1, facts[i][0]);
            update.bind (2, facts[i][1]);
            update.bind (3, (juce::int64) ids[i]);
            ASSERT_TRUE (update.stepDone());
        }
    }

    // A label's text as the framework draws it, whole: every word of the text drawn in the
    // label's text area on the lines that area holds, none broken over two lines.
    static bool labelShowsWhole (juce::Label& label)
    {
        const auto text = label.getText();
        if (text.isEmpty() || label.isBeingEdited())
            return true;
        const auto font = label.getLookAndFeel().getLabelFont (label);
        const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat();
        const int lines = juce::jmax (1, (int) (area.getHeight() / font.getHeight()));
        juce::GlyphArrangement arrangement;
        arrangement.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(), label.getJustificationType(),
                                   lines, label.getMinimumHorizontalScale());
        // Words as drawn: a line ends a word, so a word broken over two lines reads as two.
        juce::StringArray words;
        juce::String word;
        float baseline = 0.0f;
        for (int i = 0; i < arrangement.getNumGlyphs(); ++i)
        {
            const auto& glyph = arrangement.getGlyph (i);
            if (glyph.isWhitespace() || (i > 0 && glyph.getBaselineY() != baseline))
            {
                words.add (word);
                word.clear();
            }
            baseline = glyph.getBaselineY();
            if (! glyph.isWhitespace())
                word += juce::String::charToString (glyph.getCharacter());
        }
        words.add (word);
        words.removeEmptyStrings();
        juce::StringArray expected;
        expected.addTokens (text, " \t\n", "");
        expected.removeEmptyStrings();
        // Japanese breaks between any two characters.
        bool breaksAnywhere = false;
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            breaksAnywhere = breaksAnywhere || *p >= 0x2e80;
        return breaksAnywhere ? words.joinIntoString ("") == expected.joinIntoString ("") : words == expected;
    }

    // The pixels of a component that differ from its background (the colour at its left edge).
    static int inkIn (juce::Component& c)
    {
        const auto shot = c.getTopLevelComponent()->createComponentSnapshot (c.getTopLevelComponent()->getLocalArea (&c, c.getLocalBounds()), true, 1.0f);
        int ink = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
        {
            const auto background = shot.getPixelAt (0, y);
            for (int x = 0; x < shot.getWidth(); ++x)
                ink += std::abs (shot.getPixelAt (x, y).getBrightness() - background.getBrightness()) > 0.05f ? 1 : 0;
        }
        return ink;
    }

    // Two texts of a panel drawn on one line run into each other.
    void addTouchingLabels (juce::Component& panel, juce::StringArray& found) const
    {
        std::vector<std::pair<juce::Label*, juce::Rectangle<float>>> drawn;
        for (auto* label : childrenOf<juce::Label> (panel))
        {
            if (! shownOutsideViewports (*label) || label->getText().isEmpty() || label->isBeingEdited())
                continue;
            const auto font = label->getLookAndFeel().getLabelFont (*label);
            const auto area = label->getBorderSize().subtractedFrom (label->getLocalBounds()).toFloat();
            juce::GlyphArrangement arrangement;
            arrangement.addFittedText (font, label->getText(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), label->getJustificationType(),
                                       juce::jmax (1, (int) (area.getHeight() / font.getHeight())), label->getMinimumHorizontalScale());
            const auto ink = arrangement.getBoundingBox (0, -1, true);
            if (! ink.isEmpty())
                drawn.emplace_back (label, panel.getLocalArea (label, ink));
        }
        for (size_t i = 0; i < drawn.size(); ++i)
            for (size_t j = i + 1; j < drawn.size(); ++j)
                if (drawn[i].second.expanded (2.0f, 0.0f).intersects (drawn[j].second) && drawn[i].second.getVerticalRange().intersects (drawn[j].second.getVerticalRange()))
                    found.add ("touching texts: \"" + drawn[i].first->getText() + "\" and \"" + drawn[j].first->getText() + "\" in "
                               + drawn[i].first->getBounds().toString());
    }

    // The Key and Genre cells of the listed rows, the texts of the drawer's tool panels.
    void addCutCellsAndPanelTexts (juce::StringArray& found) const
    {
        namespace Cells = quillo::ui::FileTableCells;
        auto& table = editor->getBrowse().getFileTable();
        auto* model = editor->getBrowse().getLiveModel();
        if (table.isShowing() && model != nullptr)
            for (const int id : { (int) Cells::key, (int) Cells::genre })
            {
                const int width = juce::jmax (table.getHeader().getColumnWidth (id) - 12, 0);
                const auto font = Cells::cellFont (id);
                for (int row = 0; row < model->getNumRows(); ++row)
                    if (const auto* r = model->rows().rowAt (row))
                    {
                        const auto text = Cells::cellText (*r, id, false, nullptr);
                        const auto lines = Cells::shownCellLines (id, text, width, table.getRowHeight());
                        for (const auto& line : lines)
                            if (font.getStringWidthFloat (line) > (float) width || (float) lines.size() * std::ceil (font.getHeight()) > (float) table.getRowHeight())
                                found.add ("cut table cell: \"" + text + "\" shows \"" + lines.joinIntoString ("|") + "\" in " + juce::String (width) + " px");
                    }
            }

        for (int tool = 1; tool < 10; ++tool)
        {
            auto* panel = editor->getToolDrawer().panelFor (tool);
            if (panel == nullptr || ! panel->isShowing())
                continue;
            for (auto* label : childrenOf<juce::Label> (*panel))
                if (shownOutsideViewports (*label) && label->getWidth() > 0 && ! labelShowsWhole (*label))
                    found.add ("cut label: \"" + label->getText() + "\" in " + label->getBounds().toString());
            addTouchingLabels (*panel, found);
            for (auto* header : childrenOf<QuilloRhythmTransformPanel::ListHeader> (*panel))
                if (header->isShowing())
                    for (const auto& caption : header->captions())
                        if (! quillo::ui::captionShowsWhole (caption, header->captionFont(), header->captionSqueeze))
                            found.add ("cut column caption: \"" + caption.text + "\" in " + juce::String (caption.area.getWidth()) + " px");
            for (auto* content : childrenOf<SplitResultsContent> (*panel))
                if (content->isShowing())
                    for (const auto& caption : content->captions())
                        if (! quillo::ui::captionShowsWhole (caption, content->captionFont(), content->captionSqueeze))
                            found.add ("cut column caption: \"" + caption.text + "\" in " + juce::String (caption.area.getWidth()) + " px");
        }
        if (auto* chordFit = editor->getToolDrawer().chordFit(); chordFit != nullptr && chordFit->isShowing())
            for (int i = 0; i < 3; ++i)
            {
                const auto texts = chordFit->modeCardTexts (i);
                const auto layout = QuilloBrowseEditor::ChordFitPanel::modeCardLayout (chordFit->modeCardArea (i), texts[0], true);
                const auto bold = quillo::ui::uiFont (11.0f, juce::Font::bold);
                if (! layout.title.isEmpty() && bold.getStringWidthFloat (texts[0]) * 0.7f > (float) layout.title.getWidth())
                    found.add ("cut mode card: \"" + texts[0] + "\" in " + juce::String (layout.title.getWidth()) + " px");
                if (layout.title.isEmpty() && layout.icon.isEmpty())
                    found.add ("empty mode card: \"" + texts[0] + "\"");
            }
    }

    // Every row of the settings pages shows its description whole.
    juce::StringArray cutSettingsRows()
    {
        juce::StringArray found;
        editor->getSettingsHost().showSettings();
        if (! pumpMessagesUntil ([&] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings) != nullptr && editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings)->isShowing(); }, 5000ms))
            return { "settings did not open" };
        auto& body = editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings)->getBody();
        for (int page = 0; page < quillo::ui::kSettingsTabCount; ++page)
        {
            body.showTab (page);
            if (body.getCurrentPage() != page)
                continue;
            auto* shown = body.getViewport().getViewedComponent();
            if (shown == nullptr)
                continue;
            for (auto* row : childrenOf<quillo::ui::SettingRow> (*shown))
            {
                if (! row->isVisible() || row->getHeight() <= 0 || row->description.isEmpty())
                    continue;
                // Wider than its line, the description shows on the lines below as well.
                const int room = row->getWidth() - 8 - (row->control != nullptr ? row->control->getWidth() + 12 : 0);
                const auto font = quillo::ui::uiFont (14.0f);
                const auto lines = quillo::ui::wrapWhole (row->description, font, room, 100);
                if (font.getStringWidthFloat (row->description) <= (float) room)
                    continue;
                const auto shot = row->createComponentSnapshot (row->getLocalBounds(), true, 1.0f);
                const int lineHeight = (int) std::ceil (font.getHeight());
                for (int line = 1; line < juce::jmax (2, lines.size()); ++line)
                {
                    int ink = 0;
                    for (int y = 30 + line * lineHeight + 2; y < 30 + (line + 1) * lineHeight - 2 && y < row->getHeight() - 1; ++y)
                        for (int x = 4; x < 4 + room; ++x)
                            ink += shot.getPixelAt (x, y).getAlpha() > 0x40 ? 1 : 0;
                    if (ink < 10)
                        found.add ("cut settings row: \"" + row->description + "\" shows no line " + juce::String (line + 1) + " in "
                                   + row->getBounds().toString());
                }
            }
        }
        return found;
    }

    // What a person sees cut with a card open, one line each: the window's faults, and the
    // card's own buttons and labels, also those in its scrolling areas.
    juce::StringArray cardFaults (juce::Component& card) const
    {
        auto found = faults (true);
        for (auto* button : childrenOf<quillo::ui::StyledButton> (card))
        {
            // Those faults() reads already, and those with no room at all (hidden by their layout).
            if (! button->isShowing() || button->getWidth() <= 0 || (editor->isParentOf (button) && shownOutsideViewports (*button)))
                continue;
            const auto at = " in " + button->getBounds().toString();
            if (button->textIsCut())
                found.add ("cut button: \"" + button->getButtonText() + "\" shows \"" + button->shownText() + "\"" + at);
            else if (button->shownText() != button->getButtonText())
                found.add ("short form of a button: \"" + button->getButtonText() + "\" shows \"" + button->shownText() + "\"" + at);
        }
        for (auto* label : childrenOf<juce::Label> (card))
            if (label->isShowing() && label->getWidth() > 0 && ! labelShowsWhole (*label))
                found.add ("cut label: \"" + label->getText() + "\" in " + label->getBounds().toString());
        // The settings rows' titles, on one line beside their controls.
        for (auto* row : childrenOf<quillo::ui::SettingRow> (card))
            if (row->isShowing() && row->getWidth() > 0
                && std::ceil (quillo::ui::uiFont (16.0f).getStringWidthFloat (row->title)) > (float) row->descriptionWidth (row->getWidth()))
                found.add ("cut settings row title: \"" + row->title + "\" in " + row->getBounds().toString());
        // The texts cards draw themselves on one line, each in the width paint gives it.
        const auto drawn = [&] (const char* what, const std::vector<quillo::ui::OneLineText>& texts)
        {
            for (const auto& text : texts)
                if (! text.showsWhole())
                    found.add (juce::String ("cut ") + what + ": \"" + text.text + "\" ("
                               + juce::String ((int) std::ceil (text.font.getStringWidthFloat (text.text))) + " px) in " + juce::String (text.width) + " px");
        };
        if (auto* rename = dynamic_cast<quillo::ui::BatchRenameDialog*> (&card))
        {
            const auto texts = rename->drawnTexts();
            auto pane = texts.legend;
            if (texts.hint)
                pane.insert (pane.begin(), *texts.hint);
            drawn ("preview pane text", pane);
            drawn ("batch rename text", { texts.title, texts.folder, texts.heading, texts.select, texts.summary, texts.detail });
            if (texts.remarks)
                drawn ("batch rename text", { *texts.remarks });
        }
        if (auto* split = dynamic_cast<AutoSplitOverlay*> (&card))
        {
            const auto texts = split->drawnTexts();
            drawn ("auto split card text", { texts.title, texts.footer });
        }
        if (auto* help = dynamic_cast<quillo::ui::HelpOverlay*> (&card))
        {
            auto lines = help->libraryLines();
            for (const auto& line : help->routingCardLines())
                lines.push_back (line);
            for (const auto& region : help->regions())
                for (const auto& line : help->regionLines (region))
                    lines.push_back (line);
            for (const auto& line : lines)
                drawn ("help callout", { line.text });
        }
        if (auto* export_ = dynamic_cast<quillo::ui::FolderExportOverlay*> (&card))
            for (const auto& line : export_->oneLineTexts())
                drawn ("folder export text", { line.text });
        // The texts the file-type card draws itself.
        if (auto* types = dynamic_cast<quillo::ui::FileTypeOverlay*> (&card))
        {
            using Card = quillo::ui::FileTypeOverlay;
            if (std::ceil (quillo::ui::uiFont (13.0f, juce::Font::bold).getStringWidthFloat (types->title())) > (float) Card::titleWidth)
                found.add ("cut card title: \"" + types->title() + "\" in " + juce::String (Card::titleWidth) + " px");
            for (const auto& row : types->rows)
                if (std::ceil (quillo::ui::uiFont (13.0f).getStringWidthFloat (row.label)) > (float) Card::typeNameWidth)
                    found.add ("cut type name: \"" + row.label + "\" in row " + juce::String (&row - types->rows.data()));
        }
        return found;
    }

    // Shown, and not inside a scrolling area (whose rows may lie beyond its edge).
    static bool shownOutsideViewports (juce::Component& c)
    {
        if (! c.isShowing())
            return false;
        for (auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
            if (dynamic_cast<juce::Viewport*> (p) != nullptr)
                return false;
        return true;
    }

    // What a person sees wrong at the window's present size, one line each. Beside the
    // English window, the window's other texts count too, and a button that shows its
    // short form where the English one shows its whole label.
    juce::StringArray faults (bool besideEnglish = false) const
    {
        juce::StringArray found;
        const auto window = editor->getLocalBounds();
        for (auto* button : childrenOf<juce::Button> (*editor))
        {
            if (! shownOutsideViewports (*button) || button->getWidth() <= 0 || button->getHeight() <= 0)
                continue;
            const auto area = editor->getLocalArea (button, button->getLocalBounds());
            if (! window.contains (area))
                found.add ("outside the window: " + button->getName() + " \"" + button->getButtonText() + "\" at " + area.toString());
            if (auto* styled = dynamic_cast<quillo::ui::StyledButton*> (button))
            {
                if (styled->textIsCut())
                    found.add ("cut button: \"" + styled->getButtonText() + "\" shows \"" + styled->shownText() + "\"");
                else if (besideEnglish && styled->shownText() != styled->getButtonText())
                    found.add ("short form of a button: \"" + styled->getButtonText() + "\" shows \"" + styled->shownText() + "\" in " + area.toString());
            }
        }

        // Drawer tabs: clear of the toggles over the strip, each name whole in its tab or no names at all.
        auto& strip = editor->getToolDrawer().getTabs();
        for (auto* button : childrenOf<juce::Button> (*editor))
            if (button->isShowing() && (button->getName() == "Tool header collapse" || button->getName() == "Tools collapse"))
                for (int slot = 0; slot < 10; ++slot)
                {
                    const auto tab = editor->getLocalArea (&strip, strip.tabBounds (slot));
                    if (! tab.isEmpty() && tab.intersects (editor->getLocalArea (button, button->getLocalBounds())))
                        found.add (button->getName() + " covers drawer tab " + juce::String (slot));
                }
        if (strip.isShowing() && strip.layout() == QuilloBrowseEditor::DrawerTabStrip::Layout::twoRows && strip.namesFitTabs())
        {
            const auto order = strip.order();
            const auto font = quillo::ui::uiFont (13.0f, juce::Font::bold);
            for (int slot = 0; slot < 10; ++slot)
            {
                const auto name = quillo::ui::ToolText::name (order[(size_t) slot]);
                if (font.getStringWidthFloat (name) > (float) (strip.tabBounds (slot).getWidth() - 8))
                    found.add ("cut drawer tab: " + name);
            }
        }
        addCutColumnTitles (found);
        addCutGridCellNames (found);
        if (besideEnglish)
        {
            addCutBrowseTabsHeaderAndNotes (found);
            addCutGridCellTexts (found);
            addCutVariationCaptions (found);
        }
        addCutCellsAndPanelTexts (found);
        return found;
    }

    // The browse tabs' titles, the header's status line and the inspector's empty-note hint.
    void addCutBrowseTabsHeaderAndNotes (juce::StringArray& found) const
    {
        auto& tabs = editor->getBrowse().getBrowseTabStrip();
        if (tabs.isShowing() && tabs.getTabCount)
            for (int i = 0; i < tabs.getTabCount(); ++i)
            {
                const auto face = tabs.tabFace (i);
                const auto title = tabs.getTitle (i);
                const bool active = tabs.getActiveIndex && i == tabs.getActiveIndex();
                if (! face.title.isEmpty()
                    && std::ceil (quillo::ui::uiFont (11.0f, active ? juce::Font::bold : juce::Font::plain).getStringWidthFloat (title)) > (float) face.title.getWidth())
                    found.add ("cut browse tab: \"" + title + "\" in tab " + juce::String (i));
            }
        // The status line as drawn: a label with no room draws nothing, which hides it rather than cuts it.
        auto& status = editor->getHeader().getOutputBar().statusLabel;
        if (status.isShowing() && status.getWidth() > 0 && ! labelShowsWhole (status) && inkIn (status))
            found.add ("cut header status: \"" + status.getText() + "\" shows " + juce::String (inkIn (status)) + " px of ink in the header");
        auto& notes = editor->getInspectorArea().getInspector().getNotesEditor();
        if (notes.isShowing() && notes.isEmpty())
        {
            const auto hint = notes.getTextToShowWhenEmpty();
            const int room = notes.getWidth() - notes.getBorder().getLeftAndRight() - notes.getLeftIndent();
            if (hint.isNotEmpty() && std::ceil (notes.getFont().getStringWidthFloat (hint)) > (float) room)
                found.add ("cut note hint: \"" + hint + "\" in the inspector");
        }
    }

    // The captions over the Variations list.
    void addCutVariationCaptions (juce::StringArray& found) const
    {
        for (int tool = 1; tool < 10; ++tool)
            if (auto* panel = editor->getToolDrawer().panelFor (tool); panel != nullptr && panel->isShowing())
                for (auto* content : childrenOf<VariationResultsContent> (*panel))
                    if (content->isShowing())
                        for (const auto& caption : content->captions())
                            if (! quillo::ui::captionShowsWhole (caption, content->captionFont(), content->captionSqueeze))
                                found.add ("cut column caption: \"" + caption.text + "\" in " + juce::String (caption.area.getWidth()) + " px");
    }

    // The grid's "+Var" tiles and a loaded cell's length and key.
    void addCutGridCellTexts (juce::StringArray& found) const
    {
        auto* grid = editor->getToolDrawer().getMidiStackGrid();
        if (grid == nullptr || ! grid->isShowing())
            return;
        const auto tileFont = quillo::ui::uiFont (10.0f, juce::Font::bold);
        for (int row = 0; row < 4; ++row)
        {
            const auto tile = grid->getRowVariationsTileBounds (row);
            if (tile.getWidth() >= 1 && std::ceil (tileFont.getStringWidthFloat (TRANS ("+Var"))) > (float) tile.getWidth())
                found.add ("cut +Var tile: \"" + TRANS ("+Var") + "\" in row " + juce::String (row));
        }
        // The long file's length and key along its cell's bottom, where the painter puts them.
        GridCellPainter::Inputs in;
        in.row = 0;
        in.column = 1;
        in.cell = grid->getSnapshot().cells[0][1];
        if (in.cell.state == 0)
            return;
        const auto area = grid->geometry().cell (0, 1);
        const auto texts = GridCellPainter::bottomTexts (area, in);
        // Each may narrow as far as the painter lets it before it is cut.
        const auto fits = [] (const juce::String& text, const juce::Font& font, juce::Rectangle<int> at)
        { return text.isEmpty() || font.getStringWidthFloat (text) * GridCellPainter::BottomTexts::squeeze < (float) at.getWidth(); };
        const auto cell = " in a cell of " + juce::String (area.getWidth()) + " x " + juce::String (area.getHeight());
        if (! fits (texts.length, texts.lengthFont, texts.lengthArea))
            found.add ("cut grid cell length: \"" + texts.length + "\"" + cell);
        if (! fits (texts.key, texts.keyFont, texts.keyArea))
            found.add ("cut grid cell key: \"" + texts.key + "\"" + cell);
    }

    // Every shown column of the file table reads its whole title beside its funnel and sort arrow.
    void addCutColumnTitles (juce::StringArray& found) const
    {
        auto& table = editor->getBrowse().getFileTable();
        if (! table.isShowing())
            return;
        using LookAndFeel = quillo::ui::QuilloLookAndFeel;
        auto& header = table.getHeader();
        for (int i = 0; i < header.getNumColumns (true); ++i)
        {
            const int id = header.getColumnIdOfIndex (i, true);
            const auto title = header.getColumnName (id);
            const bool sorted = header.getSortColumnId() == id;
            const int room = header.getColumnWidth (id) - LookAndFeel::titleMargins (LookAndFeel::showsFilterFunnel (id), sorted);
            if (! LookAndFeel::titleShowsWhole (title, room))
                found.add ("cut column title: \"" + title + "\" in " + juce::String (header.getColumnWidth (id)) + " px");
        }
    }

    // An empty grid cell that shows text shows its row's whole name; the set title shows at
    // least its first word, or nothing.
    void addCutGridCellNames (juce::StringArray& found) const
    {
        auto* grid = editor->getToolDrawer().getMidiStackGrid();
        if (grid == nullptr || ! grid->isShowing())
            return;
        const auto title = grid->shownSetTitle();
        const auto titleFont = quillo::ui::uiFont (13.0f, juce::Font::bold);
        if (titleFont.getStringWidthFloat (title.text) > (float) title.area.getWidth()
            || (title.text.isNotEmpty() && ! title.text.startsWith (MidiStackGridComponent::shownSetName (processor->getMidiStackSetName()).upToFirstOccurrenceOf (" ", false, false))))
            found.add ("cut set title: \"" + title.text + "\" in " + juce::String (title.area.getWidth()) + " px");
        const auto shot = grid->createComponentSnapshot (grid->getLocalBounds(), true, 1.0f);
        const auto font = quillo::ui::uiFont (12.0f);
        const auto geometry = grid->geometry();
        for (int row = 0; row < 4; ++row)
        {
            const auto cell = geometry.cell (row, 0);
            if (cell.getWidth() < 8 || cell.getHeight() < 8)
                continue;
            const auto background = shot.getPixelAt (cell.getX() + 3, cell.getCentreY());
            int text = 0;
            for (int y = cell.getCentreY() - 5; y <= cell.getCentreY() + 5; ++y)
                for (int x = cell.getX() + 3; x < cell.getRight() - 3; ++x)
                    text += std::abs (shot.getPixelAt (x, y).getBrightness() - background.getBrightness()) > 0.05f ? 1 : 0;
            const auto name = MidiStackModel::rowName (row);
            if (text > 0 && font.getStringWidthFloat (name) > (float) cell.getWidth() - 4.0f)
                found.add ("cut grid cell name: " + name + " in " + juce::String (cell.getWidth()) + " px");
        }
    }

    juce::int64 folderId = 0; // as a settings value holds it

    bool showAt (int w, int h, float scale)
    {
        editor->applyScale (scale);
        editor->setSize (w, h);
        return pumpMessagesUntil ([&] { return editor->getWidth() >= juce::jmin (w, 10000) && editor->getHeight() >= h; }, 5000ms);
    }
};
} // namespace

TEST_F (WindowSizesWindow, AFirstWindowOpensAtTheRoomyDefaultFittedToTheScreen)
{
    auto root = settings.loadObject();
    root.getDynamicObject()->removeProperty ("browseWindowW");
    root.getDynamicObject()->removeProperty ("browseWindowH");
    settings.writeObject (root);

    auto& e = openWindow();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto expected = quillo::ui::Ui::fittedDefaultSize (display->userArea, 1.0f);
    EXPECT_EQ (e.getWidth(), expected.x);
    EXPECT_EQ (e.getHeight(), expected.y);
    // On the test screen (1600 x 1000) the whole default fits.
    if (display->userArea.getWidth() >= 1600 && display->userArea.getHeight() >= 1000)
    {
        EXPECT_EQ (juce::Point<int> (e.getWidth(), e.getHeight()), juce::Point<int> (1400, 860));
    }
    EXPECT_TRUE (faults().isEmpty()) << faults().joinIntoString ("\n");

    // Small screens get what fits, never less than the smallest layout.
    EXPECT_EQ (quillo::ui::Ui::fittedDefaultSize ({ 0, 0, 1280, 800 }, 1.0f), juce::Point<int> (1232, 704));
    EXPECT_EQ (quillo::ui::Ui::fittedDefaultSize ({ 0, 0, 1280, 800 }, 1.25f), juce::Point<int> (985, 563));
    EXPECT_EQ (quillo::ui::Ui::fittedDefaultSize ({ 0, 0, 640, 480 }, 1.0f), juce::Point<int> (720, 460));
    EXPECT_EQ (quillo::ui::Ui::fittedDefaultSize ({ 0, 0, 2560, 1440 }, 2.0f), juce::Point<int> (1256, 672));
}

TEST_F (WindowSizesWindow, FromTheComfortableSizeToFullHdNothingIsCutOrOutside)
{
    openWindow();
    ASSERT_TRUE (settleList());
    const juce::Point<int> sizes[] = { { 880, 620 }, { 1024, 700 }, { 1280, 800 }, { 1400, 860 }, { 1600, 1000 }, { 1920, 1080 } };
    for (const float scale : { 1.0f, 1.25f })
        for (const auto size : sizes)
        {
            // At 125 % the window is never smaller than the comfortable layout.
            const int w = juce::jmax (size.x, quillo::ui::Ui::scaledCeil (quillo::ui::Ui::kComfortableLogicalW, scale));
            const int h = juce::jmax (size.y, quillo::ui::Ui::scaledCeil (quillo::ui::Ui::kComfortableLogicalH, scale));
            SCOPED_TRACE (juce::String (w) + " x " + juce::String (h) + " at " + juce::String (scale));
            ASSERT_TRUE (showAt (w, h, scale));
            // Sorted by name, then by a column that also shows a filter funnel.
            editor->getBrowse().getFileTable().getHeader().setSortColumnId (scale == 1.0f ? 2 : 5, true);
            // Every tool of the drawer in turn, as a person would click through them.
            auto& strip = editor->getToolDrawer().getTabs();
            for (int tool = 0; tool < 10; ++tool)
            {
                SCOPED_TRACE (quillo::ui::ToolText::name (tool));
                strip.onSelect (tool);
                const auto found = faults();
                EXPECT_TRUE (found.isEmpty()) << found.joinIntoString ("\n");
            }
            const auto rows = cutSettingsRows();
            EXPECT_TRUE (rows.isEmpty()) << rows.joinIntoString ("\n");
            editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings)->getBody().getCloseButton().triggerClick();
            ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings) == nullptr || ! editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings)->isShowing(); }, quillo::test::failureDeadline));
        }
}

// German runs about a third longer than English, Polish and Russian longer still in places,
// the Romance languages and Dutch about as long as German, and Japanese draws in its own
// font: in every language the window offers, at the comfortable size and the default, with
// a file chosen, no tool and no card a person opens over the window (each settings page,
// the restart notice after another language is chosen) shows a text cut where the English
// one is whole (a long file line may be cut in any language: the same place in the English
// window is cut too).
TEST_F (WindowSizesWindow, InLongerLanguagesAndJapaneseNothingIsCutAtTheComfortableSizeOrTheDefault)
{
    // A fault's kind and place, the same in every language.
    const auto place = [] (const juce::String& fault)
    { return fault.upToFirstOccurrenceOf (":", false, false) + fault.fromLastOccurrenceOf (" in ", true, false); };
    std::map<juce::String, juce::StringArray> cutInEnglish;
    // The tabs a person has open (All Files, Favorites and the folder's own tab), a Chord Fit
    // reference chosen before, and a long file in a grid cell.
    const auto tab = [] (const char* kind, juce::Array<juce::var> folderIds)
    {
        auto* t = new juce::DynamicObject();
        t->setProperty ("kind", kind);
        t->setProperty ("folderIds", folderIds);
        return juce::var (t);
    };
    settings.setValue ("browseChordFitRecentRefs", juce::Array<juce::var> { juce::var (paths[0]) });
    std::vector<TestNote> notes;
    for (int beat = 0; beat < 33 * 4; ++beat)
        notes.push_back ({ 60 + beat % 7, beat * 480, 400, 100 });
    const auto longFile = MidiFileBuilder().tempo (120).timeSignature (4, 4).notes (0, notes).writeTo (
        processor->getDatabaseFile().getParentDirectory().getChildFile ("long").getChildFile ("Long tune.mid"));
    // What the cards are opened over: the folder's files, a genre, parts a split proposes.
    const auto folder = juce::File (paths[0]).getParentDirectory();
    std::vector<quillo::ui::FileContextItem> items;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        quillo::ui::FileContextItem item;
        item.dbId = (juce::int64) ids[i];
        item.path = paths[(int) i];
        item.fileName = juce::File (item.path).getFileName();
        items.push_back (item);
    }
    const auto genre = processor->getGenreManager().getGenreNames()[0];
    ASSERT_TRUE (genre.isNotEmpty());
    quillo::master::AutoSplitProposal proposal;
    for (const auto* name : { "Drums", "Bass", "Lead" })
    {
        quillo::master::SplitPartDto part;
        part.name = name;
        part.file = folder.getChildFile (juce::String (name) + ".mid");
        proposal.parts.push_back (part);
        proposal.rows.push_back ((int) proposal.rows.size());
    }
    for (const auto* code : { "en", "de", "es", "fr", "it", "ja", "nl", "pl", "pt", "ru", "uk" })
    {
        SCOPED_TRACE (code);
        // Chosen as a person chooses it, each over the column layout the language before it
        // stored; the scope gives English back to the suites after.
        const UiLanguageScope language (code, true);
        settings.setValue ("uiLanguage", code);
        settings.setValue ("browseTabs", juce::Array<juce::var> { tab ("all", {}), tab ("favorites", {}), tab ("all", { folderId }) });
        settings.setValue ("activeBrowseTab", 0);
        openWindow();
        ASSERT_TRUE (settleList());
        ASSERT_EQ (processor->loadFileIntoGridCell (0, 1, longFile, -1, 120, "G maj", 0.0, 0.0), QuilloMasterProcessor::CellLoadResult::Loaded);
        editor->getToolDrawer().getTabs().onSelect (0);
        ASSERT_NE (editor->getToolDrawer().getMidiStackGrid(), nullptr);
        editor->getToolDrawer().getMidiStackGrid()->refresh();
        ASSERT_TRUE (pumpMessagesUntil ([&] { const auto& cell = editor->getToolDrawer().getMidiStackGrid()->getSnapshot().cells[0][1];
                                              return cell.state != 0 && (cell.snappedBars > 0 || cell.bars > 0); },
                                        quillo::test::failureDeadline));
        // A file chosen, so that the tools show their lists.
        auto& table = editor->getBrowse().getFileTable();
        const auto row = table.getRowPosition (0, true);
        window->click (editor->getLocalPoint (&table, juce::Point<int> (row.getX() + 250, row.getCentreY())));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return table.getSelectedRow() == 0; }, quillo::test::failureDeadline));
        // The faults at a place the English window shows whole.
        const auto besideEnglish = [&] (juce::Point<int> size, const juce::String& where, const juce::StringArray& shown)
        {
            SCOPED_TRACE (where);
            auto& english = cutInEnglish[juce::String (size.x) + " " + where];
            juce::StringArray found;
            for (const auto& fault : shown)
                if (juce::String (code) == "en")
                    english.add (place (fault));
                else if (! english.contains (place (fault)))
                    found.add (fault);
            EXPECT_TRUE (found.isEmpty()) << found.joinIntoString ("\n");
        };
        for (const auto size : { juce::Point<int> { 880, 620 }, juce::Point<int> { 1400, 860 } })
        {
            SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y));
            ASSERT_TRUE (showAt (size.x, size.y, 1.0f));
            editor->getBrowse().getFileTable().getHeader().setSortColumnId (5, true);
            auto& strip = editor->getToolDrawer().getTabs();
            for (int tool = 0; tool < 10; ++tool)
            {
                SCOPED_TRACE (tool);
                strip.onSelect (tool);
                besideEnglish (size, "tool " + juce::String (tool), faults (true));
            }
            // Every card a person opens over the window: with its control where the window
            // has one, else through what the context menu's item performs (a Split tool's
            // parts through what its send button calls).
            auto& sidebar = editor->getSidebar();
            auto& commands = editor->getWindowCommands();
            // The Collections header's "Genres" where it has room, else the pill in the list.
            const auto openGenreEditor = [&]
            {
                if (sidebar.getCollectionsHeader().buttonShown())
                    return window->click (centreOf (*sidebar.getCollectionsHeader().button));
                auto& list = sidebar.getCollectionsList();
                const auto row = list.getRowPosition (sidebar.getCollectionsModel().headerRowOf (quillo::ui::CollectionsListModel::Group::Genre), true);
                const auto pill = quillo::ui::CollectionsListModel::genresPillBounds (row.getWidth(), row.getHeight()) + row.getPosition();
                window->click (editor->getLocalPoint (&list, pill.getCentre()));
            };
            struct Card
            {
                const char* name;
                OverlayTag tag;
                std::function<void()> open;
            };
            const Card cards[] = {
                { "collection editor", OverlayTag::smartCollectionEditor, [&] { window->click (centreOf (sidebar.getCollectionAddButton())); } },
                { "genre editor", OverlayTag::genreEditor, [&] { openGenreEditor(); } },
                { "collection rename", OverlayTag::collectionRename, [&] { sidebar.getCollectionEditing().showCollectionRename ({}, genre, true); } },
                { "pin folder to genre", OverlayTag::pinFolderToGenre, [&] { sidebar.showPinFolderToGenreOverlay (folder, genre); } },
                { "folder export", OverlayTag::folderExport, [&] { commands.perform (quillo::ui::command::ExportFolderWithChanges { folder }); } },
                { "file type", OverlayTag::fileType, [&] { commands.perform (quillo::ui::command::OpenFileTypeCard { items }); } },
                { "batch rename", OverlayTag::batchRename, [&] { commands.perform (quillo::ui::command::OpenBatchRename { items }); } },
                { "auto split", OverlayTag::autoSplit, [&] { editor->getToolDrawer().getAutoSplit().showOverlay ({}, proposal, true); } },
                { "help", OverlayTag::help, [&] { window->click (centreOf (editor->getHeader().getHelpButton())); } },
            };
            auto& overlays = editor->getOverlays();
            for (const auto& card : cards)
            {
                SCOPED_TRACE (card.name);
                card.open();
                ASSERT_TRUE (pumpMessagesUntil ([&] { auto* c = overlays.getOverlayIfOpen (card.tag); return c != nullptr && c->isShowing(); }, quillo::test::failureDeadline));
                besideEnglish (size, card.name, cardFaults (*overlays.getOverlayIfOpen (card.tag)));
                overlays.closeOverlay (card.tag);
                ASSERT_TRUE (pumpMessagesUntil ([&] { return overlays.getOverlayIfOpen (card.tag) == nullptr; }, quillo::test::failureDeadline));
            }

            // The settings, opened with the header's button, each page; and the card that
            // asks for a restart once another language is chosen.
            using quillo::ui::SettingsOverlay;
            window->click (centreOf (editor->getHeader().getSettingsButton()));
            ASSERT_TRUE (pumpMessagesUntil ([&] { auto* c = overlays.getOverlayIfOpen<SettingsOverlay> (OverlayTag::settings); return c != nullptr && c->isShowing(); },
                                            quillo::test::failureDeadline));
            auto& settingsCard = *overlays.getOverlayIfOpen<SettingsOverlay> (OverlayTag::settings);
            for (int page = 0; page < quillo::ui::kSettingsTabCount; ++page)
            {
                settingsCard.getBody().showTab (page);
                if (settingsCard.getBody().getCurrentPage() == page)
                    besideEnglish (size, "settings page " + juce::String (page), cardFaults (settingsCard));
            }
            settingsCard.getBody().showTab (quillo::ui::kGeneralTabIndex);
            auto* general = dynamic_cast<quillo::ui::SettingsGeneralTab*> (settingsCard.getBody().getPage (quillo::ui::kGeneralTabIndex));
            ASSERT_NE (general, nullptr);
            int other = 0;
            while (general->getLanguageButton (other).selected)
                ++other;
            window->click (centreOf (general->getLanguageButton (other)));
            const auto restartCard = [&]() -> juce::Component*
            {
                const auto shown = childrenOf<quillo::ui::QuilloMessageDialog> (*editor->getTopLevelComponent());
                return shown.empty() || ! shown.front()->isShowing() ? nullptr : shown.front();
            };
            ASSERT_TRUE (pumpMessagesUntil ([&] { return restartCard() != nullptr; }, quillo::test::failureDeadline));
            besideEnglish (size, "restart message", cardFaults (*restartCard()));
            window->click (centreOf (*childrenOf<quillo::ui::StyledButton> (*restartCard()).front()));
            ASSERT_TRUE (pumpMessagesUntil ([&] { return restartCard() == nullptr; }, quillo::test::failureDeadline));
            settings.setValue ("uiLanguage", code);
            settingsCard.getBody().getCloseButton().triggerClick();
            ASSERT_TRUE (pumpMessagesUntil ([&] { auto* c = overlays.getOverlayIfOpen<SettingsOverlay> (OverlayTag::settings); return c == nullptr || ! c->isShowing(); },
                                            quillo::test::failureDeadline));

            const auto rows = cutSettingsRows();
            EXPECT_TRUE (rows.isEmpty()) << rows.joinIntoString ("\n");
            editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings)->getBody().getCloseButton().triggerClick();
            ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings) == nullptr || ! editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings)->isShowing(); }, quillo::test::failureDeadline));
        }
        window.reset();
        editor.reset();
    }
}

TEST_F (WindowSizesWindow, ABiggerScaleKeepsTheWindowOnTheScreenWithinReachOfItsScaleBox)
{
    settings.setValue ("browseWindowW", 1400);
    settings.setValue ("browseWindowH", 860);
    auto& e = openWindow();
    ASSERT_EQ (e.getWidth(), 1400);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto screen = display->userArea;

    // 125 % chosen in the header's scale box, as a person does.
    auto& box = e.getHeader().getScaleBox();
    box.setSelectedId (3, juce::sendNotificationSync);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.getUiScale() == 1.25f; }, quillo::test::failureDeadline));
    EXPECT_LE (e.getWidth(), screen.getWidth());
    EXPECT_LE (e.getHeight(), screen.getHeight());
    const auto boxArea = e.getLocalArea (&box, box.getLocalBounds());
    EXPECT_TRUE (e.getLocalBounds().contains (boxArea) && screen.getWidth() >= boxArea.getRight()) << boxArea.toString();
    EXPECT_TRUE (faults().isEmpty()) << faults().joinIntoString ("\n");
}

TEST_F (WindowSizesWindow, EveryScaleKeepsTheWholeWindowOnItsScreenAndBringsBackTheUsersSize)
{
    settings.setValue ("browseWindowW", 1400);
    settings.setValue ("browseWindowH", 860);
    editor = std::make_unique<QuilloBrowseEditor> (*processor);
    // The Standalone's kind of window: a titled desktop window around the editor,
    // left where a person had put it.
    juce::DocumentWindow frame ("Quillo Doruvu", juce::Colours::black, juce::DocumentWindow::closeButton);
    frame.setContentNonOwned (editor.get(), true);
    frame.setTopLeftPosition (99, 56);
    frame.setVisible (true);
    frame.addToDesktop();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->wasShownOnce(); }, quillo::test::failureDeadline));
    auto* peer = frame.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto screen = nativeScreenArea();
    ASSERT_FALSE (screen.isEmpty());
    const juce::Point<int> usersSize (editor->getWidth(), editor->getHeight());
    ASSERT_EQ (usersSize, juce::Point<int> (1400, 860));

    auto& box = editor->getHeader().getScaleBox();
    // Every step the box lists, up and down again, as a person picks them.
    for (const int id : { 3, 2, 4, 6, 1, 5, 2 })
    {
        const float step = quillo::ui::Ui::kUiScaleSteps[(size_t) id - 1];
        SCOPED_TRACE (juce::String (juce::roundToInt (step * 100.0f)) + " %");
        if (box.indexOfItemId (id) < 0)
            continue; // not offered on this screen
        box.setSelectedId (id, juce::sendNotificationSync);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getUiScale() == step && nativeScreenBounds (*peer) == peer->getBounds(); },
                                        quillo::test::failureDeadline))
            << "the X server shows " << nativeScreenBounds (*peer).toString() << ", the window is at " << peer->getBounds().toString();

        // Where the X server shows the window and the controls a person reaches for.
        const auto shown = nativeScreenBounds (*peer);
        EXPECT_TRUE (screen.contains (shown)) << shown.toString() << " on a screen of " << screen.toString();
        const auto onScreen = [&] (juce::Component& c) { return c.localAreaToGlobal (c.getLocalBounds()); };
        EXPECT_TRUE (screen.contains (onScreen (box))) << "scale box at " << onScreen (box).toString();
        ASSERT_NE (editor->resizableCorner, nullptr);
        EXPECT_TRUE (screen.contains (onScreen (*editor->resizableCorner))) << "resize corner at " << onScreen (*editor->resizableCorner).toString();
        if (step == 1.0f)
        {
            EXPECT_EQ (juce::Point<int> (editor->getWidth(), editor->getHeight()), usersSize);
        }
    }
    frame.clearContentComponent();
    frame.removeFromDesktop();
}

TEST_F (WindowSizesWindow, AtTheComfortableSizeAGridCellCanBeReadAndAimedAt)
{
    auto& e = openWindow(); // 880 x 620, the suite's size
    ASSERT_EQ (juce::Point<int> (e.getWidth(), e.getHeight()), juce::Point<int> (880, 620));
    e.getToolDrawer().getTabs().onSelect (0);
    auto* grid = e.getToolDrawer().getMidiStackGrid();
    ASSERT_TRUE (grid != nullptr && grid->isShowing());
    const auto geometry = grid->geometry();
    auto& inspector = e.getInspectorArea().getInspector();
    EXPECT_FALSE (inspector.computeExpandedLayout().fit.narrow) << "the inspector keeps its thumbnail at " << inspector.getWidth() << " px";

    // Each cell holds its play button and its magnifier apart; each empty cell shows its
    // row's name where it fits whole (Drums and Bass at least), inside the window.
    const auto shot = window->snapshot();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            SCOPED_TRACE (MidiStackModel::rowName (row) + " " + juce::String (column));
            const auto local = geometry.cell (row, column);
            const auto play = geometry.cellPlayButtonBounds (row, column), magnifier = geometry.cellMagnifierBounds (row, column);
            EXPECT_GE (local.getWidth(), 40);
            EXPECT_TRUE (local.contains (play) && local.contains (magnifier) && ! play.intersects (magnifier))
                << "play " << play.toString() << ", magnifier " << magnifier.toString() << " in " << local.toString();
            const auto cell = e.getLocalArea (grid, local);
            ASSERT_TRUE (e.getLocalBounds().contains (cell)) << cell.toString();
            const auto background = shot.getPixelAt (cell.getX() + 3, cell.getCentreY());
            int ink = 0;
            for (int y = cell.getCentreY() - 5; y <= cell.getCentreY() + 5; ++y)
                for (int x = cell.getX() + 3; x < cell.getRight() - 3; ++x)
                    ink += std::abs (shot.getPixelAt (x, y).getBrightness() - background.getBrightness()) > 0.05f ? 1 : 0;
            if (row < 2)
            {
                EXPECT_GE (ink, 20) << "no name in the cell at " << cell.toString();
            }
        }

    // The areas side by side: inside the window, none over another.
    auto& sidebar = e.getSidebar();
    const std::pair<const char*, juce::Component*> areas[] = {
        { "folder tree", &sidebar.getFolderTree() }, { "collections", &sidebar.getCollectionsList() }, { "inspector", e.findArea ("Inspector") },
        { "file table", &e.getBrowse().getFileTable() }, { "drawer tabs", &e.getToolDrawer().getTabs() }, { "grid", grid }
    };
    for (size_t i = 0; i < std::size (areas); ++i)
    {
        ASSERT_NE (areas[i].second, nullptr) << areas[i].first;
        const auto a = e.getLocalArea (areas[i].second, areas[i].second->getLocalBounds());
        EXPECT_TRUE (areas[i].second->isShowing() && e.getLocalBounds().contains (a)) << areas[i].first << " at " << a.toString();
        for (size_t j = i + 1; j < std::size (areas); ++j)
        {
            const auto b = e.getLocalArea (areas[j].second, areas[j].second->getLocalBounds());
            EXPECT_FALSE (a.intersects (b)) << areas[i].first << " " << a.toString() << " over " << areas[j].first << " " << b.toString();
        }
    }
}

// A resize of the window fits every open card again, whichever way it is placed: over the
// window, scaled to its own bounds (the settings), or over the content (the help). Each
// area's cards are shown following the same fit in tests/ui/overlays/WindowCardsWindowTest.cpp.
TEST_F (WindowSizesWindow, AResizeFitsTheOpenCardsAgain)
{
    auto& e = openWindow();
    const auto coveredBy = [&e] (juce::Component& card) { return e.getLocalArea (&card, card.getLocalBounds()); };
    const auto resizeTo = [&e] (int w, int h)
    {
        e.setSize (w, h);
        return pumpMessagesUntil ([&] { return e.getWidth() == w && e.getHeight() == h; }, 5000ms);
    };
    ASSERT_TRUE (resizeTo (880, 620));
    const std::pair<OverlayTag, std::function<void()>> cards[] = {
        { OverlayTag::message, [&e] { e.getFileEditCards().showMessage ("Title", "Text"); } },
        { OverlayTag::settings, [&e] { e.getSettingsHost().showSettings(); } },
        { OverlayTag::help, [&e] { e.getHeader().showHelp(); } },
    };
    auto& host = e.getOverlays();
    for (const auto& [tag, open] : cards)
    {
        SCOPED_TRACE ((int) tag);
        open();
        auto* card = host.getOverlayIfOpen (tag);
        ASSERT_NE (card, nullptr);
        EXPECT_EQ (coveredBy (*card), e.getLocalBounds());
        ASSERT_TRUE (resizeTo (1000, 700));
        EXPECT_EQ (coveredBy (*card), e.getLocalBounds());
        host.closeOverlay (tag);
        ASSERT_TRUE (resizeTo (880, 620));
    }
}

// The smallest window the resize corner allows: the sidebar is at its narrowest and the
// grid's rows are low, yet the Folders header reads its whole name (its count gives way)
// and no control of a grid row lies over another: no "+Var" over the mute and solo
// segments.
TEST_F (WindowSizesWindow, AtTheSmallestSizeTheFoldersNameStaysWholeAndGridRowControlsApart)
{
    settings.setValue ("browseWindowW", quillo::ui::Ui::kMinLogicalW);
    settings.setValue ("browseWindowH", quillo::ui::Ui::kMinLogicalH);
    auto& e = openWindow();
    ASSERT_EQ (juce::Point<int> (e.getWidth(), e.getHeight()), juce::Point<int> (720, 460));
    ASSERT_TRUE (settleList());
    auto& sidebar = e.getSidebar();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return sidebar.getFoldersHeader().summaryText.isNotEmpty(); }, failureDeadline))
        << "the Folders header counts its folders";
    const auto shot = window->snapshot();

    for (auto* header : { &sidebar.getFoldersHeader() })
    {
        SCOPED_TRACE (header->title);
        ASSERT_TRUE (header->isShowing());
        // The title's ink from the chevron's slot on, up to the first gap wider than a letter's.
        const auto area = e.getLocalArea (header, header->getLocalBounds());
        const auto background = shot.getPixelAt (area.getX() + 1, area.getCentreY());
        int first = -1, last = -1;
        for (int x = area.getX() + 18; x < area.getRight(); ++x)
        {
            bool ink = false;
            for (int y = area.getY() + 4; y < area.getBottom() - 4 && ! ink; ++y)
                ink = std::abs (shot.getPixelAt (x, y).getBrightness() - background.getBrightness()) > 0.12f;
            if (! ink)
            {
                if (last >= 0 && x - last > 6)
                    break;
                continue;
            }
            first = first < 0 ? x : first;
            last = x;
        }
        const auto whole = quillo::ui::leftSectionTitleFont().getStringWidthFloat (header->title.toUpperCase());
        EXPECT_GE ((float) (last - first + 1), whole - 3.0f) << "the title shows " << (last - first + 1) << " px of its " << whole;
    }

    // The grid's rows: between the mute and solo segments lies the row header's own background.
    e.getToolDrawer().getTabs().onSelect (0);
    auto* grid = e.getToolDrawer().getMidiStackGrid();
    ASSERT_TRUE (grid != nullptr && grid->isShowing());
    TestWindow::pump();
    const auto gridShot = window->snapshot();
    for (int row = 0; row < 4; ++row)
    {
        SCOPED_TRACE (row);
        const auto mute = e.getLocalArea (grid, grid->getRowMuteBounds (row));
        const auto tile = grid->getRowVariationsTileBounds (row);
        ASSERT_GT (mute.getHeight(), 4);
        EXPECT_FALSE (tile.intersects (grid->getRowMuteBounds (row))) << "+Var at " << tile.toString();
        for (int y = mute.getY() + 2; y < mute.getBottom() - 2; ++y)
        {
            const auto header = gridShot.getPixelAt (mute.getX() - 3, y);
            for (int x = mute.getRight() + 1; x < mute.getRight() + 3; ++x)
                EXPECT_EQ (gridShot.getPixelAt (x, y), header) << "painted over at " << x << ", " << y;
        }
    }
}
