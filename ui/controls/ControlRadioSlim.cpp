/*
 * Lays out and paints separate radio cells. setOptions stores the orientation, lets the base
 * rebuild the buttons, then sets the accent and installs the LNF on the new buttons. The LNF draws
 * each cell as a bevelled outer box with a darker inset and a ring that lights in the accent when
 * the cell is selected.
 */
#include "ui/controls/ControlRadioSlim.h"

#include "ui/controls/Theme.h"

ControlRadioSlim::~ControlRadioSlim() { detachLookFromButtons(); }

void ControlRadioSlim::setOptions (const juce::StringArray& names, bool verticalLayout, int selected,
                                   const juce::String& tooltipText, juce::Colour accent,
                                   std::function<void (int)> onChangeCallback)
{
    vertical = verticalLayout;
    ControlRadioBase::setOptions (names, selected, tooltipText, std::move (onChangeCallback));
    lnf.accent = accent;
    installLookOnButtons (lnf);
}

void ControlRadioSlim::layoutButtons()
{
    const auto n = buttons.size();
    if (n == 0)
        return;

    const auto W = getWidth(), H = getHeight();
    const auto L = vertical ? H : W;
    // Each cell loses the whole gap total: with L = 300, n = 3 and a gap of 4, cells are 92 wide,
    // the row uses 284 and 16 pixels stay empty at the end.
    const auto cell = L / n - radioGap * (n - 1);

    auto p = 0, remaining = L;
    for (int i = 0; i < n; ++i)
    {
        const auto size = juce::jmin (remaining, cell);
        if (vertical)
            buttons[i]->setBounds (0, p, W, size);
        else
            buttons[i]->setBounds (p, 0, size, H);

        // Sizes and gaps are clamped to what remains so no cell passes L, and there is no gap
        // after the last cell.
        const auto g = i < n - 1 ? juce::jmin (remaining - size, radioGap) : 0;
        p += size + g;
        remaining -= size + g;
    }
}

juce::Font ControlRadioSlim::LNF::getTextButtonFont (juce::TextButton&, int) { return textFont; }

void ControlRadioSlim::LNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                                  bool)
{
    const auto s = uiScale;
    const auto W = (float) button.getWidth(), H = (float) button.getHeight();
    const auto full = s == 1.0f;

    // At scale 1 the stroke is one whole pixel; otherwise it is 3% of the height, capped at 0.9 *
    // s.
    const auto sw = full ? s : juce::jmin (0.03f * H, 0.9f * s);
    const auto w = juce::jmax (W - sw, 0.0f), h = juce::jmax (H - sw, 0.0f);
    // The outer box is inset by half the stroke so the stroke stays inside the button. Its corner
    // radius is 20% of its height.
    const auto c = 0.2f * h;
    const juce::Rectangle<float> outer (sw / 2.0f, sw / 2.0f, w, h);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF1C2228), outer.getTopLeft(), juce::Colour (0xFF0F1317),
                                             outer.getBottomRight(), false));
    g.fillRoundedRectangle (outer, c);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 140));
    g.drawRoundedRectangle (outer, c, sw);

    // The inner panel is inset horizontally by dx and vertically by 4.8% of the height.
    const auto dx = full ? juce::jmax (0.06f * H, s) : juce::jmax (0.05f * H, 0.8f * s);
    const auto dy = 0.048f * H;
    const juce::Rectangle<float> inner (sw / 2.0f + dx, sw / 2.0f + dy, juce::jmax (w - 2.0f * dx, 0.0f),
                                        juce::jmax (h - 2.0f * dy, 0.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF151B20), inner.getTopLeft(), juce::Colour (0xFF0D1216),
                                             inner.getBottomRight(), false));
    g.fillRoundedRectangle (inner, 0.85f * c);

    const auto ring = juce::Rectangle<float> (inner.getX() + 0.7f * s, inner.getY() + 0.7f * s,
                                              juce::jmax (0.0f, inner.getWidth() - 1.4f * s),
                                              juce::jmax (0.0f, inner.getHeight() - 1.4f * s));
    // A selected cell gets a nearly opaque accent ring (alpha 250 at scale 1, 217 otherwise); an
    // unselected cell gets a faint white ring.
    if (button.getToggleState())
        g.setColour (accent.withAlpha ((juce::uint8) (full ? 250 : 217)));
    else
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 26));
    g.drawRoundedRectangle (ring, 0.82f * c, full ? s : juce::jmin (0.025f * H, 0.8f * s));
}

void ControlRadioSlim::LNF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (textFont);
    g.setColour (button.getToggleState() ? accent.withAlpha ((juce::uint8) 255) : secondaryTextColour);
    // Text that does not fit the cell is cut short with an ellipsis.
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}
