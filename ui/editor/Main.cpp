/*
 * Builds the editor's main body. Both source panels and both filter panels share bounds, and the
 * selectors show one of each. A single wave view floats above them and is moved over the shown
 * source panel's placeholder. Mod-button selections arrive through the listener callback and are
 * posted to the message thread, where showModMap opens, switches or closes the mod map. Opening
 * and closing slide the map with a timer that feeds slideOffset into the layout. The static
 * backdrop is painted once into an image and rebuilt only when the size changes.
 */
#include "ui/editor/Main.h"

#include "QvData.h"
#include "core/Params.h"
#include "ui/controls/ModButton.h"
#include "ui/controls/Theme.h"
#include "ui/editor/EditorLayout.h"

namespace
{
    // Target number for which showModMap never opens or closes the map.
    constexpr int noTarget = 41;

    // Goes through ImageCache, so repeated requests for the same embedded data can reuse the
    // decoded image.
    juce::Image embeddedImage (const void* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

    juce::String embeddedText (const void* data, int size) { return juce::String::fromUTF8 ((const char*) data, size); }

    // Target and flag in one value for the hand-off.
    int packSelection (int target, bool selected) { return target * 2 + (selected ? 1 : 0); }
}

// Packing example: target 5 selected becomes 11, which targetHandOff splits back into 11 / 2 = 5
// and 11 & 1 = 1.
Main::Main (Params& state)
    : params (state),
      logoImage (embeddedImage (QvData::logo_png, QvData::logo_pngSize)),
      backgroundImage (embeddedImage (QvData::bg_png, QvData::bg_pngSize)),
      frameImage (embeddedImage (QvData::lcdFrame_png, QvData::lcdFrame_pngSize)),
      waveView (&state.source (0)),
      sourcePanels { SourceComponent (state, 0, waveView), SourceComponent (state, 1, waveView) },
      filterPanels { FilterComponent (state, 0), FilterComponent (state, 1) },
      globalPanel (state),
      entanglePanel (state),
      modulationPanel (state),
      modMap (state),
      targetHandOff ([this] (int packed) { showModMap (packed / 2, (packed & 1) != 0); }),
      closeHandOff ([this] { closeModMap(); })
{
    // Opaque because paint covers the whole area with the backdrop image whenever the size is
    // non-zero.
    setOpaque (true);

    addAndMakeVisible (sourcePanels[0]);
    addChildComponent (sourcePanels[1]);
    addAndMakeVisible (waveView);
    // Kept on top of the source panels but transparent to the mouse, so the controls beneath stay
    // usable.
    waveView.toFront (false);
    waveView.setInterceptsMouseClicks (false, false);

    sourceLabel.setup ("Source", &labelFont, controlTextColour, juce::Justification::centredLeft);
    addAndMakeVisible (sourceLabel);

    const auto selected = params.getSelectedSource();
    // The selector is 1-based, so stored source 0 selects "I". Choosing a source recolours the
    // selector's accent before showing the panel.
    sourceSelector.setOptions ({ "I", "II" }, false, selected + 1, "Selects which source parameters to display",
                               sourceAccent (selected), [this] (int index) {
                                   sourceSelector.lnf.accent = sourceAccent (index);
                                   sourceSelector.repaint();
                                   showSource (index);
                               });
    addAndMakeVisible (sourceSelector);
    // Applies the stored selection: showSource sets panel visibility, the wave view's source and
    // its placement.
    showSource (selected);

    const char* sourceIds[] = { "enabledSource_I", "enabledSource_II" };
    const char* sourceTips[] = { "(Enable Source I) Enables Source I for sound and runs the simulation",
                                 "(Enable Source II) Enables Source II for sound and runs the simulation" };
    for (size_t i = 0; i < 2; ++i)
    {
        auto& toggle = sourceEnableToggles[i];
        toggle.setButtonText ({});
        toggle.setTooltip (sourceTips[i]);
        toggle.lnf.accent = sourceAccent ((int) i);
        toggle.attach (params.state(), sourceIds[i]);
        addAndMakeVisible (toggle);
    }

    addAndMakeVisible (filterPanels[0]);
    addChildComponent (filterPanels[1]);

    filterLabel.setup ("Filter", &labelFont, controlTextColour, juce::Justification::centredLeft);
    addAndMakeVisible (filterLabel);
    // Starts on "A", matching filter panel A being the only one added visible above.
    filterSelector.setOptions ({ "A", "B" }, false, 1, "Selects which filter parameters to display", paletteBlush,
                               [this] (int index) { showFilter (index); });
    addAndMakeVisible (filterSelector);

    const char* filterIds[] = { "filterEnabled_A", "filterEnabled_B" };
    const char* filterTips[] = { "(Enable Filter A) Enables Filter A for use", "(Enable Filter B) Enables Filter B for use" };
    for (size_t i = 0; i < 2; ++i)
    {
        auto& toggle = filterEnableToggles[i];
        toggle.setButtonText ({});
        toggle.setTooltip (filterTips[i]);
        toggle.lnf.accent = paletteBlush;
        toggle.attach (params.state(), filterIds[i]);
        addAndMakeVisible (toggle);
    }

    filterRouteSelector.showCaption = false;
    filterRouteSelector.vertical = true;
    filterRouteSelector.lnf.vertical = true;
    // The qualified call picks ControlRadioBase's setOptions with no change callback; attach below
    // binds the choice to "filterRoute_".
    filterRouteSelector.ControlRadioBase::setOptions ({ "P", "S" }, 1, "(Filter Routing) Sets the filter routing in parallel or serial",
                                                      nullptr);
    filterRouteSelector.setAccentColour (paletteBlush);
    filterRouteSelector.attach (params.state(), "filterRoute_");
    filterRouteSelector.setOptionIcons ({ embeddedText (QvData::route_parallel_svg, QvData::route_parallel_svgSize),
                                          embeddedText (QvData::route_serial_svg, QvData::route_serial_svgSize) },
                                        paletteBlush.withAlpha ((juce::uint8) 255));
    addAndMakeVisible (filterRouteSelector);

    addAndMakeVisible (globalPanel);
    addAndMakeVisible (entanglePanel);
    addAndMakeVisible (modulationPanel);
    addChildComponent (modMap);
    // The frame image sits above the map and ignores the mouse; both are hidden until the map
    // opens.
    mapFrame.setImage (frameImage, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    mapFrame.setOpaque (false);
    mapFrame.setInterceptsMouseClicks (false, false);
    addChildComponent (mapFrame);
    mapFrame.toFront (false);

    params.modulatorParams.addModSelectListener (this);
    modMap.closeCallback = [this] { closeModMap(); };
}

Main::~Main()
{
    // The timer stops first so timerCallback cannot call resized during teardown. Removing the
    // listener stops further posts into targetHandOff.
    stopTimer();
    waveView.shutdown();
    params.modulatorParams.removeModSelectListener (this);
    modMap.closeCallback = nullptr;
}

//==============================================================================
void Main::resized()
{
    const EditorLayout::MainMetrics metrics { rowHeight, controlGap, radioGap, uiScale };
    // slideOffset is passed in, so each timer tick relays out the map at its current slide
    // position.
    const auto layout = EditorLayout::layOutMain (getWidth(), getHeight(), metrics, slideOffset,
                                                  sourceLabel.getPreferredWidth(), filterLabel.getPreferredWidth());

    sourceSelector.setBounds (layout.sourceSelector);
    sourceLabel.setBounds (layout.sourceLabel);
    filterSelector.setBounds (layout.filterSelector);
    filterLabel.setBounds (layout.filterLabel);

    const auto placeToggles = [&] (ControlRadioSlim& selector, std::array<ControlToggle, 2>& toggles)
    {
        // Yields an empty rectangle when the selector has fewer buttons than the index.
        const auto button = [&] (int i) { return i < selector.buttons.size() ? selector.buttons[i]->getBounds() : juce::Rectangle<int>(); };
        const auto [first, second] = EditorLayout::togglesUnder (selector.getBounds(), button (0), button (1),
                                                                 layout.toggleSide, layout.toggleY, radioGap);
        toggles[0].setBounds (first);
        toggles[1].setBounds (second);
    };
    placeToggles (sourceSelector, sourceEnableToggles);
    placeToggles (filterSelector, filterEnableToggles);

    for (auto& panel : sourcePanels)
        panel.setBounds (layout.sourcePanel);
    for (auto& panel : filterPanels)
        panel.setBounds (layout.filterPanel);
    filterRouteSelector.setBounds (layout.routeSelector);
    globalPanel.setBounds (layout.globalPanel);
    entanglePanel.setBounds (layout.entanglePanel);
    modulationPanel.setBounds (layout.modulationPanel);
    modMap.setBounds (layout.modMap);
    mapFrame.setBounds (layout.mapFrame);

    // Drops the cached backdrop on a size change; paint rebuilds it at the new size.
    if (backdrop.getWidth() != getWidth() || backdrop.getHeight() != getHeight())
        backdrop = {};

    placeWaveView (false);
}

void Main::paintBackdrop (juce::Graphics& g) const
{
    const auto w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (0xFF000000));
    drawGlowBackground (g, getLocalBounds().toFloat(), paletteTealCopy, 1.0f);

    // Only the divider lines are taken from this layout, so default metrics and zero label widths
    // are passed.
    const auto layout = EditorLayout::layOutMain (w, h, {}, 1.0f, 0, 0);
    if (! layout.upperLine.isEmpty())
    {
        g.setColour (paletteTeal.withAlpha ((juce::uint8) 128));
        g.fillRect (layout.upperLine);
        g.fillRect (layout.lowerLine);
    }

    if (backgroundImage.isValid() && logoImage.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImage (backgroundImage, juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h),
                     juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);
        const auto fw = (float) w, fh = (float) h;
        const auto L = EditorLayout::r (0.2f * fw);
        // The logo spans 0.2 of the width, starting at 0.4 of it, near the bottom. For w = 1000
        // that is 200 pixels wide and about 7.7 high before rounding.
        const juce::Rectangle<int> logoArea (EditorLayout::r (0.4f * fw), EditorLayout::r (0.9354f * fh), L,
                                             EditorLayout::r ((float) L * 0.03870968f));
        g.drawImage (logoImage, logoArea.toFloat(), juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);
    }
}

void Main::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // Built lazily on the first paint after a size change; RGB suits it because the backdrop
    // covers the whole area.
    if (! backdrop.isValid())
    {
        backdrop = juce::Image (juce::Image::RGB, getWidth(), getHeight(), false);
        juce::Graphics bg (backdrop);
        paintBackdrop (bg);
    }
    g.drawImageAt (backdrop, 0, 0);
}

//==============================================================================
void Main::showSource (int index)
{
    // Reselecting the shown source does nothing, avoiding a repaint and a wave view refresh.
    if (index == shownSource)
        return;

    shownSource = index;
    waveView.setSource (&params.source (index));
    // Stores the choice in params so a newly built editor reopens on the same source.
    params.setSelectedSource (index);
    sourcePanels[0].setVisible (index == 0);
    sourcePanels[1].setVisible (index == 1);
    repaint();
    placeWaveView (true);
}

void Main::showFilter (int index)
{
    if (index == shownFilter)
        return;

    shownFilter = index;
    filterPanels[0].setVisible (index == 0);
    filterPanels[1].setVisible (index == 1);
    // Repaints the newly shown panel explicitly, since both panels occupy the same bounds.
    filterPanels[(size_t) index].repaint();
    repaint();
}

void Main::placeWaveView (bool refresh)
{
    // Until a source has been shown there is no panel to place the wave view over.
    if (shownSource < 0)
        return;

    auto& panel = sourcePanels[(size_t) shownSource];
    // The placeholder's bounds are in the panel's coordinates and are converted to this
    // component's.
    waveView.setBounds (getLocalArea (&panel, panel.waveViewPlaceholder.getBounds()));
    waveView.toFront (false);

    // Nothing more is done while the view has no size or is not on screen (no peer).
    if (waveView.getWidth() <= 0 || waveView.getHeight() <= 0 || waveView.getPeer() == nullptr)
        return;

    // On the first placement after attaching, a repaint is queued. The weak reference skips it if
    // Main is deleted before it runs.
    if (! waveViewPlaced)
    {
        waveViewPlaced = true;
        juce::MessageManager::callAsync ([weak = juce::WeakReference<Main> (this)] {
            if (auto* body = weak.get())
                body->waveView.repaint();
        });
    }
    if (refresh)
        waveView.refresh();
}

void Main::parentHierarchyChanged()
{
    // Deferred until the hierarchy change has finished. The placed flag is reset so the next
    // placement queues the repaint again, and only while Main is showing.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<Main> (this)] {
        if (auto* body = weak.get(); body != nullptr && body->isShowing())
        {
            body->waveViewPlaced = false;
            body->placeWaveView (true);
        }
    });
}

//==============================================================================
void Main::modTargetSelected (std::uint8_t target, bool selected)
{
    // May be called off the message thread; the packed value is handed to showModMap there.
    targetHandOff.post (packSelection (target, selected));
}

// Selecting the open target closes the map; selecting any target while the map is closed opens it.
// Selecting a different target while the map is open only switches the shown target. A deselection
// updates the target without sliding.
void Main::showModMap (int target, bool selected)
{
    if (selected && target != noTarget)
    {
        if (target == mapTarget && modMapOpen)
        {
            modMapOpen = false;
            startSlide();
        }
        else if (! modMapOpen)
        {
            modMapOpen = true;
            modMap.setVisible (true);
            mapFrame.setVisible (true);
            modMap.repaint();
            startSlide();
        }
    }

    mapTarget = target;
    modMap.showTarget (target);
}

void Main::closeModMap()
{
    // From another thread the call is posted and returns. The hand-off calls closeModMap again on
    // the message thread, where this check passes.
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        closeHandOff.post();
        return;
    }

    if (! modMapOpen)
        return;

    // Deselects every mod button so none stays highlighted once the map closes.
    ModButton::selectOnly (nullptr);
    modMapOpen = false;
    startSlide();
}

void Main::startSlide()
{
    // Each slide restarts from zero: ten 40 ms ticks of 0.1 make about 400 ms.
    slideProgress = 0.0f;
    startTimer (40);
    repaint();
}

void Main::timerCallback()
{
    slideProgress += 0.1f;
    if (slideProgress >= 1.0f)
    {
        slideProgress = 1.0f;
        // Children are hidden only at the end of a closing slide; an opening slide leaves them
        // visible.
        if (! modMapOpen)
        {
            modMap.setVisible (false);
            mapFrame.setVisible (false);
        }
        stopTimer();
    }

    // The offset runs from 1 to 0 while opening and from 0 to 1 while closing. Three ticks into an
    // opening, progress is 0.3 and the offset 0.7.
    slideOffset = modMapOpen ? 1.0f - slideProgress : slideProgress;
    resized();
}
