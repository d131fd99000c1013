/*
 * Holds two LFO pages and two envelope pages. In each pair, a two-option selector shows the chosen
 * page and hides the other. The second page of each pair is added hidden, so only the first shows
 * at first. resized places the LFO pages from 58 percent of the width to the right edge, and the
 * envelope pages across the left 54 percent, each below its own label and selector.
 */
#include "ui/editor/ModulationComponent.h"

#include "ui/controls/Theme.h"

namespace
{
    using Layout::r;

    template <typename Page>
    void showOnly (std::array<Page, 2>& pages, int page)
    {
        pages[0].setVisible (page == 0);
        pages[1].setVisible (page == 1);
        // Only the page that is now visible is repainted. Any page number other than 0 selects
        // page 1.
        pages[page == 0 ? 0 : 1].repaint ();
    }
}

ModulationComponent::ModulationComponent (Params& p)
    : lfoPages { ModLFOComponent { p, 0 }, ModLFOComponent { p, 1 } }
    , envPages { ModEnvComponent { p, 0 }, ModEnvComponent { p, 1 } }
{
    const auto pc = paletteBlush;

    addAndMakeVisible (lfoLabel);
    lfoLabel.setup ("LFO", &labelFont, controlTextColour, juce::Justification::centredLeft);
    addAndMakeVisible (lfoSelector);
    lfoSelector.setOptions ({ "1", "2" }, false, 1, "Selects the LFO settings to display", pc,
                            [this] (int page) { showLfoPage (page); });

    addAndMakeVisible (envLabel);
    envLabel.setup ("Env", &labelFont, controlTextColour, juce::Justification::centredLeft);
    addAndMakeVisible (envSelector);
    envSelector.setOptions ({ "1", "2" }, false, 1, "Selects the Envelope settings to display", pc,
                            [this] (int page) { showEnvPage (page); });

    addAndMakeVisible (lfoPages[0]);
    addChildComponent (lfoPages[1]);
    addAndMakeVisible (envPages[0]);
    addChildComponent (envPages[1]);
}

ModulationComponent::~ModulationComponent () = default;

void ModulationComponent::showLfoPage (int page)
{
    showOnly (lfoPages, page);
    // This component is repainted as well, so the area around the pages is redrawn too.
    repaint ();
}

void ModulationComponent::showEnvPage (int page)
{
    showOnly (envPages, page);
    repaint ();
}

void ModulationComponent::resized ()
{
    const auto w = (float)getWidth ();
    const auto h = (float)getHeight ();

    const auto xl = r (0.58f * w);
    // The LFO area runs from xl to the right edge, and its label and selector are centred over it.
    // For example, width 500 gives xl = r(290) and L = 500 − xl.
    const auto L = getWidth () - xl;
    const auto y0 = r (0.01f * h);
    const auto H = lfoLabel.getPreferredHeight ();

    // The selector is two buttons of 0.75 row height plus one radio gap wide, and 0.8 of a row
    // high.
    const auto rw = radioGap + 2 * r (0.75f * (float)rowHeight);
    const auto rh = r (0.8f * (float)rowHeight);

    const auto W = lfoLabel.getPreferredWidth ();
    lfoLabel.setBounds (xl + L / 2 - W / 2, y0, W, H);
    lfoSelector.setBounds (xl + L / 2 - rw / 2, controlGap + y0 + H, rw, rh);

    const auto yl = r (0.26f * h);
    for (auto& page : lfoPages)
        page.setBounds (xl, yl, L, getHeight () - yl);

    const auto we = r (0.54f * w);
    // The envelope label and selector are centred 19 percent of the envelope width in from its
    // right edge, not over the middle of the page.
    const auto xe = we - r (0.19f * (float)we);
    const auto We = envLabel.getPreferredWidth ();
    envLabel.setBounds (xe - We / 2, y0, We, H);
    envSelector.setBounds (xe - rw / 2, controlGap + y0 + H, rw, rh);

    // The envelope pages start lower than the LFO pages (30 percent of the height against 26) and
    // span the left 54 percent.
    const auto ye = r (0.3f * h);
    for (auto& page : envPages)
        page.setBounds (0, ye, we, getHeight () - ye);
}
