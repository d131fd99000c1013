/*
 * Tests for the panel that picks a source's wave. They cover loading audio files of each supported
 * format by drop or by chooser, refusing unusable files with a warning, switching to embedded
 * wavetables, and keeping the per-source sample record in the parameter state, the undo history
 * and the SampleSlot in step. The WaveSources fixture makes the tone files once per suite with the
 * sox command-line tool, and gives each test a fresh processor, slot and message recorder. Most
 * steps pump the message loop after an action because the panel's loads and record writes arrive
 * as posted messages. The concurrency tests restore state from another thread and check that only
 * the message thread touches the slot and the watched record.
 */
#include "CursorPanelFixture.h"
#include "../editor/EditorTestSupport.h"

#include "CraftedAudioFiles.h"

#include "core/OptionLists.h"
#include "ui/waveview/CursorWaveComponent.h"

using namespace CursorPanelTesting;

namespace
{
    // Short tones in every format a user can choose, made with sox.
    struct SampleFiles
    {
        // A TemporaryFile with an empty suffix yields an unused path, which serves as a folder:
        // the constructor creates it and the destructor removes it with every tone inside.
        juce::TemporaryFile folderHolder { "" };
        juce::File folder = folderHolder.getFile ();

        SampleFiles () { folder.createDirectory (); }
        ~SampleFiles () { folder.deleteRecursively (); }

        // Runs sox to synthesise a 0.05 s sine at 44.1 kHz, with the file extension choosing the
        // format. Failures only raise non-fatal expectations and the file is returned anyway, so a
        // later check meets the missing or empty file.
        juce::File make (const juce::String& fileName, double frequency = 440.0, int channels = 1)
        {
            const auto file = folder.getChildFile (fileName);
            juce::ChildProcess sox;
            const juce::StringArray command { "sox", "-n", "-r", "44100", "-c", juce::String (channels), "-b", "16",
                file.getFullPathName (), "synth", "0.05", "sine", juce::String (frequency) };
            const auto typed = fileName.endsWithIgnoreCase (".ogg") || fileName.endsWithIgnoreCase (".mp3");
            auto args = command;
            // Indices 6 and 7 hold "-b" and "16"; removing both leaves the bit depth to the Ogg
            // and MP3 encoders.
            if (typed)
                args.removeRange (6, 2); // lossy formats choose their own depth
            EXPECT_TRUE (sox.start (args)) << fileName;
            // Waits up to 20 seconds; the exit-code check that follows prints sox's output when
            // the run failed.
            sox.waitForProcessToFinish (20000);
            EXPECT_EQ (sox.getExitCode (), 0u) << fileName << ": " << sox.readAllProcessOutput ();
            EXPECT_GT (file.getSize (), 0) << fileName;
            return file;
        }
    };

    struct WaveSources : ::testing::Test
    {
        // Static, so the files are made once per suite in SetUpTestSuite and shared by every test,
        // while the non-static members below are rebuilt for each test.
        static inline std::unique_ptr<SampleFiles> files;
        static inline juce::File wav, aiff, flac, ogg, mp3, upperWav, twoDots;

        static void SetUpTestSuite ()
        {
            files = std::make_unique<SampleFiles> ();
            wav = files->make ("tone.wav");
            aiff = files->make ("tone.aiff");
            flac = files->make ("tone.flac");
            ogg = files->make ("tone.ogg");
            mp3 = files->make ("tone.mp3");
            // Stereo and with an upper-case extension, so loading must match extensions without
            // regard to case and keep both channels.
            upperWav = files->make ("LOUD.WAV", 220.0, 2);
            // Two dots in the name: the shown name drops only the last extension, giving
            // "take.two".
            twoDots = files->make ("take.two.aif");
        }
        static void TearDownTestSuite () { files.reset (); }

        // makeProcessor has already run the start-up message, so the state tree exists before any
        // panel is built on it.
        std::unique_ptr<QuiravelmontAudioProcessor> processor = makeProcessor ();
        Params& params = processor->getParams ();
        juce::UndoManager& undo = params.undoManager;
        SampleSlot slot;
        // The panel reports refusals through this object; tests read its warnings list instead of
        // a dialog.
        RecordingMessages messages;

        std::unique_ptr<CursorWaveComponent> openPanel (int source = 0, SampleSlot* into = nullptr)
        {
            // Without an explicit slot the panel writes into the fixture's slot; tests of source
            // II pass their own so the two panels' loads can be told apart.
            auto panel = std::make_unique<CursorWaveComponent> (params, source, into != nullptr ? *into : slot, messages);
            runMessageLoop (10); // the loads it posts
            return panel;
        }

        juce::String slotName (const SampleSlot& s) const
        {
            const auto sample = s.getSample ();
            return sample != nullptr ? sample->name : juce::String ("<empty>");
        }

        juce::ValueTree record (int source = 0)
        {
            // A source's record is the child named by its sample id under the samples node; if
            // either is missing this yields an invalid tree.
            return params.state ().state.getChildWithName (Params::samplesId).getChildWithName (Params::sampleIds[(size_t)source]);
        }

        // A user's choice in the selector: the combo box tells its attachment and then the panel.
        static void chooseInSelector (CursorWaveComponent& panel, int itemIndex)
        {
            // A synchronous notification runs the listeners before returning; the loop run
            // afterwards lets whatever the panel posted finish.
            panel.waveSelector.combo.setSelectedItemIndex (itemIndex, juce::sendNotificationSync);
            runMessageLoop (10);
        }

        // The position in the wavetable name list is also the choice index of waveFile_I, as the
        // checks against choiceOf show; -1 if the name is absent.
        static int itemOf (const juce::String& waveName) { return OptionLists::wavetableNames.indexOf (waveName); }
    };
}

TEST_F (WaveSources, EveryFormatDroppedOrChosenLoadsAndIsRecorded)
{
    auto panel = openPanel ();
    struct Case
    {
        juce::File file;
        const char* shownName;
        bool dropped;
    };
    // Formats alternate between a drop and the chooser's callback, so both ways are exercised. The
    // shown name is the file name without its last extension.
    const Case cases[] = {
        { wav, "tone", true },
        { aiff, "tone", false },
        { flac, "tone", true },
        { ogg, "tone", false },
        { mp3, "tone", true },
        { upperWav, "LOUD", true },
        { twoDots, "take.two", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName ());
        // The label is reset to a placeholder so each case proves the load wrote it again, even
        // though several files share the name "tone".
        panel->nameLabel.setText ("-", juce::dontSendNotification);
        // History is cleared per case so the one-transaction check below counts only this file's
        // record.
        undo.clearUndoHistory ();

        if (c.dropped)
        {
            EXPECT_TRUE (panel->dropZone.isInterestedInFileDrag ({ c.file.getFullPathName () }));
            panel->dropZone.filesDropped ({ c.file.getFullPathName () }, 3, 3);
        }
        else
        {
            panel->dropZone.chooserClosed (c.file); // what the chooser's callback runs
            // Only the chooser remembers the folder for its next opening; the next test shows a
            // drop leaves it alone.
            EXPECT_EQ (panel->dropZone.getLastFolder (), c.file.getParentDirectory ());
        }
        // The sample is in the slot before any message runs. Its pointer is kept to prove the
        // posted record write does not decode the file a second time.
        const auto decoded = slot.getSample ();
        runMessageLoop (10);
        EXPECT_EQ (slot.getSample (), decoded) << "the file is decoded once, not again for its record";

        const auto sample = slot.getSample ();
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->name, c.shownName);
        EXPECT_EQ (sample->path, c.file.getFullPathName ());
        // 0.05 s at 44.1 kHz is about 2205 frames, so more than 2000 shows the whole tone was
        // read; a peak above 0.3 shows it is not silence.
        EXPECT_GT (sample->buffer.getNumSamples (), 2000);
        EXPECT_GT (sample->buffer.getMagnitude (0, 0, sample->buffer.getNumSamples ()), 0.3f);
        EXPECT_EQ (panel->nameLabel.getText (), c.shownName);

        const auto r = record ();
        EXPECT_EQ (r.getProperty (Params::pathId).toString (), c.file.getFullPathName ());
        // The record keeps the file name with its extension, whereas the sample's name drops it.
        EXPECT_EQ (r.getProperty (Params::nameId).toString (), c.file.getFileName ());
        // Size in bytes and modification time in milliseconds must equal what the file system
        // reports for the file.
        EXPECT_EQ ((juce::int64)r.getProperty (Params::sizeId), c.file.getSize ());
        EXPECT_EQ ((juce::int64)r.getProperty (Params::mtimeId), c.file.getLastModificationTime ().toMilliseconds ());
        EXPECT_EQ (undo.getUndoDescription (), "Set external sample (I)");
        EXPECT_EQ (undo.getUndoDescriptions ().size (), 1) << "one transaction per recorded file";
    }
}

TEST_F (WaveSources, DropsAcceptOnlyAudioFilesAndTakeTheFirst)
{
    auto panel = openPanel ();
    auto& zone = panel->dropZone;
    const auto text = files->folder.getChildFile ("notes.txt");
    text.replaceWithText ("not audio");
    // A directory whose name ends in .wav, so acceptance must depend on it being a file and not
    // only on its extension.
    const auto folderNamedWav = files->folder.getChildFile ("folder.wav");
    folderNamedWav.createDirectory ();

    EXPECT_FALSE (zone.isInterestedInFileDrag ({ text.getFullPathName () }));
    EXPECT_FALSE (zone.isInterestedInFileDrag ({ files->folder.getFullPathName () }));
    // A list is of interest as soon as any entry is an audio file, even when the first entry is
    // not.
    EXPECT_TRUE (zone.isInterestedInFileDrag ({ text.getFullPathName (), ogg.getFullPathName () }));

    // Of three entries, the first audio one (ogg) is loaded, not the last.
    zone.filesDropped ({ text.getFullPathName (), ogg.getFullPathName (), wav.getFullPathName () }, 0, 0);
    EXPECT_EQ (slot.getSample ()->path, ogg.getFullPathName ());
    EXPECT_EQ (zone.getLastFolder (), juce::File ()) << "a drop does not move the chooser";

    // A folder that looks like an audio file is passed over without a word.
    zone.filesDropped ({ folderNamedWav.getFullPathName () }, 0, 0);
    // The same folder through the chooser is ignored too; the loop run lets anything posted settle
    // before the slot and record are checked.
    zone.chooserClosed (folderNamedWav);
    runMessageLoop (10);
    EXPECT_EQ (slot.getSample ()->path, ogg.getFullPathName ());
    EXPECT_EQ (params.getExternalSamplePath (0), ogg.getFullPathName ());
    EXPECT_TRUE (messages.warnings.isEmpty ());

    // Cancelling the chooser changes nothing, not even where it opens next.
    zone.chooserClosed (wav);
    // The wav choice just before this sets the folder and loads wav, so the empty File a cancelled
    // chooser hands back has a state to leave unchanged.
    zone.chooserClosed (juce::File ());
    EXPECT_EQ (zone.getLastFolder (), wav.getParentDirectory ());
    EXPECT_EQ (slot.getSample ()->path, wav.getFullPathName ());
}

TEST_F (WaveSources, AFileThatCannotBeUsedIsRefusedWithItsReasonAndChangesNothing)
{
    using namespace CraftedAudioFiles;
    auto panel = openPanel ();
    panel->dropZone.filesDropped ({ wav.getFullPathName () }, 0, 0);
    runMessageLoop (10);
    ASSERT_EQ (slot.getSample ()->path, wav.getFullPathName ());
    const auto sampleBefore = slot.getSample ();
    // The record node as XML and the undo list are snapshotted so every refused file can be shown
    // to leave both exactly as they were.
    const auto recordBefore = params.state ().state.getChildWithName (Params::samplesId).toXmlString ();
    const auto historyBefore = undo.getUndoDescriptions ();
    ASSERT_EQ (historyBefore, juce::StringArray ("Set external sample (I)"));

    // The good wav's bytes, halved below to make a file whose header promises more audio than it
    // holds.
    juce::MemoryBlock whole;
    ASSERT_TRUE (wav.loadFileAsData (whole));
    const auto in = [] (const char* name) { return files->folder.getChildFile (name); };
    struct Case
    {
        juce::File file;
        bool dropped;
        juce::StringArray reason; // words the message must hold
    };
    // Each crafted file meets a different refusal: empty, not audio, cut short, header only, one
    // frame over the 2^24 cap at two rates, one byte over the 256 MB file limit, 65 channels, 17
    // channels of 2^22 frames that the message says need more than 256 MB, and no file at all.
    const Case cases[] = {
        { writeBytes (in ("empty.wav"), {}), true, { "empty" } },
        { writeBytes (in ("words.ogg"), juce::MemoryBlock ("only words, no sound", 20)), false,
            { "not an audio file", "WAV, AIFF, FLAC, Ogg Vorbis and MP3" } },
        { writeBytes (in ("half.wav"), juce::MemoryBlock (whole.getData (), whole.getSize () / 2)), true,
            { "damaged", "announces more audio" } },
        { writeBytes (in ("promise.wav"), wavHeader (100000, 1)), true, { "damaged" } },
        // The frame cap, 2^24, is 6.3 minutes at 44.1 kHz and 2.9 at 96 kHz.
        { silentWav (in ("long.wav"), (1u << 24) + 1, 1), false, { "44100 Hz", "6.3 minutes" } },
        { silentWav (in ("long96.wav"), (1u << 24) + 1, 1, 96000), true, { "96000 Hz", "2.9 minutes" } },
        { sparseFile (in ("huge.wav"), wavHeader (1u << 20, 1), ((std::uintmax_t)256 << 20) + 1), false,
            { "larger than the 256 MB" } },
        { silentWav (in ("wide.wav"), 16, 65), true, { "65 channels", "64 at the most" } },
        { silentWav (in ("deep.wav"), 1u << 22, 17), false, { "17 channels", "more than the 256 MB" } },
        { in ("gone.flac"), false, { "no file" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName ());
        messages.warnings.clear ();
        if (c.dropped)
            panel->dropZone.filesDropped ({ c.file.getFullPathName () }, 0, 0);
        else
            panel->dropZone.chooserClosed (c.file);
        runMessageLoop (10);

        // Exactly one warning per refusal: never silence and never a second message.
        ASSERT_EQ (messages.warnings.size (), 1);
        const auto& shown = messages.warnings[0];
        // The message opens with a fixed prefix and the full path, and the reason follows on the
        // next line.
        EXPECT_TRUE (shown.startsWith ("Could not load audio file: " + c.file.getFullPathName () + "\n")) << shown;
        for (const auto& words : c.reason)
            EXPECT_TRUE (shown.contains (words)) << shown;

        // A refusal leaves the same sample object in the slot, and the label, record and history
        // untouched.
        EXPECT_EQ (slot.getSample (), sampleBefore);
        EXPECT_EQ (panel->nameLabel.getText (), "tone");
        EXPECT_EQ (params.state ().state.getChildWithName (Params::samplesId).toXmlString (), recordBefore);
        EXPECT_EQ (undo.getUndoDescriptions (), historyBefore);
    }

    // A good file still loads after them, without a word.
    messages.warnings.clear ();
    panel->dropZone.filesDropped ({ flac.getFullPathName () }, 0, 0);
    runMessageLoop (10);
    EXPECT_EQ (slot.getSample ()->path, flac.getFullPathName ());
    EXPECT_TRUE (messages.warnings.isEmpty ());
}

TEST_F (WaveSources, ChoosingAnEmbeddedWaveClearsTheRecordAsOneUndoStep)
{
    auto panel = openPanel ();
    // With no file recorded, opening the panel loads the embedded wave that waveFile_I selects.
    EXPECT_EQ (slotName (slot), OptionLists::wavetableNames[choiceOf (params, "waveFile_I")])
        << "with no record the selected embedded wave is loaded";

    panel->dropZone.filesDropped ({ flac.getFullPathName () }, 0, 0);
    runMessageLoop (10);
    undo.clearUndoHistory ();

    // Choosing the type already selected does nothing: the file stays.
    chooseInSelector (*panel, panel->waveSelector.combo.getSelectedItemIndex ());
    EXPECT_EQ (slotName (slot), "tone");
    EXPECT_FALSE (undo.canUndo ());

    chooseInSelector (*panel, itemOf ("Organ"));
    EXPECT_EQ (choiceOf (params, "waveFile_I"), itemOf ("Organ"));
    // The user's choice of an embedded wave empties the record's path, which is what
    // getExternalSamplePath reads.
    EXPECT_EQ (params.getExternalSamplePath (0), "");
    EXPECT_EQ (record ().getProperty (Params::nameId).toString (), "tone.flac") << "only the path is cleared";
    EXPECT_EQ (slotName (slot), "Organ");
    EXPECT_TRUE (slot.getSample ()->embedded);
    EXPECT_EQ (panel->nameLabel.getText (), "Organ");
    // The clear is a single transaction, so one undo restores the path and, with it, the file.
    EXPECT_EQ (undo.getUndoDescription (), "Clear external sample (I)");

    // Undo brings the path back and with it the file; redo clears it again.
    undo.undo ();
    runMessageLoop (600); // long enough for the state's own recording of parameter values
    EXPECT_EQ (params.getExternalSamplePath (0), flac.getFullPathName ());
    EXPECT_EQ (slotName (slot), "tone");
    undo.redo ();
    runMessageLoop (10);
    EXPECT_EQ (slotName (slot), "Organ");

    // A choice with no file recorded records nothing.
    undo.clearUndoHistory ();
    chooseInSelector (*panel, itemOf ("Tuba"));
    EXPECT_EQ (slotName (slot), "Tuba");
    EXPECT_FALSE (undo.getUndoDescriptions ().contains ("Clear external sample (I)"));
}

TEST_F (WaveSources, UndoOfARecordedFileLoadsWhatWasThereBefore)
{
    // A state whose record does not exist yet: the first drop makes it, and its undo still reloads.
    params.state ().state.getChildWithName (Params::samplesId).removeAllChildren (nullptr);
    auto panel = openPanel ();
    undo.clearUndoHistory ();

    panel->dropZone.filesDropped ({ wav.getFullPathName () }, 0, 0);
    runMessageLoop (10);
    panel->dropZone.filesDropped ({ mp3.getFullPathName () }, 0, 0);
    runMessageLoop (10);
    EXPECT_EQ (slot.getSample ()->path, mp3.getFullPathName ());

    // The first undo returns to the wav drop. The second removes the record the first drop
    // created, leaving the embedded wave. Redo brings the wav back.
    undo.undo ();
    runMessageLoop (10);
    EXPECT_EQ (slot.getSample ()->path, wav.getFullPathName ());
    undo.undo ();
    runMessageLoop (10);
    EXPECT_EQ (params.getExternalSamplePath (0), "");
    EXPECT_TRUE (slot.getSample ()->embedded);
    undo.redo ();
    runMessageLoop (10);
    EXPECT_EQ (slot.getSample ()->path, wav.getFullPathName ());
}

TEST_F (WaveSources, ChangesOfTheWaveTypeThatAreNotTheUsersKeepTheRecord)
{
    auto panel = openPanel ();
    panel->dropZone.filesDropped ({ aiff.getFullPathName () }, 0, 0);
    runMessageLoop (10);
    // Kept as a raw parameter for the host-thread case, which needs its normalised mapping.
    auto* waveType = params.state ().getParameter ("waveFile_I");

    struct Case
    {
        const char* name;
        std::function<void ()> change;
    };
    // Three ways the wave type changes without a user choice in the selector; none may clear the
    // recorded file or swap in an embedded wave.
    const Case cases[] = {
        { "automation on the message thread", [&] { setChoice (params, "waveFile_I", itemOf ("Piano")); } },
        { "automation from the host's thread",
            [&] { setFromAnotherThread (*waveType, waveType->convertTo0to1 ((float)itemOf ("Choir"))); } },
        { "undo of a parameter change",
            [&]
            {
                undo.beginNewTransaction ();
                setChoice (params, "waveFile_I", itemOf ("Harsh"));
                // copyState writes the new parameter value into the state tree, so the change is
                // part of the transaction that the undo then reverts.
                params.state ().copyState ();
                runMessageLoop (10);
                undo.undo ();
            } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        undo.clearUndoHistory ();
        c.change ();
        runMessageLoop (40);
        // The selector still shows a choice; a recorded file does not blank it.
        EXPECT_NE (panel->waveSelector.combo.getSelectedItemIndex (), -1);
        EXPECT_EQ (params.getExternalSamplePath (0), aiff.getFullPathName ());
        EXPECT_EQ (slotName (slot), "tone");
        EXPECT_EQ (panel->nameLabel.getText (), "tone");
        EXPECT_FALSE (undo.getUndoDescriptions ().contains ("Clear external sample (I)"));
    }

    // With no file recorded the same kind of change loads the embedded wave it names.
    chooseInSelector (*panel, itemOf ("Strings"));
    // The user's choice of Strings just above cleared the recorded path, so this automation now
    // loads the wave it names.
    setChoice (params, "waveFile_I", itemOf ("Steppy"));
    runMessageLoop (10);
    EXPECT_EQ (slotName (slot), "Steppy");
}

TEST_F (WaveSources, ALoadedStateKeepsItsRecordAndAddsNoUndoStep)
{
    // The document to load names a file and another wave type than the open panel shows.
    auto other = makeProcessor ();
    other->getParams ().setExternalSample (0, ogg);
    setChoice (other->getParams (), "waveFile_I", itemOf ("Ocean"));
    juce::MemoryBlock saved;
    other->getStateInformation (saved);

    // Both rounds restore the same document, once on the test's own thread and once on a separate
    // thread, as a host may call setStateInformation from either.
    for (bool fromHostThread : { false, true })
    {
        SCOPED_TRACE (fromHostThread ? "restored on the host's thread" : "restored on the message thread");
        auto panel = openPanel ();
        // Toothy is chosen first, so the restore must move both selector and slot away from what
        // the panel shows.
        chooseInSelector (*panel, itemOf ("Toothy"));
        ASSERT_EQ (slotName (slot), "Toothy");

        if (fromHostThread)
        {
            std::thread host ([&] { processor->setStateInformation (saved.getData (), (int)saved.getSize ()); });
            host.join ();
        }
        else
            processor->setStateInformation (saved.getData (), (int)saved.getSize ());
        // Lets the work the restore posted run before the checks.
        runMessageLoop (40);

        EXPECT_EQ (choiceOf (params, "waveFile_I"), itemOf ("Ocean"));
        EXPECT_EQ (params.getExternalSamplePath (0), ogg.getFullPathName ());
        EXPECT_EQ (slot.getSample ()->path, ogg.getFullPathName ());
        EXPECT_EQ (panel->nameLabel.getText (), "tone");
        // A restore is not an edit: it leaves no undo step, however much it changed.
        EXPECT_FALSE (undo.canUndo ()) << undo.getUndoDescription ();

        // The panel watches the loaded document's record: its undo reloads as before.
        panel->dropZone.filesDropped ({ wav.getFullPathName () }, 0, 0);
        runMessageLoop (10);
        undo.undo ();
        runMessageLoop (10);
        EXPECT_EQ (slot.getSample ()->path, ogg.getFullPathName ());

        // A state without a file loads the embedded wave it selects.
        auto plain = makeProcessor ();
        setChoice (plain->getParams (), "waveFile_I", itemOf ("Harmony"));
        juce::MemoryBlock plainState;
        plain->getStateInformation (plainState);
        // With no path recorded in this state, the slot takes the embedded Harmony wave.
        processor->setStateInformation (plainState.getData (), (int)plainState.getSize ());
        runMessageLoop (40);
        EXPECT_EQ (slotName (slot), "Harmony");
    }
}

TEST_F (WaveSources, AnOpeningEditorLoadsTheRecordedFileOfItsOwnSource)
{
    params.setExternalSample (1, upperWav);
    SampleSlot slotTwo;
    {
        auto first = openPanel (0);
        auto second = openPanel (1, &slotTwo);
        EXPECT_TRUE (slot.getSample ()->embedded);
        EXPECT_EQ (slotTwo.getSample ()->path, upperWav.getFullPathName ());
        EXPECT_EQ (second->nameLabel.getText (), "LOUD");
        EXPECT_EQ (slotTwo.getSample ()->buffer.getNumChannels (), 2);

        second->dropZone.filesDropped ({ flac.getFullPathName () }, 0, 0);
        runMessageLoop (10);
        EXPECT_TRUE (slot.getSample ()->embedded) << "source II's panel loads into its own slot only";
        EXPECT_EQ (params.getExternalSamplePath (0), "");
        // The transaction name carries the source's suffix, II here.
        EXPECT_EQ (undo.getUndoDescription (), "Set external sample (II)");
    }

    // A recorded file that has gone: nothing loads, "None" stays, the record keeps the path.
    const auto gone = files->folder.getChildFile ("gone.wav");
    // The file is recorded while it exists and then deleted, so opening finds a path with nothing
    // behind it.
    wav.copyFileTo (gone);
    params.setExternalSample (0, gone);
    gone.deleteFile ();
    SampleSlot fresh;
    auto panel = openPanel (0, &fresh);
    // No load at all: the slot stays empty instead of falling back to an embedded wave, and the
    // label reads None.
    EXPECT_EQ (fresh.getSample (), nullptr);
    EXPECT_EQ (panel->nameLabel.getText (), "None");
    EXPECT_EQ (params.getExternalSamplePath (0), gone.getFullPathName ());
}

TEST_F (WaveSources, PostedLoadsOfAClosedPanelDoNothingAndTheWaveTypeKeepsNoCallback)
{
    // Read before the panel exists, so the checks show the panel leaves the handle's callback
    // state as it found it.
    const bool hadCallback = params.source (0).handles.waveFile_->hasCallback ();
    {
        CursorWaveComponent panel (params, 0, slot);
        // Even while the panel is alive the callback state is unchanged; the panel registers
        // nothing on this handle.
        EXPECT_EQ (params.source (0).handles.waveFile_->hasCallback (), hadCallback);
    } // destroyed before its posted loads run
    // The loads the constructor posted run only now, after the panel is gone, and must not touch
    // the slot.
    runMessageLoop (10);
    EXPECT_EQ (slot.getSample (), nullptr);

    params.setExternalSample (0, wav); // nobody listens any more
    runMessageLoop (10);
    EXPECT_EQ (slot.getSample (), nullptr);
}

namespace
{
    // Holds a state restore on the host's thread at the moment it writes the path of a sample record,
    // until the message thread has run what the restore posted before that: an interleaving a host
    // can produce. The flags are relaxed and the host's thread is told apart by its id, so that the
    // gate itself orders nothing else between the two threads.
    struct RestoreGate : juce::ValueTree::Listener
    {
        // Runs on whichever thread changes the tree. Only a path change made off the thread that
        // built the gate blocks: it sets held, then sleeps in 1 ms steps for up to about 5 s
        // waiting for released, so a test that never releases still ends.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
        {
            if (property != Params::pathId || std::this_thread::get_id () == messageThread)
                return;
            held.store (true, std::memory_order_relaxed);
            for (int waited = 0; waited < 5000 && !released.load (std::memory_order_relaxed); ++waited)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        // Polls for up to about 5 s and returns false if the restore never reached a path write,
        // which the test then asserts on.
        bool waitUntilHeld () const
        {
            for (int waited = 0; waited < 5000 && !held.load (std::memory_order_relaxed); ++waited)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            return held.load (std::memory_order_relaxed);
        }

        // Taken from the thread that constructs the gate, which the test treats as the message
        // thread.
        const std::thread::id messageThread = std::this_thread::get_id ();
        std::atomic<bool> held { false }, released { false };
    };

    using WaveSourceConcurrency = WaveSources; // also run under the thread sanitizer
}

TEST_F (WaveSourceConcurrency, AHostRestoreNeverTouchesTheWatchedRecordOffTheMessageThread)
{
    auto panel = openPanel ();

    // A state whose source II record lacks its path: the restore adds it, on the host's thread, after
    // it has replaced the tree and posted the panel's rebind to the new record of source I.
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    // The state is turned into XML so one attribute can be removed and the document rebuilt in the
    // plug-in's binary form.
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData (), (int)saved.getSize ());
    ASSERT_NE (xml, nullptr);
    auto* samples = xml->getChildByName (Params::samplesId);
    ASSERT_NE (samples, nullptr);
    ASSERT_NE (samples->getChildByName (Params::sampleIds[0]), nullptr);
    ASSERT_NE (samples->getChildByName (Params::sampleIds[1]), nullptr);
    // Without this path the restore has to write one, which gives the gate its moment to hold the
    // host's thread.
    samples->getChildByName (Params::sampleIds[1])->removeAttribute (Params::pathId);
    juce::MemoryBlock document;
    juce::AudioProcessor::copyXmlToBinary (*xml, document);

    RestoreGate gate;
    params.state ().state.addListener (&gate);
    std::thread host ([&] { processor->setStateInformation (document.getData (), (int)document.getSize ()); });
    // Even if the gate never held, the test releases and joins before asserting, so the host's
    // thread is never left running.
    const bool held = gate.waitUntilHeld ();
    runMessageLoop (50); // the rebind, while the host's thread is still in the restore
    gate.released.store (true, std::memory_order_relaxed);
    host.join ();
    // The listener is removed only after the join, so no callback can still be running on the
    // host's thread.
    params.state ().state.removeListener (&gate);
    ASSERT_TRUE (held) << "the restore never wrote a record's path";
    runMessageLoop (20);

    // The panel watches the restored record: a file recorded there is loaded.
    params.setExternalSample (0, wav);
    // Delivers the record change to the panel; a panel still bound to the replaced tree would load
    // nothing from it.
    runMessageLoop (10);
    ASSERT_NE (slot.getSample (), nullptr);
    EXPECT_EQ (slot.getSample ()->path, wav.getFullPathName ());
}

TEST_F (WaveSourceConcurrency, AHostRestoreLeavesTheLoadOfItsRecordToTheMessageThread)
{
    auto panel = openPanel ();
    params.setExternalSample (0, wav);
    runMessageLoop (10);
    // The saved document names wav, and the live record then moves to flac, so restoring the
    // document is a real change.
    juce::MemoryBlock namingWav;
    processor->getStateInformation (namingWav);
    params.setExternalSample (0, flac);
    runMessageLoop (10);
    ASSERT_NE (slot.getSample (), nullptr);
    ASSERT_EQ (slot.getSample ()->path, flac.getFullPathName ());

    // The host's thread only leaves word of the change: the slot and the panel are the message thread's.
    std::thread host ([&] { processor->setStateInformation (namingWav.getData (), (int)namingWav.getSize ()); });
    // After the join the restore has finished but no message has run, which the next check relies
    // on.
    host.join ();
    EXPECT_EQ (slot.getSample ()->path, flac.getFullPathName ()) << "the restored record was loaded on the host's thread";

    // Running the loop delivers what the restore left behind, and the message thread loads wav.
    runMessageLoop (20);
    EXPECT_EQ (slot.getSample ()->path, wav.getFullPathName ());
}
