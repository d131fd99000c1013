/*
 * Runs one table of panel reactions through the same two threading checks. Each case builds a
 * panel and names the control whose visibility follows one parameter. It also gives one value that
 * hides the control, one that shows it, and a way to count the callbacks the panel registers on
 * that parameter. The first test changes the parameter on the message thread, where the panel
 * reacts at once, and from another thread, where the control changes only after the message loop
 * runs. The second counts queued deliveries through MessageThreadHandOffBase, which must deliver a
 * panel's reaction while it lives and drop it once the panel and its callbacks are gone.
 */
#include "SourcePanelFixture.h"

#include "ui/editor/ReinitComponent.h"
#include "ui/editor/SourceMixComponent.h"
#include "ui/editor/WaveAmpComponent.h"
#include "ui/editor/WaveSaveComponent.h"
#include "ui/editor/WaveValuesComponent.h"

#include <functional>

using namespace SourcePanelTesting;

// Host automation changes the parameters a panel follows on the audio thread. The panel's reaction
// must wait for the message thread, and must not run at all once the panel is gone.
namespace
{
    struct Case
    {
        // Shown by SCOPED_TRACE, so a failure names its case.
        const char* name;
        // Builds the panel under test against the given parameters and hands ownership to the
        // caller.
        std::function<std::unique_ptr<juce::Component> (Params&)> makePanel;
        // The control that the change shows, and the number of callbacks the panel adds to the parameter.
        std::function<juce::Component&(juce::Component&)> shownControl;
        const char* parameterId;
        // Real-range parameter values: ampMode_II at 1 hides the threshold box, and at 4 it shows
        // it.
        float hiddenValue, shownValue;
        std::function<size_t (Params&)> callbackCount;
    };

    // A reference dynamic_cast throws std::bad_cast if a case pairs its control getter with the
    // wrong panel type, instead of reading from a wrong object.
    template <typename Panel> Panel& as (juce::Component& c)
    {
        return dynamic_cast<Panel&> (c);
    }

    const Case cases[] = {
        { "filter B send", [] (Params& p) { return std::make_unique<SourceMixComponent> (p, 0); },
            [] (juce::Component& c) -> juce::Component& { return as<SourceMixComponent> (c).filterBBox; },
            "filterRoute_", 1.0f, 0.0f, [] (Params& p) { return p.handles.filterRoute_->getNumCallbacks (); } },
        { "auto re-initialisation rate", [] (Params& p) { return std::make_unique<ReinitComponent> (p, 1); },
            [] (juce::Component& c) -> juce::Component& { return as<ReinitComponent> (c).rateModButton; },
            "autoReinit_II", 0.0f, 1.0f,
            [] (Params& p) { return p.handles.sources[1].autoReinit_->getNumCallbacks (); } },
        { "re-initialisation sync",
            [] (Params& p)
            {
                auto panel = std::make_unique<ReinitComponent> (p, 0);
                // Calls the panel's own handler directly, so it starts with auto re-initialisation
                // on; the case then drives only the sync parameter.
                panel->autoReinitChanged (true);
                return panel;
            },
            [] (juce::Component& c) -> juce::Component& { return as<ReinitComponent> (c).rateMsKnob; },
            "autoReinitSync_I", 1.0f, 0.0f,
            [] (Params& p) { return p.handles.sources[0].autoReinitSync_->getNumCallbacks (); } },
        { "manual save commands", [] (Params& p) { return std::make_unique<WaveSaveComponent> (p, 0); },
            [] (juce::Component& c) -> juce::Component& { return as<WaveSaveComponent> (c).revertTrigger; },
            "autoSaveEdits_I", 1.0f, 0.0f,
            [] (Params& p) { return p.handles.sources[0].autoSaveEdits_->getNumCallbacks (); } },
        { "plane controls", [] (Params& p) { return std::make_unique<WaveValuesComponent> (p, 1); },
            [] (juce::Component& c) -> juce::Component& { return as<WaveValuesComponent> (c).stereoButton; },
            "valueMode_II", 0.0f, 1.0f,
            [] (Params& p) { return p.handles.sources[1].valueMode_->getNumCallbacks (); } },
        { "imaginary plane",
            [] (Params& p)
            {
                auto panel = std::make_unique<WaveValuesComponent> (p, 0);
                // Puts the panel's value mode at 1 through its handler before the stereo planes
                // parameter is driven.
                panel->valueModeChanged (1);
                return panel;
            },
            [] (juce::Component& c) -> juce::Component& { return as<WaveValuesComponent> (c).imaginaryButton; },
            "stereoPlanes_I", 1.0f, 0.0f,
            [] (Params& p) { return p.handles.sources[0].stereoPlanes_->getNumCallbacks (); } },
        { "collapse shape", [] (Params& p) { return std::make_unique<WaveValuesComponent> (p, 0); },
            [] (juce::Component& c) -> juce::Component& { return as<WaveValuesComponent> (c).shapeSelector; },
            "collapseMode_I", 0.0f, 2.0f,
            [] (Params& p) { return p.handles.sources[0].collapseMode_->getNumCallbacks (); } },
        { "compression threshold", [] (Params& p) { return std::make_unique<WaveAmpComponent> (p, 1); },
            [] (juce::Component& c) -> juce::Component& { return as<WaveAmpComponent> (c).thresholdBox; }, "ampMode_II",
            1.0f, 4.0f, [] (Params& p) { return p.handles.sources[1].ampMode_->getNumCallbacks (); } },
    };

    using PanelReactions = PanelTest;
}

TEST_F (PanelReactions, ChangesFromAnotherThreadTakeEffectWhenTheMessageLoopRuns)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Hidden before construction, so each panel is built in the hidden state.
        set (c.parameterId, c.hiddenValue);
        auto panel = c.makePanel (params ());
        auto& control = c.shownControl (*panel);
        set (c.parameterId, c.shownValue);
        set (c.parameterId, c.hiddenValue); // a change on the message thread reacts at once
        // Stops the case unless the direct changes left the control hidden, since the threaded
        // checks below need a hidden start.
        ASSERT_FALSE (control.isVisible ());

        // The control must stay unchanged until the loop runs, and then show.
        setFromOtherThread (c.parameterId, c.shownValue);
        EXPECT_FALSE (control.isVisible ()) << "not before the message thread gets to it";
        runMessageLoop (40);
        EXPECT_TRUE (control.isVisible ());

        // The same in reverse, so both directions cross threads.
        setFromOtherThread (c.parameterId, c.hiddenValue);
        runMessageLoop (40);
        EXPECT_FALSE (control.isVisible ());
    }
}

TEST_F (PanelReactions, NothingReachesAPanelThatIsGone)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Settles the parameter and drains deliveries queued by earlier cases, so the baseline
        // count and the pending queue start clean.
        set (c.parameterId, c.hiddenValue);
        runMessageLoop (5);
        const auto callbacksBefore = c.callbackCount (params ());

        auto panel = c.makePanel (params ());
        // Building the panel must register at least one callback on the parameter.
        EXPECT_GT (c.callbackCount (params ()), callbacksBefore);
        setFromOtherThread (c.parameterId, c.shownValue);
        // Delivering here also empties the queue before the next change.
        EXPECT_EQ (MessageThreadHandOffBase::deliverAllPending (), 1) << "the panel's reaction, while it lives";

        // Changed on another thread, then the editor closes before the message thread delivers it.
        setFromOtherThread (c.parameterId, c.hiddenValue);
        // Destroyed while that change's reaction is still queued.
        panel.reset ();
        EXPECT_EQ (c.callbackCount (params ()), callbacksBefore) << "the panel took its callbacks away";
        EXPECT_EQ (MessageThreadHandOffBase::deliverAllPending (), 0) << "a reaction reached the panel that is gone";

        // With the panel gone, neither an off-thread change nor a message-thread change leaves
        // anything to deliver.
        setFromOtherThread (c.parameterId, c.shownValue);
        set (c.parameterId, c.hiddenValue);
        EXPECT_EQ (MessageThreadHandOffBase::deliverAllPending (), 0);
    }
}
