/*
 * Tests the processor's answers to the host, its bus layouts and parameter layout, its silent
 * rendering and bypass, the gap rule, state saving and restoring, the start-up initial state, and
 * the source display previews. Processors and GapDetector take a clock function, so time comes
 * from fakeNow, which each time-dependent test sets before constructing. The initial state is
 * applied by a queued message, so most tests call runMessageLoop after construction. A restore
 * done before that loop must survive it.
 */
#include "core/QuiravelmontAudioProcessor.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    // Shared by every test in the program. Its value carries over between tests, so each test that
    // depends on it assigns it first.
    std::uint32_t fakeNow = 0;
    std::uint32_t fakeClock() { return fakeNow; }

    std::unique_ptr<QuiravelmontAudioProcessor> makeProcessor()
    {
        // Passing fakeClock means every gap decision reads fakeNow instead of real time.
        return std::make_unique<QuiravelmontAudioProcessor> (&fakeClock);
    }

    // Looked up by parameter ID. The framework returns null for an ID missing from the layout.
    juce::RangedAudioParameter* enableII (QuiravelmontAudioProcessor& p)
    {
        return p.getParams().apvts.getParameter ("enabledSource_II");
    }

    juce::MemoryBlock saveState (QuiravelmontAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }
}

TEST (Processor, AnswersTheHostsQuestions)
{
    auto p = makeProcessor();
    EXPECT_EQ (p->getName(), "Quiravelmont");
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_FALSE (p->isMidiEffect());
    EXPECT_TRUE (p->supportsMPE());
    EXPECT_TRUE (p->hasEditor());
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p->getNumPrograms(), 1);
    EXPECT_EQ (p->getCurrentProgram(), 0);
    EXPECT_EQ (p->getProgramName (5), juce::String());
    p->setCurrentProgram (3);
    // An out-of-range program index leaves the single program 0 selected.
    EXPECT_EQ (p->getCurrentProgram(), 0);
    EXPECT_EQ (p->getTotalNumInputChannels(), 0);
    EXPECT_EQ (p->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");
}

TEST (Processor, AcceptsMonoAndStereoOutputOnly)
{
    auto p = makeProcessor();
    struct Case { juce::AudioChannelSet input, output; bool supported; };
    // The stereo-input case is still accepted. Across these cases the output set alone decides:
    // mono and stereo pass, while LCR, quadraphonic and disabled fail.
    const Case cases[] = {
        { {}, juce::AudioChannelSet::mono(), true },
        { {}, juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { {}, juce::AudioChannelSet::createLCR(), false },
        { {}, juce::AudioChannelSet::quadraphonic(), false },
        { {}, juce::AudioChannelSet::disabled(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        // The output description names the failing case in the report.
        EXPECT_EQ (p->isBusesLayoutSupported (layout), c.supported) << c.output.getDescription();
    }
}

TEST (Processor, LayoutEndsWithEditRevision)
{
    auto p = makeProcessor();
    const auto& params = p->getParameters();
    // The edit revision must be the last parameter. dynamic_cast gives null if it is not an int
    // parameter, and the ASSERT then stops the test.
    auto* last = dynamic_cast<juce::AudioParameterInt*> (params.getLast());
    ASSERT_NE (last, nullptr);
    EXPECT_EQ (last->getParameterID(), "editRevision");
    EXPECT_EQ (last->getName (64), "Edit Revision");
    EXPECT_EQ (last->getRange().getStart(), 0);
    EXPECT_EQ (last->getRange().getEnd(), 255);
    EXPECT_EQ (last->get(), 0);
    EXPECT_EQ (last->getVersionHint(), 1);
}

TEST (Processor, RendersSilenceIntoEveryChannel)
{
    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    // Filling every sample with 1.0 means a magnitude of zero proves processBlock overwrote each
    // sample, not just some.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (c, i, 1.0f);
    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);

    // A zero-length block must be handled without touching samples. A one-sample block must still
    // come out silent.
    juce::AudioBuffer<float> empty (2, 0);
    p->processBlock (empty, midi);
    juce::AudioBuffer<float> one (2, 1);
    p->processBlock (one, midi);
    EXPECT_EQ (one.getMagnitude (0, 1), 0.0f);
}

TEST (Processor, BypassClearsAudioAndMidi)
{
    auto p = makeProcessor();
    p->prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    // Zeroing first leaves the sample at index 3 as the only non-zero value, so a zero magnitude
    // proves bypass cleared it.
    buffer.applyGain (0.0f);
    buffer.setSample (0, 3, 0.5f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    p->processBlockBypassed (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
}

// The gap rule, with the time source under the test's control.
TEST (GapDetector, StopsNotesAfterMoreThanASecondExceptRightAfterPreparation)
{
    // advanceMs is added to fakeNow before each blockStarts call.
    struct Step { std::uint32_t advanceMs; bool expectGap; };
    struct Case { const char* name; std::uint32_t start; std::vector<Step> steps; };
    // Traces: from 1000, after prepared() the next two blocks see no gap even 5000 ms apart, then
    // +1001 is a gap. A step of exactly 1000 is not a gap, but 1001 is. From 0xfffffff0, +20 wraps
    // the counter to 4, yet the unsigned difference is 20, so there is no gap.
    const Case cases[] = {
        { "gap after preparation skipped twice", 1000, { { 5000, false }, { 5000, false }, { 1001, true } } },
        { "exactly 1000 ms is no gap", 1000, { { 0, false }, { 0, false }, { 1000, false }, { 1001, true } } },
        { "wrapping counter", 0xfffffff0u, { { 0, false }, { 0, false }, { 20, false }, { 1001, true } } },
    };

    for (const auto& c : cases)
    {
        fakeNow = c.start;
        GapDetector gap (&fakeClock);
        gap.prepared();

        for (const auto& step : c.steps)
        {
            // uint32 addition wraps modulo 2^32, which the wrapping case relies on.
            fakeNow += step.advanceMs;
            EXPECT_EQ (gap.blockStarts(), step.expectGap) << c.name << " after " << step.advanceMs << " ms";
        }
    }
}

TEST (GapDetector, FirstBlockAfterConstructionCannotStopNotes)
{
    fakeNow = 123456;
    GapDetector gap (&fakeClock);
    // Without prepared(), the first block after construction never reports a gap. The second
    // block, 2000 ms later, does.
    EXPECT_FALSE (gap.blockStarts());
    fakeNow += 2000;
    EXPECT_TRUE (gap.blockStarts());
}

TEST (ProcessorState, RoundTripsIntoAFreshInstanceAndStampsTheCopyOnly)
{
    auto a = makeProcessor();
    // Runs the queued initial-state message first, so the parameter change below is not
    // overwritten by it.
    runMessageLoop();
    enableII (*a)->setValueNotifyingHost (1.0f);

    auto saved = saveState (*a);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Quiravelmont");
    EXPECT_EQ (xml->getStringAttribute ("createdWith"), "1.0.0");
    EXPECT_EQ (xml->getIntAttribute ("buildCode"), 65536);
    EXPECT_EQ (xml->getIntAttribute ("presetSchema"), 1);
    // Only the saved copy gets the new stamp. The live tree keeps the one it had.
    EXPECT_EQ (a->getParams().apvts.state["createdWith"].toString(), "0.1.1") << "the live state keeps the Init preset's stamp";

    auto b = makeProcessor();
    // Restored before the message loop runs, while b's initial-state message is still queued.
    b->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (b->getParams().wasStateRestored());
    EXPECT_EQ (enableII (*b)->getValue(), 1.0f);
    // Saving b again gives identical bytes, so restoring loses nothing and stamping repeats
    // exactly.
    EXPECT_EQ (saveState (*b), saved);
    runMessageLoop();
    // The pending initial-state message must see the restore and leave the state alone.
    EXPECT_FALSE (b->getParams().isInitialised()) << "a restored state must not be replaced by the Init preset";
}

TEST (ProcessorState, UnreadableBlobsChangeNothing)
{
    auto p = makeProcessor();
    runMessageLoop();
    const auto before = saveState (*p);

    // Three unusable inputs: a blob too short to hold a state, text with the wrong header, and
    // null with zero size. None may change the state or count as restored.
    const char shortBlob[8] = { 'V', 'C', '2', '!', 1, 0, 0, 0 };
    p->setStateInformation (shortBlob, sizeof (shortBlob));
    const juce::String wrongHeader ("XYZ!this is not a state at all");
    p->setStateInformation (wrongHeader.toRawUTF8(), (int) wrongHeader.getNumBytesAsUTF8());
    p->setStateInformation (nullptr, 0);

    EXPECT_FALSE (p->getParams().wasStateRestored());
    EXPECT_EQ (saveState (*p), before);
}

TEST (ProcessorState, AcceptsAnyRootTagAndSchemaIsMigrated)
{
    struct Case { const char* schemaAttribute; int expectedSchema; };
    // A missing, zero or negative schema becomes 1. Schema 2 is kept as it is.
    const Case cases[] = { { "", 1 }, { "presetSchema=\"0\"", 1 }, { "presetSchema=\"-3\"", 1 }, { "presetSchema=\"2\"", 2 } };

    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        // The root tag is not the processor's own. The unknown noSuchParam entry must still be
        // kept in the state tree, not dropped.
        auto xml = juce::parseXML (juce::String ("<Other ") + c.schemaAttribute
                                   + "><PARAM id=\"enabledSource_II\" value=\"1.0\"/><PARAM id=\"noSuchParam\" value=\"3\"/></Other>");
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);
        p->setStateInformation (blob.getData(), (int) blob.getSize());

        auto& state = p->getParams().apvts.state;
        EXPECT_TRUE (state.getProperty ("presetSchema").toString().getIntValue() == c.expectedSchema) << c.schemaAttribute;
        EXPECT_EQ (enableII (*p)->getValue(), 1.0f);
        EXPECT_TRUE (state.getChildWithProperty ("id", "noSuchParam").isValid());
    }
}

TEST (ProcessorLifetime, QueuedInitialStateMessageOutlivingTheProcessorDoesNothing)
{
    auto gone = makeProcessor();
    auto kept = makeProcessor();
    // Destroying the first processor before the loop leaves its queued message pointing at a state
    // model that no longer exists.
    gone.reset();
    runMessageLoop(); // the first message finds its state model gone and must not touch it
    EXPECT_TRUE (kept->getParams().isInitialised());
}

TEST (ProcessorLifetime, InitialStateIsAppliedOnceWhenNothingWasRestored)
{
    auto p = makeProcessor();
    // Initialisation waits for the message loop, which leaves room for a host restore to come
    // first.
    EXPECT_FALSE (p->getParams().isInitialised());
    runMessageLoop();
    EXPECT_TRUE (p->getParams().isInitialised());
    EXPECT_FALSE (p->getParams().wasStateRestored());
}

// Which source's display preview is live depends on the editor, the selection and the source switch.
TEST (SourcePreviews, FollowEditorSelectionAndEnableSwitch)
{
    auto p = makeProcessor();
    runMessageLoop();
    auto& params = p->getParams();
    std::vector<bool> hookII;
    // Source index 1 is source II. The hook records each change of its preview flag.
    params.source (1).displayActiveHook = [&] (bool active) { hookII.push_back (active); };

    auto preview = [&] (int s) { return params.source (s).displayActive.load(); };
    EXPECT_FALSE (preview (0));
    EXPECT_FALSE (preview (1));

    params.setSelectedSource (1);
    params.setEditorShowing (true);
    EXPECT_FALSE (preview (0));
    // The editor is showing and source II is selected, but the preview also needs the source
    // switched on.
    EXPECT_FALSE (preview (1)) << "source II is disabled by default";

    params.handles.sources[1].enabledSource_->setValueNotifyingHost (1.0f);
    // The flag is recomputed as soon as the switch changes, without running the message loop.
    EXPECT_TRUE (preview (1));
    EXPECT_FALSE (preview (0));
    ASSERT_FALSE (hookII.empty());
    EXPECT_TRUE (hookII.back());

    params.setEditorShowing (false);
    EXPECT_FALSE (preview (1));
    EXPECT_FALSE (hookII.back());
}

// Panels that open with the editor learn the current routing and entangling first, then each source.
TEST (SourcePreviews, ShowingTheEditorPushesRoutingEntanglingThenSources)
{
    auto p = makeProcessor();
    runMessageLoop();
    auto& handles = p->getParams().handles;
    std::vector<juce::String> order;
    // Each addCallback returns its unsubscribe function. They are called at the end because the
    // callbacks capture order, which is destroyed before p.
    std::vector<std::function<void()>> unsubscribe {
        handles.filterRoute_->addCallback ([&] (int) { order.push_back ("route"); }),
        handles.entangleMode_->addCallback ([&] (int) { order.push_back ("entangle"); }),
        handles.sources[0].enabledSource_->addCallback ([&] (bool) { order.push_back ("source I"); }),
        handles.sources[1].enabledSource_->addCallback ([&] (bool) { order.push_back ("source II"); }),
    };

    p->getParams().setEditorShowing (true);
    EXPECT_EQ (order, (std::vector<juce::String> { "route", "entangle", "source I", "source II" }));

    order.clear();
    p->getParams().setEditorShowing (false);
    // Hiding the editor pushes nothing.
    EXPECT_TRUE (order.empty());

    for (auto& u : unsubscribe)
        u();
}
