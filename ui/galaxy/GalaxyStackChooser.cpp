/*
 * Shows the files of one point as a list of custom row components and turns mouse and key input
 * into the owner's callbacks. The owner fills the rows vector; the list asks for the row count and
 * then for a component per visible row. A row component stores only its owner and a row number and
 * looks its record up again for each paint or click, so a shortened vector leaves it blank and
 * inert, not reading past the end. After changing the vector the owner has to call the list's
 * updateContent so that it asks again.
 */
#include "ui/galaxy/GalaxyStackChooser.h"

#include "ui/galaxy/GalaxyHoverCard.h"

GalaxyStackChooser::GalaxyStackChooser() : list ("GalaxyStackChooser", this)
{
    setWantsKeyboardFocus (true);
    list.setRowHeight (rowHeight);
    // Transparent, so the rounded panel drawn in paint shows through behind the rows.
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (list);
}

GalaxyStackChooser::~GalaxyStackChooser()
{
    // The list deletes its row components, which still point here.
    list.setModel (nullptr);
    // The list is a member, so it is only detached here. Its own destructor runs after this body
    // and before the rows vector is destroyed.
    removeChildComponent (&list);
}

int GalaxyStackChooser::heightFor (int rowCount)
{
    // Three rows give 3 * 34 + 32 = 134. Zero rows are sized as one (66), and twelve as nine
    // (338), beyond which the list scrolls. The 32 covers the header and margins that resized sets
    // aside.
    return rowHeight * juce::jlimit (1, 9, rowCount) + 32;
}

juce::String GalaxyStackChooser::starsFor (int rating)
{
    if (rating <= 0)
        return {};
    // The first star is filled without a test because ratings of 0 or below have already returned.
    // A rating above 5 still gives five filled stars.
    juce::String text = juce::String::charToString ((juce::juce_wchar) 0x2605);
    for (int k = 2; k <= 5; ++k)
        text += juce::String::charToString ((juce::juce_wchar) (rating >= k ? 0x2605 : 0x2606));
    return text;
}

void GalaxyStackChooser::resized()
{
    // At a height of 134, b is 130 and t is 24, so the list starts at 26 and is 106 high, enough
    // for three rows of 34. The limits keep sizes from going negative in a tiny component.
    const int b = juce::jmax (getHeight() - 4, 0);
    const int t = juce::jmin (b, 24);
    list.setBounds (4, t + 2, juce::jmax (getWidth() - 8, 0), juce::jmax (b - t, 0));
}

void GalaxyStackChooser::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour (juce::Colour (0xf21b1b22));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 7.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
    // The half-pixel inset centres the one-pixel outline inside the edge, so it is not clipped.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (W - 1.0f, 0.0f), juce::jmax (H - 1.0f, 0.0f), 7.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText (GalaxyHoverCard::filesHere ((int) rows.size(), (int) rows.size(), false), 10, 4, getWidth() - 20, 20,
                juce::Justification::centredLeft, true);
}

bool GalaxyStackChooser::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only Escape without modifiers is consumed; returning false lets other keys travel on to the
    // parent.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    if (onDismiss)
        onDismiss();
    return true;
}

int GalaxyStackChooser::getNumRows()
{
    return (int) rows.size();
}

// Left empty because RowComponent draws the rows, but ListBoxModel requires the method.
void GalaxyStackChooser::paintListBoxItem (int, juce::Graphics&, int, int, bool)
{
}

// The list hands over ownership of the existing component: it must be returned for reuse or
// deleted here. A reused one only gets a new row number, since its content is looked up when
// painting.
juce::Component* GalaxyStackChooser::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    if (row < 0 || row >= (int) rows.size())
    {
        delete existing;
        return nullptr;
    }
    if (auto* rowComponent = dynamic_cast<RowComponent*> (existing))
    {
        rowComponent->row = row;
        rowComponent->repaint();
        return rowComponent;
    }
    delete existing;
    return new RowComponent (*this, row);
}

// ---- Rows ----

GalaxyStackChooser::RowComponent::RowComponent (GalaxyStackChooser& ownerToUse, int rowToShow) : owner (&ownerToUse), row (rowToShow)
{
}

GalaxyStackChooser::RowComponent::~RowComponent() = default;

// The pointer leads into the owner's vector and is valid only until that vector changes, so
// callers fetch it anew and do not keep it.
const GalaxyStackChooser::Row* GalaxyStackChooser::RowComponent::record() const
{
    if (owner == nullptr || row < 0 || row >= (int) owner->rows.size())
        return nullptr;
    return &owner->rows[(size_t) row];
}

void GalaxyStackChooser::RowComponent::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void GalaxyStackChooser::RowComponent::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void GalaxyStackChooser::RowComponent::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;
    mouseDownPos = e.position;
    // A popup click acts on the press; a plain click waits for mouseUp, since it may still become
    // a drag.
    if (! e.mods.isPopupMenu())
        return;
    if (const auto* r = record(); r != nullptr && owner->onContextMenu)
        owner->onContextMenu (r->fileId, e.getScreenPosition());
}

void GalaxyStackChooser::RowComponent::mouseDrag (const juce::MouseEvent& e)
{
    // The drag starts once per press, beyond 5 pixels: a move of (3, 4) is exactly 5 and does not
    // count, while (4, 4) does.
    if (dragStarted || ! e.mods.isLeftButtonDown() || e.position.getDistanceFrom (mouseDownPos) <= 5.0f)
        return;
    dragStarted = true;
    if (const auto* r = record(); r != nullptr && owner->onDrag)
        owner->onDrag (r->fileId);
}

void GalaxyStackChooser::RowComponent::mouseUp (const juce::MouseEvent& e)
{
    // The release that ends a drag must not also pick the file.
    if (dragStarted)
    {
        dragStarted = false;
        return;
    }
    if (e.mods.isPopupMenu())
        return;
    if (const auto* r = record(); r != nullptr && owner->onPick)
        owner->onPick (r->fileId);
}

void GalaxyStackChooser::RowComponent::paint (juce::Graphics& g)
{
    const auto* r = record();
    if (r == nullptr)
        return;
    const int W = getWidth();
    if (hovered)
        g.fillAll (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xeb));
    g.setFont (juce::Font (13.0f));
    g.drawText (r->title, 8, 3, juce::jmax (W - 16, 0), 16, juce::Justification::centredLeft, true);

    const auto stars = starsFor (r->rating);
    const juce::Font small (10.5f);
    g.setColour (juce::Colour (0xffd3d3d3).withAlpha ((juce::uint8) 0xcc));
    g.setFont (small);
    // The detail text ends at W - 72, where the stars begin. In a row 256 wide it spans 8 to 184
    // and the stars 184 to 248.
    g.drawText (r->detail, 8, 19, W - 80, 12, juce::Justification::centredLeft, true);
    if (stars.isNotEmpty())
    {
        g.setColour (juce::Colour (0xfff39c12));
        g.drawText (stars, W - 72, 19, 64, 12, juce::Justification::centredRight, false);
    }
}
