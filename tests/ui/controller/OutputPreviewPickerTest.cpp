// The preview picker's labels, menus and results, and its pill at pixels.
#include "ui/controller/OutputPreviewPicker.h"

#include <gtest/gtest.h>

namespace
{
using quillo::ui::OutputPreviewPicker;
using Target = OutputPreviewPicker::Target;
using TargetKind = Target::Kind;

// A plain copy of a menu entry. It holds no pointer into the menu, so a test can keep the items of
// a temporary menu.
struct Item
{
    int id;
    juce::String text;
    bool ticked, enabled, hasSub;
};

std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> out;
    // The iterator stays on the top level unless told to recurse, so a submenu counts as one item
    // here and its entries need a further itemsOf() call.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        out.push_back ({ i.itemID, i.text, i.isTicked, i.isEnabled, i.subMenu != nullptr });
    }
    return out;
}

// The pointer belongs to the menu's item, so the menu must outlive it; that is why the tests hold
// the menu in a local first. Null means no such entry, or one without a submenu.
const juce::PopupMenu* subMenuOf (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

TEST (OutputPreviewPickerTest, NoTargetsGiveTheSynthSubMenuAndItsLabel)
{
    OutputPreviewPicker picker;
    EXPECT_EQ (picker.selectedLabel(), "Internal Synth (GM)");
    const auto items = itemsOf (picker.buildTargetMenu());
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].text, "Internal Synth (GM)");
    EXPECT_TRUE (items[0].hasSub);
    EXPECT_FALSE (items[0].ticked);
}

TEST (OutputPreviewPickerTest, OnlyTheSynthOpensOnTheInstrumentsWithAllProgramNames)
{
    OutputPreviewPicker picker;
    // With the synth as the only target there is nothing to choose between, so the menu opens
    // directly on the instruments: Auto, Drums and 16 groups of 8 programs, 18 entries in all.
    picker.targets = { { TargetKind::internalSynth, {}, "GM", true, false } };
    picker.program = 127;
    EXPECT_EQ (picker.selectedLabel(), "Internal Synth (GM) - Auto");
    const auto menu = picker.buildTargetMenu();
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 18u);
    EXPECT_EQ (items[0].text, "Auto (File)");
    EXPECT_EQ (items[0].id, 10);
    EXPECT_FALSE (items[0].ticked);
    EXPECT_EQ (items[1].text, "Drums");
    EXPECT_EQ (items[2].text, "Piano");
    EXPECT_EQ (items[17].text, "Sound FX");
    EXPECT_TRUE (items[17].ticked);

    const auto piano = itemsOf (*subMenuOf (menu, "Piano"));
    EXPECT_EQ (piano.front().text, "001 - Acoustic Grand Piano");
    // An instrument's id is 100 plus its program, counted from 0, while its text counts from 1:
    // program 127 has id 227 and reads "128".
    EXPECT_EQ (piano.front().id, 100);
    const auto fx = itemsOf (*subMenuOf (menu, "Sound FX"));
    EXPECT_EQ (fx.back().text, "128 - Gunshot");
    EXPECT_EQ (fx.back().id, 227);
    EXPECT_TRUE (fx.back().ticked);

    // program is still 127, but drums wins: the tick moves to Drums and leaves both the Sound FX
    // group and its last entry.
    picker.drums = true;
    const auto drumsMenu = picker.buildTargetMenu();
    EXPECT_TRUE (itemsOf (drumsMenu)[1].ticked);
    EXPECT_FALSE (itemsOf (drumsMenu)[17].ticked);
    EXPECT_FALSE (itemsOf (*subMenuOf (drumsMenu, "Sound FX")).back().ticked);
}

TEST (OutputPreviewPickerTest, AnOfflineReceiverIsShownDisabledWithRemove)
{
    OutputPreviewPicker picker;
    // The menu does not keep this order: the synth moves behind the receivers. A receiver's id is
    // 1000 plus its index in targets, so "r1" at index 2 gets 1002.
    picker.targets = { { TargetKind::thisTrack, {}, {}, true, false },
                       { TargetKind::internalSynth, {}, "GM", true, false },
                       { TargetKind::receiver, "r1", "Bass", true, false },
                       { TargetKind::receiver, "r2", "Receiver (offline)", false, false } };
    picker.selectedIndex = 3;
    EXPECT_EQ (picker.selectedLabel(), "Receiver (offline)");
    const auto items = itemsOf (picker.buildTargetMenu());
    ASSERT_EQ (items.size(), 5u);
    EXPECT_EQ (items[0].text, "This track (Quillo Doruvu)");
    EXPECT_EQ (items[1].text, "Receiver: Bass");
    EXPECT_EQ (items[1].id, 1002);
    EXPECT_EQ (items[2].id, 1003);
    EXPECT_FALSE (items[2].enabled);
    EXPECT_TRUE (items[2].ticked);
    EXPECT_EQ (items[3].text, "Remove");
    EXPECT_EQ (items[4].text, "Internal Synth (GM)");
    EXPECT_EQ (items[4].id, 1);

    juce::StringArray calls;
    // uuid and kind are joined without a space, so "target r12" means uuid "r1" with kind 2.
    picker.onTargetChosen = [&calls] (const Target& t) { calls.add ("target " + t.uuid + juce::String ((int) t.kind)); };
    picker.onInstrumentChosen = [&calls] (int p, bool d) { calls.add ("instrument " + juce::String (p) + (d ? " drums" : "")); };
    picker.onRemove = [&calls] { calls.add ("remove"); };
    const auto copied = picker.targets;
    picker.targets.clear(); // a refill while the menu is open
    // Twelve results lead to eight calls. 0 and -1 are among those that call nothing, and 10 and
    // 11 both give program -1, told apart by the drums flag. The list passed in is the one
    // searched, as the picker's own is empty by now.
    for (int result : { 0, -1, 1, 2, 10, 11, 100, 227, 1002, 1009, 2000, 5 })
        picker.handleMenuResult (result, copied);
    EXPECT_EQ (calls, juce::StringArray ({ "target 1", "target 0", "instrument -1", "instrument -1 drums", "instrument 0",
                                           "instrument 127", "target r12", "remove" }));

    // Offline: the pill is drawn at half opacity.
    OutputPreviewPicker pill;
    pill.targets = copied;
    pill.setSize (200, 24);
    pill.selectedIndex = 1;
    // The same pixel is read twice and only the selection differs, so the change in alpha comes
    // from the offline target. Half of 255 is 127.5, hence 128 with a small tolerance.
    const auto full = pill.createComponentSnapshot (pill.getLocalBounds(), true, 1.0f).getPixelAt (190, 3);
    pill.selectedIndex = 3;
    const auto half = pill.createComponentSnapshot (pill.getLocalBounds(), true, 1.0f).getPixelAt (190, 3);
    EXPECT_EQ (full.getAlpha(), 255);
    EXPECT_NEAR (half.getAlpha(), 128, 2);
}
} // namespace
