/*
 * Tests that a saved state document round-trips. A filled processor's save, loaded into a second
 * instance, gives the same parameters, engine tables, callback values, saved bytes and rendered
 * audio. Further tests cover the document's stamp and section order, and the loader on foreign,
 * partial, damaged and malformed input. They also cover schema migration, route validation, the
 * potential-count mirror, the edit revision, and a restore that comes before the start-up message.
 * Each StateDocument fixture owns two processors, reached through a() and b(), plus a temporary
 * sample file, and root() is the second processor's live state.
 */
#include "core/StateDocumentFixture.h"

#include <type_traits>

using namespace StateTesting;

namespace
{
    // What each callback parameter last handed to its callbacks, by parameter ID. Installs one
    // recording callback on every parameter of the set (added to the lists, or replacing the single
    // callbacks of this test's instance).
    class CallbackRecorder
    {
    public:
        // Each ranged parameter is tried against the twelve callback parameter types in order. The
        // first type that matches installs the recorder, so numRecorded counts the parameters of
        // those types, each at most once.
        explicit CallbackRecorder (Params& params)
        {
            for (auto* parameter : params.apvts.processor.getParameters ())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                    record<CallbackParameterFloat<0, 0>, CallbackParameterFloat<0, 1>, CallbackParameterFloat<1, 0>,
                        CallbackParameterFloat<1, 1>, CallbackParameterInt<0, 0>, CallbackParameterInt<0, 1>,
                        CallbackParameterInt<1, 0>, CallbackParameterInt<1, 1>, CallbackParameterChoice<0>,
                        CallbackParameterChoice<1>, CallbackParameterBool<0>, CallbackParameterBool<1>> (ranged);
        }

        ~CallbackRecorder ()
        {
            // Each stored function detaches one list callback that tryRecord added.
            for (auto& unsubscribe : unsubscribes)
                unsubscribe ();
        }

        int numRecorded () const { return recorded; }
        // Keyed by parameter ID; a later call for the same ID overwrites the entry, so only the
        // last value is kept, widened to double.
        std::map<juce::String, double> values;

    private:
        // True when the type's first template argument is 1, which selects the callback list;
        // otherwise the single callback is replaced. Only the specialisations below are defined,
        // so any other type fails to compile.
        template <typename P> struct UsesList;
        template <int L, int C> struct UsesList<CallbackParameterFloat<L, C>> : std::bool_constant<L == 1>
        {
        };
        template <int L, int C> struct UsesList<CallbackParameterInt<L, C>> : std::bool_constant<L == 1>
        {
        };
        template <int L> struct UsesList<CallbackParameterChoice<L>> : std::bool_constant<L == 1>
        {
        };
        template <int L> struct UsesList<CallbackParameterBool<L>> : std::bool_constant<L == 1>
        {
        };

        template <typename... Types> void record (juce::RangedAudioParameter* parameter)
        {
            // The || fold stops at the first tryRecord that returns true, and the whole fold adds
            // at most 1.
            recorded += (tryRecord<Types> (parameter) || ...) ? 1 : 0;
        }

        template <typename P> bool tryRecord (juce::RangedAudioParameter* parameter)
        {
            auto* typed = dynamic_cast<P*> (parameter);
            if (typed == nullptr)
                return false;

            // Captures the ID by value; whatever numeric type the callback passes is stored as a
            // double.
            auto store = [this, id = parameter->getParameterID ()] (auto v) { values[id] = (double)v; };
            if constexpr (UsesList<P>::value)
                unsubscribes.push_back (typed->addCallback (store));
            else
                typed->setCallback (store);
            return true;
        }

        std::vector<std::function<void ()>> unsubscribes;
        int recorded = 0;
    };

    // Sets the value on the first PARAM child with that ID, or appends a new PARAM child if there
    // is none. ValueTree copies share their data, so the caller's tree changes as well as the
    // returned one.
    juce::ValueTree withParam (juce::ValueTree doc, const juce::String& id, const juce::var& value)
    {
        for (auto child : doc)
            if (child.hasType ("PARAM") && child["id"].toString () == id)
            {
                child.setProperty ("value", value, nullptr);
                return doc;
            }
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", id, nullptr).setProperty ("value", value, nullptr);
        doc.appendChild (param, nullptr);
        return doc;
    }

    // Unparsable text gives an invalid ValueTree, which tests check with isValid or hand to a
    // loader to see how it reacts.
    juce::ValueTree docFromXml (const char* text)
    {
        auto xml = juce::parseXML (text);
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree ();
    }

    struct StateDocument : ::testing::Test
    {
        // Members are built in declaration order: the temporary file's name first, then two
        // processors, each run through its start-up message.
        juce::TemporaryFile sampleFile { ".wav" };
        std::unique_ptr<QuiravelmontAudioProcessor> first = makeProcessor ();
        std::unique_ptr<QuiravelmontAudioProcessor> second = makeProcessor ();

        // Writing text makes the file exist with a size and a modification time that the sample
        // reference can record.
        StateDocument () { sampleFile.getFile ().replaceWithText ("not really audio"); }

        Params& a () { return first->getParams (); }
        Params& b () { return second->getParams (); }
        juce::ValueTree root () { return b ().apvts.state; }
    };
}

TEST_F (StateDocument, WholeStateRoundTripsBetweenTwoProcessorsAndSavesAgainByteForByte)
{
    fillEverySection (*first, sampleFile.getFile ());
    const auto saved = saveState (*first);

    // The loop lets any loading work that was queued as messages finish before the comparison.
    second->setStateInformation (saved.getData (), (int)saved.getSize ());
    runMessageLoop (5);

    // Parameters are matched by index, which relies on both processors creating them in the same
    // order.
    for (int i = 0; i < first->getParameters ().size (); ++i)
        EXPECT_EQ (first->getParameters ()[i]->getValue (), second->getParameters ()[i]->getValue ()) << i;

    // Every table the engine reads is the same (the rendered comparison is the test below).
    expectSameEngineTables (a (), b ());
    EXPECT_EQ (b ().getExternalSamplePath (0), sampleFile.getFile ().getFullPathName ());

    // Saving the loaded instance must reproduce the original bytes, and saving the first again
    // must as well, so saving leaves the document unchanged.
    EXPECT_EQ (saveState (*second), saved);
    EXPECT_EQ (saveState (*first), saved);

    // What the engine's parameter callbacks receive from the loaded state is what they receive from
    // the original. (The recorder takes the single callbacks over, so it comes after the tables.)
    CallbackRecorder received (b ());
    CallbackRecorder expected (a ());
    // Sync pushes each parameter's current value to its callbacks; both recorders are installed
    // first, so each map holds one instance's values.
    b ().syncEngineFromState ();
    a ().syncEngineFromState ();
    // 190 is the number of parameters of the twelve callback types, counted on the first
    // processor.
    EXPECT_EQ (expected.numRecorded (), 190);
    // Every parameter but the four external pen positions, whose callbacks would draw.
    EXPECT_EQ (received.values.size (), (size_t)190 - 4);
    EXPECT_EQ (received.values, expected.values);
}

TEST_F (StateDocument, SavedDocumentCarriesStampAndEverySectionInOrder)
{
    fillEverySection (*first, sampleFile.getFile ());
    const auto doc = documentOf (saveState (*first));

    EXPECT_EQ (doc.getType ().toString (), "Quiravelmont");
    // presetSchema, createdWith and buildCode appear only in the saved copy, as the check on the
    // live state below shows.
    EXPECT_EQ (doc["presetSchema"].toString (), "1");
    EXPECT_EQ (doc["createdWith"].toString (), "1.0.0");
    EXPECT_EQ (doc["buildCode"].toString (), "65536");
    EXPECT_EQ (doc["version"].toString (), "0.1.0") << "the loaded Init preset's own version stays";
    EXPECT_EQ (a ().apvts.state["createdWith"].toString (), "0.1.1") << "the live state itself is never stamped";

    juce::StringArray sections;
    for (const auto& child : doc)
        if (!child.hasType ("PARAM"))
            sections.add (child.getType ().toString ());
    // Joined into one string so that a reordered, missing or extra section fails a single
    // comparison.
    EXPECT_EQ (sections.joinIntoString (","), "SAMPLES,WAVES,POTENTIALS,MODS");

    const auto sample = doc.getChildWithName ("SAMPLES").getChildWithName ("SRC_I_SAMPLE");
    EXPECT_EQ (sample["name"].toString (), sampleFile.getFile ().getFileName ());
    EXPECT_EQ ((juce::int64)sample["size"], sampleFile.getFile ().getSize ());
    // mtime only has to be positive, because the temporary file's time changes from run to run.
    EXPECT_GT ((juce::int64)sample["mtime"], 0);

    const auto mods = doc.getChildWithName ("MODS");
    // All twelve modulation sources get a MOD child, indexed 0 to 11 in order, including sources
    // without routes.
    ASSERT_EQ (mods.getNumChildren (), 12);
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ ((int)mods.getChild (m)["index"], m);
    // The index plus one d_<target> property for each route of source 0: d_2 and d_33 from
    // fillEverySection.
    EXPECT_EQ (mods.getChild (0).getNumProperties (), 3);
    EXPECT_EQ ((float)(double)mods.getChild (0)["d_33"], -0.125f);
    // The stored double must cast back exactly to the float that was set.
    EXPECT_EQ ((float)(double)mods.getChild (7)["d_16"], 0.1595277786254883f);
    EXPECT_EQ (mods.getChild (1).getNumProperties (), 1) << "a source without routes is a bare MOD";
}

TEST_F (StateDocument, LoaderAcceptsUnknownRootUnknownAndMissingParamsAndMissingSections)
{
    fillEverySection (*second, sampleFile.getFile ());
    // The handles are taken before the load, and the same parameter objects are read after it.
    auto* voices = b ().apvts.getParameter ("activeVoices_");
    auto* bandlimit = b ().apvts.getParameter ("bandlimit_I");
    // bandlimit_I is moved away and enabledSource_II is switched off, so the load can be seen to
    // leave one and restore the other.
    bandlimit->setValueNotifyingHost (0.0f);
    b ().apvts.getParameter ("enabledSource_II")->setValueNotifyingHost (0.0f);

    const auto doc = docFromXml (R"(<SomethingElse presetName="Other">
        <PARAM id="enabledSource_II" value="1.0"/>
        <PARAM id="cursorMode_I" value="2.0"/>
        <PARAM id="activeVoices_" value="4.0"/>
      </SomethingElse>)");
    ASSERT_TRUE (doc.isValid ());
    // The root type differs and cursorMode_I is not a parameter of this processor; neither stops
    // the load.
    b ().replaceState (doc);
    runMessageLoop (5);

    EXPECT_EQ (b ().apvts.getParameter ("enabledSource_II")->getValue (), 1.0f);
    // Compared in plain units: 4 voices after converting back from 0 to 1.
    EXPECT_EQ (voices->convertFrom0to1 (voices->getValue ()), 4.0f);
    EXPECT_EQ (bandlimit->getValue (), 0.0f) << "a parameter the document lacks keeps its value";
    EXPECT_TRUE (b ().wasStateRestored ());

    // Sections the document lacks are added, empty, and no undo step takes them away again.
    EXPECT_FALSE (b ().undoManager.canUndo ());
    for (auto* type : { "SAMPLES", "WAVES", "POTENTIALS", "MODS" })
        EXPECT_EQ ((int)root ().getChildWithName (type)["version"], 1) << type;
    for (auto* type : { "SRC_I_SAMPLE", "SRC_II_SAMPLE" })
        EXPECT_EQ (root ().getChildWithName ("SAMPLES").getChildWithName (type)["path"].toString (), "");
    EXPECT_EQ (root ().getChildWithName ("MODS").getNumChildren (), 0);

    // No routes without a MODS section, an all-zero initial wave without WAVES, and the potentials
    // the source held, written into the new children.
    for (int m = 0; m < ModulatorParams::numSources; ++m)
        EXPECT_TRUE (b ().modulatorParams.getRoutes (m)->empty ());
    const auto wave = b ().sources[0].initialWave.load ();
    for (int i = 0; i < waveSize; ++i)
        ASSERT_EQ (wave->frame (0)[i], 0.0f);
    const auto potentials = root ().getChildWithName ("POTENTIALS").getChildWithName ("SRC_II_POTENTIALS");
    // 12 is the count source II held from fillEverySection (5 + 7 × 1). It is written into the new
    // child together with its encoded types.
    EXPECT_EQ ((int)potentials["numPotentials"], 12);
    EXPECT_EQ (b ().sources[1].potentialCount.load (), 12);
    EXPECT_TRUE (potentials.hasProperty ("potType_b64"));

    // Unknown entries stay in the document and are saved again.
    const auto saved = documentOf (saveState (*second));
    // The foreign root type is saved again as it was.
    EXPECT_EQ (saved.getType ().toString (), "SomethingElse");
    bool keptUnknown = false;
    for (const auto& child : saved)
        keptUnknown = keptUnknown || child["id"].toString () == "cursorMode_I";
    EXPECT_TRUE (keptUnknown);
}

TEST_F (StateDocument, SchemaIsMigratedOnlyWhenMissingOrNotPositive)
{
    struct Case
    {
        const char* stored;
        const char* expected;
    };
    // Each case replaces the second processor's state with a copy of the first's fresh state, so
    // the cases do not affect one another. Missing, zero, negative, non-numeric and smallest-int
    // values become 1, while a positive 2 is kept.
    for (const auto& c : { Case { nullptr, "1" }, Case { "0", "1" }, Case { "-3", "1" }, Case { "abc", "1" },
             Case { "2", "2" }, Case { "-2147483648", "1" } })
    {
        auto doc = a ().apvts.copyState ();
        doc.removeProperty ("presetSchema", nullptr);
        if (c.stored != nullptr)
            doc.setProperty ("presetSchema", c.stored, nullptr);
        b ().replaceState (doc);
        EXPECT_EQ (root ()["presetSchema"].toString (), c.expected) << (c.stored ? c.stored : "missing");
    }
}

TEST_F (StateDocument, ModulationLoaderTakesOnlyValidRoutes)
{
    // Set before the load, so the check at the end shows that replaceState keeps the selection.
    b ().modulatorParams.setSelectedTarget (16, true);
    auto doc = a ().apvts.copyState ();
    doc.removeChild (doc.getChildWithName ("MODS"), nullptr);
    // Only MOD children with an index that is in range are used. Index 12, a missing index and
    // NOTMOD all give no routes, and index 7 mixes accepted and rejected keys.
    doc.appendChild (docFromXml (R"(<MODS version="1">
        <MOD index="12" d_0="0.5"/>
        <MOD d_1="0.5"/>
        <NOTMOD index="3" d_2="0.5"/>
        <MOD index="7" d_7="0.0000005" d_16="-0.25" d_41="0.5" d_99999999999="0.5" d_-3="0.5"
             d_="0.75" d_x="0.25" x_5="0.5" d_39="abc" d_40="1e400" d_13="0.125"/>
        <MOD index="2" d_016="0.5"/>
      </MODS>)"),
        nullptr);
    b ().replaceState (doc);

    std::vector<std::pair<int, float>> vel;
    for (const auto& route : *b ().modulatorParams.getRoutes (7))
        vel.emplace_back (route.target, route.depth);
    // Kept from source 7, in document order: d_16 = -0.25, d_ and d_x each as target 0 with their
    // own depths, and d_13 = 0.125. Dropped: d_7 with its near-zero depth, d_41, the overflowing
    // and negative keys, x_5, the text depth and 1e400.
    const std::vector<std::pair<int, float>> expected { { 16, -0.25f }, { 0, 0.75f }, { 0, 0.25f }, { 13, 0.125f } };
    EXPECT_EQ (vel, expected);

    // Source 2's d_016 is read as target 16, with the leading zero ignored.
    ASSERT_EQ (b ().modulatorParams.getRoutes (2)->size (), (size_t)1);
    EXPECT_EQ (b ().modulatorParams.getRoutes (2)->front ().target, 16);
    for (int m : { 0, 1, 3, 11 })
        EXPECT_TRUE (b ().modulatorParams.getRoutes (m)->empty ()) << m;

    // The compiled table follows, and the selection is kept.
    EXPECT_TRUE (b ().modulatorParams.hasRoutesForTarget (13));
    // Target 7 has no compiled route because d_7 was dropped.
    EXPECT_FALSE (b ().modulatorParams.hasRoutesForTarget (7));
    EXPECT_EQ (b ().modulatorParams.getSelectedTarget (), 16);
}

TEST_F (StateDocument, DamagedOrPartialSectionsFallBackAsDocumented)
{
    fillEverySection (*second, sampleFile.getFile ());
    // The list pointer is kept so the positions after the load can be compared with what source II
    // held.
    const auto previousList = b ().sources[1].potentialList.load ();
    auto doc = documentOf (saveState (*second));

    // A wave child of the wrong size becomes an all-zero wave; the other wave loads.
    doc.getChildWithName ("WAVES").getChildWithName ("SRC_I_INITIAL").setProperty ("size", 256, nullptr);
    // Positions without types: the source's current potentials are written over them first.
    auto potentialsII = doc.getChildWithName ("POTENTIALS").getChildWithName ("SRC_II_POTENTIALS");
    potentialsII.removeProperty ("potType_b64", nullptr);
    potentialsII.setProperty ("potPos_b64", "96.AAAA", nullptr);
    // A sample child with a name but no path.
    auto sampleII = doc.getChildWithName ("SAMPLES").getChildWithName ("SRC_II_SAMPLE");
    sampleII.removeProperty ("path", nullptr);

    // The tree is passed directly, without going through a saved blob.
    b ().replaceState (doc);

    for (int i = 0; i < waveSize; ++i)
        ASSERT_EQ (b ().sources[0].initialWave.load ()->frame (0)[i], 0.0f);
    // Seed 2.5 is the wave that fillEverySection gave source II (1.5 + 1), so source II's wave
    // still loads.
    EXPECT_EQ (b ().sources[1].initialWave.load ()->frame (0)[5], waveOf (2.5f).frame (0)[5]);
    EXPECT_EQ (b ().sources[1].potentialList.load ()->positions, previousList->positions);
    EXPECT_EQ (b ().sources[1].potentialCount.load (), 12);

    const auto sample = root ().getChildWithName ("SAMPLES").getChildWithName ("SRC_II_SAMPLE");
    EXPECT_EQ (sample["path"].toString (), "");
    EXPECT_EQ (sample["name"].toString (), "missing.flac");
    EXPECT_EQ (b ().getExternalSamplePath (1), "");
    // Index 7 is not one of the two sources and gives an empty path.
    EXPECT_EQ (b ().getExternalSamplePath (7), "");
}

TEST (StateDamage, WhatIsMissingOrIgnoredOnPurposeIsNoDamage)
{
    // A preset is refused when the loader would have to drop or replace part of it; what earlier
    // versions never wrote, and what the loader skips by design, must not count.
    const char* documents[] = {
        R"(<Quiravelmont/>)",
        R"(<Quiravelmont><WAVES version="1"/><POTENTIALS version="1"/><MODS version="1"/><SAMPLES version="1"/></Quiravelmont>)",
        R"(<Quiravelmont><WAVES><SRC_I_INITIAL version="1" size="512"/></WAVES>
             <POTENTIALS><SRC_II_POTENTIALS numPotentials="3"/></POTENTIALS></Quiravelmont>)",
        R"(<Quiravelmont><MODS><MOD index="3"/><MOD index="7" d_16="-0.25" d_="0.5" d_2="0.0000005" depth="x"/>
             <NOTMOD index="99" d_77="loud"/></MODS></Quiravelmont>)",
        R"(<Quiravelmont><SAMPLES><SRC_I_SAMPLE path="/gone.wav" size="x" mtime=""/><SRC_II_SAMPLE name="n"/></SAMPLES></Quiravelmont>)",
    };
    for (const auto* text : documents)
        EXPECT_EQ (Params::describeDamage (docFromXml (text)), "") << text;

    // The damage this guards against, in the form the loader refuses (the presets bar's tests load
    // each kind through the bar).
    EXPECT_NE (Params::describeDamage (docFromXml (R"(<Quiravelmont><MODS><MOD d_1="0.5"/></MODS></Quiravelmont>)")), "");
}

TEST_F (StateDocument, DamagedBlobsLeaveThePreviousStateInPlace)
{
    fillEverySection (*second, sampleFile.getFile ());
    const auto before = saveState (*second);

    // Half of the bytes, so the length in the header is larger than the data that is present.
    juce::MemoryBlock truncated (before.getData (), before.getSize () / 2);
    juce::MemoryBlock wrongMagic (before);
    // Flipping bits in the first byte breaks the header's magic number.
    static_cast<char*> (wrongMagic.getData ())[0] ^= 0x55;
    // Plain XML text without the binary header.
    const char text[] = "<Quiravelmont><PARAM id=\"enabledSource_I\" value=\"0\"/></Quiravelmont>";

    // Text that is not UTF-8 (here a lead byte that claims the terminator and beyond) once made the
    // framework's XML reader loop for ever.
    const char damagedText[]
        = "<Quiravelmont><PARAM id=\"gain_I\" value=\"0.5\"/><PARAVC2!\xfe\"\0\0<?xml version\xff\xff"
          "=\"1.0\" encoding=\"UTF-8\"?><Quiravelmont/>";
    juce::MemoryBlock notUtf8;
    // An empty element supplies a valid header. The body is then cut off and the damaged text
    // appended, and bytes 4 to 7 are set to the text's length so the header still matches the
    // body.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Quiravelmont"), notUtf8);
    notUtf8.setSize (8);
    notUtf8.append (damagedText, sizeof (damagedText) - 1);
    *reinterpret_cast<juce::uint32*> (juce::addBytesToPointer (notUtf8.getData (), 4))
        = (juce::uint32)sizeof (damagedText) - 1;

    for (const auto& blob :
        { truncated, wrongMagic, notUtf8, juce::MemoryBlock (text, sizeof (text)), juce::MemoryBlock () })
    {
        second->setStateInformation (blob.getData (), (int)blob.getSize ());
        runMessageLoop (2);
        EXPECT_EQ (saveState (*second), before);
    }
    // An invalid tree passed to replaceState is refused in the same way.
    b ().replaceState ({});
    EXPECT_EQ (saveState (*second), before);

    const char validAfterNul[] = "<Quiravelmont/>\0<Quiravelmont/>";
    // A NUL byte inside the given length makes the whole buffer refused. The last check passes
    // only the 15 bytes before the NUL, which parse.
    EXPECT_EQ (Params::parseStateText (validAfterNul, sizeof (validAfterNul) - 1), nullptr);

    // A processing instruction followed by text inside an element once kept the reader going for ever;
    // the declaration at the start is fine.
    const juce::String instruction
        = "<Quiravelmont><PARAM id=\"gain_I\" value=\"0.5\"/>\r<?xml version=\"1.0\"?>ue=\"0\"/>"
          "</Quiravelmont>";
    EXPECT_EQ (Params::parseStateText (instruction.toRawUTF8 (), instruction.getNumBytesAsUTF8 ()), nullptr);
    const juce::String declared = "\n <?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quiravelmont/>";
    EXPECT_NE (Params::parseStateText (declared.toRawUTF8 (), declared.getNumBytesAsUTF8 ()), nullptr);
    EXPECT_NE (Params::parseStateText (validAfterNul, 15), nullptr);
}

TEST_F (StateDocument, PotentialCountFollowsTheDocumentThroughTheMirror)
{
    setPotentials (b (), 0, 9, 3);
    b ().commitPotentials (0);
    const auto fieldWithThree = b ().sources[0].potentialField.load ()->values;

    auto child = root ().getChildWithName ("POTENTIALS").getChildWithName ("SRC_I_POTENTIALS");
    child.setProperty ("numPotentials", 30, nullptr);
    // Setting numPotentials in the live tree, without a commit, updates the engine's count; 30
    // becomes 24.
    EXPECT_EQ (b ().sources[0].potentialCount.load (), 24);
    EXPECT_NE (b ().sources[0].potentialField.load ()->values, fieldWithThree);

    child.setProperty ("numPotentials", 3, nullptr);
    // Going back to 3 gives the field exactly as it was, so the field is rebuilt from the count
    // each time.
    EXPECT_EQ (b ().sources[0].potentialField.load ()->values, fieldWithThree);
    EXPECT_EQ (b ().numPotentialsOf (0).get (), 3);

    // After a load the mirror follows the new document, not the old one.
    b ().replaceState (a ().apvts.copyState ());
    // child still belongs to the tree from before the load, so writing to it leaves the count at
    // the loaded value, 0.
    child.setProperty ("numPotentials", 7, nullptr);
    EXPECT_EQ (b ().sources[0].potentialCount.load (), 0);
}

TEST_F (StateDocument, LoadAdoptsTheDocumentsEditRevision)
{
    b ().replaceState (withParam (a ().apvts.copyState (), "editRevision", 73.0));
    EXPECT_EQ (editRevision (b ()).get (), 73);
    // Both the processor's revision and its last-seen revision take the loaded value straight
    // away, before any message runs.
    EXPECT_EQ (b ().getRevision (), 73);
    EXPECT_EQ (b ().getLastSeenRevision (), 73);

    runMessageLoop (5); // the bridge's message for the loaded value finds nothing to do
    EXPECT_EQ (b ().getRevision (), 73);
    EXPECT_FALSE (b ().undoManager.canUndo ());
}

TEST_F (StateDocument, AStateRestoredBeforeTheStartUpMessageKeepsTheInitialStateAway)
{
    fillEverySection (*first, sampleFile.getFile ());
    const auto saved = saveState (*first);

    // Built without running the message loop, so the state arrives before the start-up message.
    QuiravelmontAudioProcessor restoredEarly;
    restoredEarly.setStateInformation (saved.getData (), (int)saved.getSize ());
    runMessageLoop (5);

    EXPECT_TRUE (restoredEarly.getParams ().wasStateRestored ());
    // The start-up message found a restored state and did not initialise over it.
    EXPECT_FALSE (restoredEarly.getParams ().isInitialised ());
    EXPECT_EQ (saveState (restoredEarly), saved);

    // A processor that goes before its start-up message runs leaves the message nothing to do.
    std::make_unique<QuiravelmontAudioProcessor> ().reset ();
    runMessageLoop (5);
}

// A state saved by this version and loaded into a fresh instance sounds the same: the same note,
// rendered from the same start, gives the same samples.
TEST_F (StateDocument, AReloadedStateSoundsTheSame)
{
    auto& params = a ();
    const auto set = [&] (const juce::String& id, float plainValue)
    {
        auto* parameter = params.apvts.getParameter (id);
        // Plain values are converted to 0 to 1 before they are set.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    };
    set ("enabledSource_II", 1.0f);
    set ("shapeMode_A", 5.0f);
    set ("cutoff_A", 0.7f);
    set ("entangleMode_", 1.0f);
    for (int s = 0; s < 2; ++s)
    {
        setWave (params, s, 1.0f + (float)s);
        params.commitInitialWave (s);
        setPotentials (params, s, 2 + s, 3);
        params.commitPotentials (s);
    }
    params.modulatorParams.addRoute (0, 2, 0.25f); // "LFO1" -> "Pitch I"
    params.modulatorParams.rebuildModulationTable ();
    params.commitModulationMatrix ();
    runMessageLoop (5);

    const auto render = [] (QuiravelmontAudioProcessor& p)
    {
        // 120 blocks of 256 samples at 44.1 kHz is about 0.7 s. Note on at block 0 and note off at
        // block 60, so both the held note and its release are rendered.
        constexpr int blockSize = 256, blocks = 120;
        p.prepareToPlay (44100.0, blockSize);
        juce::AudioBuffer<float> out (2, blockSize * blocks);
        juce::AudioBuffer<float> block (2, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8)90), 0);
            if (b == blocks / 2)
                midi.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
            block.clear ();
            p.processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, b * blockSize, block, c, 0, blockSize);
        }
        return out;
    };

    const auto saved = saveState (*first);
    // Rendered after saving, so both processors play from the same saved state.
    const auto before = render (*first);

    second->setStateInformation (saved.getData (), (int)saved.getSize ());
    runMessageLoop (5);
    const auto after = render (*second);

    // Without this check, two silent renders would pass the comparison.
    ASSERT_GT (before.getMagnitude (0, before.getNumSamples ()), 1.0e-3f) << "the note must sound";
    float largestDifference = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < before.getNumSamples (); ++i)
            largestDifference = std::max (largestDifference, std::abs (before.getSample (c, i) - after.getSample (c, i)));
    // The tolerance allows tiny floating-point differences and nothing more.
    EXPECT_LT (largestDifference, 1.0e-5f);
}
