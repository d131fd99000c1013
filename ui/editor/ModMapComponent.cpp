/*
 * Edits the routes from every modulation source to one selected target. showTarget records the
 * target and loads each source's route depth into its box. Moving a box sends its value through
 * depthForBoxValue into setRouteAmount, which adds, retunes or removes the route in
 * ModulatorParams and rebuilds the modulation table at once. Whether a route really changed is
 * remembered, and commitIfChanged hands the matrix to Params when a drag ends. Values written by
 * code go through showValue with the box callback suppressed, so displaying a depth does not edit
 * the routing.
 */
#include "ui/editor/ModMapComponent.h"

#include "core/Params.h"
#include "ui/controls/Theme.h"

#include <cmath>

namespace
{
    using Layout::r;

    // A depth no larger than this is no route.
    constexpr float routeThreshold = 0.000001f;

    // Zero counts as positive, so a zero depth maps to a box value of +0.
    float signOf (float x) { return x < 0.0f ? -1.0f : 1.0f; }

    // An index out of range gives an empty caption instead of reading past the names array.
    juce::String sourceName (int source)
    {
        return juce::isPositiveAndBelow (source, ModulatorParams::numSources)
                   ? juce::String (ModulatorParams::modSourceNames[(size_t)source])
                   : juce::String ();
    }

    const char* const amountTooltip = "(Mod Amount) Bipolar amount of modulation to apply to selected parameter";
}

// The square root keeps the sign: a depth of 0.25 shows as 0.5, and −0.04 as −0.2.
// depthForBoxValue squares the value back, so 0.5 returns to 0.25 and −0.2 to −0.04.
float ModMapComponent::boxValueForDepth (float depth) { return signOf (depth) * std::pow (std::abs (depth), 0.5f); }

float ModMapComponent::depthForBoxValue (float value) { return signOf (value) * std::pow (value, 2.0f); }

ModMapComponent::ModMapComponent (Params& p)
    : params (p)
{
    addAndMakeVisible (titleLabel);
    titleLabel.setup ("None Selected", &lcdFont, juce::Colours::white, juce::Justification::centred);

    addAndMakeVisible (closeButton);
    closeButton.setup ("X", "Hides the modulation map window", paletteBlush);
    closeButton.onClick = [this]
    {
        if (closeCallback)
            closeCallback ();
    };

    for (int i = 0; i < (int)amountBoxes.size (); ++i)
    {
        auto& box = amountBoxes[(size_t)i];
        addAndMakeVisible (box);
        // Each box edits the route from its own source i, and its value is converted back into a
        // depth first.
        box.valueCallback = [this, i] (float value) { setRouteAmount (i, depthForBoxValue (value)); };
        // Moving the box only marks a change; the commit waits for the drag to end.
        box.slider.onDragEnd = [this] { commitIfChanged (); };
        box.setLabel (sourceName (i), true, amountTooltip, paletteBlush);
        // The range is −1..1 with no step. Once squared with its sign, a box value gives a depth
        // in the same range.
        box.slider.setRange (-1.0, 1.0, 0.0);
        box.slider.setNumDecimalPlacesToDisplay (2);
        box.slider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
        showValue (box, 0.0f);
        box.caption.setup (sourceName (i), &lcdFont, juce::Colours::white, juce::Justification::centred);
        box.resized ();
    }
}

ModMapComponent::~ModMapComponent () = default;

void ModMapComponent::showValue (LCDBox<float>& box, float value)
{
    // The previous suppression state is restored rather than cleared, so a call made inside an
    // already suppressed section leaves it suppressed.
    const auto wasSuppressed = box.suppressCallback;
    box.suppressCallback = true;
    box.slider.setValue (value, juce::dontSendNotification);
    box.suppressCallback = wasSuppressed;
}

void ModMapComponent::showTarget (int newTarget)
{
    // Anything but a routable target is none: a wrapped number must not select a real one.
    target = juce::isPositiveAndBelow (newTarget, ModulatorParams::numTargets) ? (std::uint8_t)newTarget : noTarget;

    // The title has its own bound, separate from the routable one, so it can still show a name
    // from the list while target is noTarget.
    const auto title = juce::isPositiveAndBelow (newTarget, modTargetNames.size ()) ? modTargetNames[newTarget]
                                                                                    : juce::String ();
    titleLabel.setText (title, juce::dontSendNotification);

    for (int i = 0; i < (int)amountBoxes.size (); ++i)
    {
        auto value = 0.0f;
        // Only the first route from source i to the target is read. A source with no such route
        // shows 0.
        for (const auto& entry : *params.modulatorParams.getRoutes (i))
            if (entry.target == target)
            {
                value = boxValueForDepth (entry.depth);
                break;
            }
        showValue (amountBoxes[(size_t)i], value);
    }
}

void ModMapComponent::setRouteAmount (int source, float depth)
{
    if (target == noTarget)
        return;

    auto& modulators = params.modulatorParams;
    const auto routes = modulators.getRoutes (source);
    // existing starts at size(), which means not found. With three routes and no match it stays 3,
    // and hasRoute is false.
    auto existing = routes->size ();
    for (size_t e = 0; e < routes->size (); ++e)
        if ((*routes)[e].target == target)
        {
            existing = e;
            break;
        }
    const auto hasRoute = existing < routes->size ();

    auto changed = false;
    // A depth at or below the threshold in magnitude removes the route. Dragging to 0 or
    // alt-double-clicking therefore deletes the route instead of leaving a zero-depth entry.
    if (std::abs (depth) > routeThreshold)
    {
        if (hasRoute)
        {
            const auto previous = (*routes)[existing].depth;
            auto published = false;
            modulators.setRouteDepth (source, existing, depth, published);
            // This counts as a change only if the depth was published and actually differs, so
            // repeating the same value during a drag leaves the flag as it was.
            changed = published && previous != depth;
        }
        else
        {
            modulators.addRoute (source, target, depth);
            changed = true;
        }
    }
    else
    {
        // Setting a missing route to zero does nothing and skips the table rebuild.
        if (! hasRoute)
            return;
        modulators.removeRoute (source, existing, changed);
    }

    // The flag collects changes across a gesture; a later step that changed nothing cannot clear
    // an earlier change.
    uncommittedChange = uncommittedChange || changed;
    // The table is rebuilt after every edit that reaches this point, even one that changed
    // nothing, so the sound follows the box while it is dragged.
    modulators.rebuildModulationTable ();
}

void ModMapComponent::commitIfChanged ()
{
    if (! uncommittedChange)
        return;

    uncommittedChange = false;
    params.commitModulationMatrix ();
}

void ModMapComponent::paint (juce::Graphics& g)
{
    drawGlowBackground (g, getLocalBounds ().toFloat (), paletteTealCopy, 9.0f);
}

void ModMapComponent::resized ()
{
    const auto w = getWidth ();
    const auto h = getHeight ();
    const auto s = uiScale;

    // Each size is clamped by the height or width still left, so a component smaller than the
    // scaled layout gets zero-sized bounds rather than negative ones.
    const auto t = juce::jmin (r (10.0f * s), h);
    const auto th = juce::jmin (lcdRowHeight, h - t);
    titleLabel.setBounds (0, t, w, th);

    const auto xc = juce::jmin (r (13.0f * s), w);
    closeButton.setBounds (xc, t, juce::jmin (w - xc, r (20.0f * s)), th);

    const auto g = juce::jmin (r (10.0f * s), h - t - th);
    // The height below the title and gap is split into three equal rows, and each box is centred
    // vertically in its row.
    const auto q = (h - t - th - g) / 3;

    const auto mx = juce::jmin (w, r (10.0f * s));
    const auto iw = w - mx - juce::jmin (w - mx, r (10.0f * s));

    // All twelve boxes use one width: the wider of the preferred widths of boxes 10 and 11.
    const auto bw = juce::jmax (amountBoxes[10].getPreferredWidth (), amountBoxes[11].getPreferredWidth ());
    const auto bh = amountBoxes[0].getPreferredHeight ();
    const auto gx = r (15.0f * s);
    const auto gw = 4 * bw + 3 * gx;
    // The 4-by-3 grid is centred in the inner width. For example, bw 60 and gx 15 give gw 285, so
    // with iw 300 the grid starts 7 pixels past the left margin.
    const auto x0 = mx + (iw - gw) / 2;

    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            amountBoxes[(size_t)(4 * row + column)].setBounds (
                x0 + column * (bw + gx), t + th + g + row * q + (q - bh) / 2, bw, bh);
}
