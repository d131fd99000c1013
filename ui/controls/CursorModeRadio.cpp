/*
 * Lays out the four mode buttons in two rows and draws their text through a custom look, with
 * corner brackets fitted around the text of the button that is toggled on. layoutButtons splits
 * the height into a top band, a bottom band and two row slots. Buttons 2 and 3 go in the upper row
 * and buttons 0 and 1 in the lower row.
 */
#include "ui/controls/CursorModeRadio.h"

#include "ui/controls/ControlBool.h"
#include "ui/controls/Theme.h"

#include <cmath>

CursorModeRadio::~CursorModeRadio() { detachLookFromButtons(); }

void CursorModeRadio::layoutButtons()
{
    // With fewer than four buttons, the indexes 0 to 3 used below would be out of range, so
    // nothing is placed.
    if (buttons.size() < 4)
        return;

    const auto W = getWidth(), H = getHeight();
    // The top band e is 12% of the height and f is 3%, each clamped to fit within H; e.g. H=40
    // gives e=5, f=1, R=34, pitch=17, bh=14, y1=6, y2=23.
    const auto e = juce::jmin (H, juce::roundToInt (0.12f * (float) H));
    const auto f = juce::jmin (H - e, juce::roundToInt (0.03f * (float) H));
    const auto R = H - e - f;
    const auto pitch = R / 2;
    const auto bh = juce::roundToInt ((float) (R / 2) * 0.8f);
    const auto y1 = e + (pitch - bh) / 2;
    const auto y2 = e + pitch + (R - bh - pitch) / 2;

    // Both sides of a row get the same margin m; each button is half of the remaining width w.
    // E.g. W=200 at share 0.3 gives m=60, w=80, d=40, with buttons at x=60 and x=100.
    const auto placeRow = [&] (int first, int y, float marginShare) {
        const auto m = juce::jmin (W, juce::roundToInt (marginShare * (float) W));
        const auto w = W - m - juce::jmin (W - m, juce::roundToInt (marginShare * (float) W));
        const auto d = w / 2;
        buttons[first]->setBounds (m, y, d, bh);
        buttons[first + 1]->setBounds (m + d + (w - 2 * d) / 2, y, d, bh);
    };
    // The upper row gets 30% margins, so it is narrower than the lower row with 12%.
    placeRow (2, y1, 0.3f);
    placeRow (0, y2, 0.12f);
}

int CursorModeRadio::LNF::getTextButtonWidthToFitText (juce::TextButton& button, int)
{
    // The width is the text's width in cursorModeFont plus 8 pixels; the button height is ignored.
    return (int) std::ceil (cursorModeFont.getStringWidthFloat (button.getButtonText())) + 8;
}

void CursorModeRadio::LNF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto s = uiScale;
    const auto W = (float) button.getWidth(), H = (float) button.getHeight();
    const auto on = button.getToggleState();
    const auto enabled = button.isEnabled();

    auto colour = on ? onColour : offColour;
    if (! enabled)
        colour = colour.withAlpha ((juce::uint8) juce::roundToInt ((float) colour.getAlpha() * 0.5f));

    g.setFont (cursorModeFont);
    g.setColour (colour);
    g.drawText (button.getButtonText(), 0, juce::roundToInt (s), button.getWidth(), button.getHeight(),
                juce::Justification::centred, true);

    // Only a button that is toggled on gets brackets.
    if (! on)
        return;

    const auto tw = cursorModeFont.getStringWidthFloat (button.getButtonText());
    const auto fh = cursorModeFont.getHeight();
    // The box pads the measured text by p vertically and by q = p + one scaled pixel horizontally.
    // It is then clipped to the button inset by one scaled pixel, and an empty clip draws no
    // brackets.
    const auto p = juce::jmax (s * bracketSpacing, 0.5f);
    const auto q = p + s;
    const auto box = juce::Rectangle<float> (W / 2.0f - tw / 2.0f - q, H / 2.0f - fh / 2.0f - p, tw + 2.0f * q, fh + 2.0f * p)
                         .getIntersection ({ s, s, juce::jmax (0.0f, W - 2.0f * s), juce::jmax (0.0f, H - 2.0f * s) });
    if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
        return;

    const auto L = juce::jmax (juce::jmin (box.getWidth(), box.getHeight()) * bracketProportion, 1.5f * s);
    const auto T = juce::jlimit (0.5f, 2.0f, s * bracketThickness);
    // The brackets use onColour at alpha 250, or 140 when disabled.
    g.setColour (onColour.withAlpha ((juce::uint8) (enabled ? 250 : 140)));
    fillCornerBrackets (g, box, L, T);
}
