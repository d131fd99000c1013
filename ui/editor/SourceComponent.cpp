/*
 * Builds one source's editor panel from its sub-panels, stacks them in a fixed z-order over an
 * empty placeholder for the wave area, and places them all from one computed Layout. The
 * constructor routes the settings-page radio to showSettingsPage, the cursor panel's mode to the
 * cursor box, and the cursor box's potential edits to a wave-view refresh that happens only while
 * this source is selected. The destructor clears those two child callbacks before any member is
 * destroyed. layoutFor depends only on the size it is given and the shared scale values, so
 * resized just applies its result.
 */
#include "ui/editor/SourceComponent.h"

#include "core/OptionLists.h"
#include "core/Params.h"
#include "ui/editor/SourcePanelSupport.h"
#include "ui/waveview/WaveGLComponent.h"

using SourcePanel::r;

SourceComponent::SourceComponent (Params& params, int index, WaveGLComponent& waveView)
    : sourceIndex ((std::uint8_t)index)
    , general (params, index)
    , simulation (params, index)
    , values (params, index)
    , mix (params, index)
    , cursorBox (params, index)
    , cursorPanel (params, index, cursorBox.sampleSlot)
    , save (params, index)
    , reinit (params, index)
    , ampPage (params, index)
    , warpPage (params, index)
    , edgePage (params, index)
    , lights (params.source (index), index)
{
    // The panel itself takes no clicks but still lets its children take them.
    setInterceptsMouseClicks (false, true);

    // Bottom to top: the wave area first, so that the panels around it take the clicks on their edges.
    waveViewPlaceholder.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (waveViewPlaceholder);
    addAndMakeVisible (cursorPanel);
    addAndMakeVisible (cursorBox);
    addAndMakeVisible (simulation);
    addAndMakeVisible (values);
    addAndMakeVisible (save);
    addAndMakeVisible (general);
    addAndMakeVisible (reinit);
    addAndMakeVisible (mix);
    addAndMakeVisible (ampPage);
    // Warp and Edge start hidden because settingsPage starts at 0; this must agree with that start
    // value, since showSettingsPage (0) returns early and would never show Amp.
    addChildComponent (warpPage);
    addChildComponent (edgePage);
    addAndMakeVisible (settingsPageRadio);
    // The lights lie over the whole panel and must never take a click from the controls beneath.
    lights.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (lights);

    settingsPageRadio.setOptions (OptionLists::settingsPageNames, false, 1,
        "(Settings View) Selects which settings to display for the source", sourceAccent (index),
        [this] (int page) { showSettingsPage (page); });

    // The lambda captures this, so it must be cleared before this component goes, which the
    // destructor does.
    cursorPanel.modeChanged = [this] (int mode) { cursorBox.setCursorMode (mode); };

    // Only the selected source is on the wave view; an edit of the other one has nothing to redraw.
    cursorBox.potentialsChanged = [index, &params, &waveView]
    {
        // params and waveView are captured by reference, so this callback must not run after
        // either of them is gone.
        if (params.getSelectedSource () == index)
            waveView.refresh ();
    };
}

SourceComponent::~SourceComponent ()
{
    // The destructor body runs before any member is destroyed, so clearing both callbacks here
    // keeps a child from calling into siblings that are already gone.
    cursorBox.potentialsChanged = nullptr;
    cursorPanel.modeChanged = nullptr;
}

void SourceComponent::showSettingsPage (int page)
{
    // A second click on the page already shown changes nothing and repaints nothing.
    if (page == settingsPage)
        return;

    settingsPage = page;
    ampPage.setVisible (page == 0);
    warpPage.setVisible (page == 1);
    edgePage.setVisible (page == 2);

    juce::Component* pages[] = { &ampPage, &warpPage, &edgePage };
    // The bounds check keeps pages[] from being indexed out of range; an index outside 0 to 2 has
    // already hidden all three pages and only repaints the panel.
    if (juce::isPositiveAndBelow (page, 3))
        pages[page]->repaint ();
    repaint ();
}

SourceComponent::Layout SourceComponent::layoutFor (int W, int H)
{
    // Every length is a fraction of the width or height rounded by r; for example, with W 1000, d
    // is 287, e is 1 and x is 500 minus 143 minus 1, so 356.
    const auto w = (float)W, h = (float)H;

    const auto d = r (0.287f * w), e = r (0.001f * w);
    const auto x = W / 2 - d / 2 - e;
    const auto m = r (0.242f * h), l = r (0.421f * h);
    const auto o = r (0.023f * w), t = r (0.144f * w);
    const auto y1 = r (0.038f * h), u = r (0.181f * h);
    const auto v = o + t + r (0.012f * w);
    const auto a = o + r (0.005f * w);
    const auto y2 = y1 + u + r (0.026f * h);
    const auto b = r (0.23f * w);
    const auto y3 = r (0.781f * h);
    const auto u2 = u - r (0.009f * h);
    const auto down = r (0.01f * h);

    Layout layout;
    layout.lights = { 0, 0, W, H };
    // Both cursor rectangles are centred on H/2 shifted down by `down`; l is larger than m, so the
    // cursor box sits inside the taller cursor panel.
    layout.cursorPanel = { x, down + H / 2 - l / 2, d, l };
    layout.cursorBox = { x, down + H / 2 - m / 2, d, m };
    layout.general = { o, y1, t, u };
    layout.simulation = { v + e, y1, t + r (0.043f * w), u };
    layout.values = { a, y2, b, m };
    layout.reinit = { o, y3, t, u2 };
    layout.mix = { v, y3, t + r (0.043f * w), u2 };
    layout.save = { W - b - o, y2, b, m };

    // The page radio and the pages share the column of the values panel, below it; at small sizes the
    // strip, its margins and the gap shrink to what the area allows.
    const auto p = y2 + m + r (0.023f * h);
    const auto F = m + r (0.002f * h);
    const auto g = r (5.0f * uiScale);
    const auto D = rowHeight;
    // With uiScale 1 (g 5), rowHeight 20 and F 100: S is 25, T is 5, and the radio's top is p + 5
    // + (25 − 5 − 20)/2, so p + 5.
    const auto S = juce::jmin (F, g + D);
    const auto T = juce::jmin (S, g);
    const auto L = juce::jmin (b, g);
    // L is at most b and R at most b − L, so the radio's width b − L − R is never negative.
    const auto R = juce::jmin (b - L, r (0.042f * w));
    layout.settingsPageRadio = { a + L, p + T + (S - T - D) / 2, b - L - R, D };

    // S never exceeds F and G never exceeds F − S, so the pages' height is never negative; in the
    // example above G is 5 and the pages are 70 high.
    const auto G = juce::jmin (F - S, g);
    layout.pages = { a, p + S + G, b, F - S - G };
    return layout;
}

void SourceComponent::resized ()
{
    const auto layout = layoutFor (getWidth (), getHeight ());

    lights.setBounds (layout.lights);
    cursorPanel.setBounds (layout.cursorPanel);
    cursorBox.setBounds (layout.cursorBox);
    // The placeholder keeps exactly the cursor box's rectangle.
    waveViewPlaceholder.setBounds (layout.cursorBox);
    general.setBounds (layout.general);
    simulation.setBounds (layout.simulation);
    values.setBounds (layout.values);
    reinit.setBounds (layout.reinit);
    mix.setBounds (layout.mix);
    save.setBounds (layout.save);
    settingsPageRadio.setBounds (layout.settingsPageRadio);
    // All three pages share one rectangle; only their visibility tells them apart.
    for (auto* page : { (juce::Component*)&ampPage, (juce::Component*)&warpPage, (juce::Component*)&edgePage })
        page->setBounds (layout.pages);
}
