#include "support/HostedInstrument.h"

// Every parameter as strict validators drive it through a host: edges, random values, texts and
// automation, while a sixteen-voice chord plays.

// Each parameter in turn at its edges, its default and random values, 64 samples of the chord after
// each, then back to where it was; then every parameter random at once, a few times over.
TEST (ValidationParameters, EdgesAndRandomValuesKeepTheOutputClean)
{
    HostedInstrument synth;
    ASSERT_NE (synth.plugin, nullptr);
    juce::Random random (1302);

    synth.play (4096, 256, HostedInstrument::chord (true));
    ASSERT_GT (synth.loudest, 1.0e-3f) << "the chord sounds";

    for (int i = 0; i < synth.own.size (); ++i)
    {
        auto* p = synth.own[i];
        const auto initial = p->getValue ();
        for (const auto value : { 0.0f, 1.0f, p->getDefaultValue (), random.nextFloat (), random.nextFloat () })
        {
            p->setValueNotifyingHost (value);
            synth.block (64);
            ASSERT_TRUE (synth.garbage.isEmpty ()) << p->getName (64) << " at " << value << ": " << synth.garbage;
        }
        p->setValueNotifyingHost (initial);
        if (i % 16 == 15) // parameters such as the voice count stop the notes: strike the chord again
        {
            auto again = HostedInstrument::chord (false);
            Played::addChord (again, true, 1);
            synth.play (512, 256, again);
        }
    }

    for (int round = 0; round < 6; ++round)
    {
        for (auto* p : synth.own)
            if (p->getName (256) != "Edit Revision") // a host moves it only to undo or redo
                p->setValueNotifyingHost (random.nextInt (8) == 0 ? (float)random.nextInt (2) : random.nextFloat ());
        synth.play (4096, 256, HostedInstrument::chord (true));
        synth.play (2048, 256, HostedInstrument::chord (false));
        ASSERT_TRUE (synth.garbage.isEmpty ()) << "random round " << round << ": " << synth.garbage;
    }
}

// Texts typed into a host's generic editor go through the framework's default conversion of each
// parameter's class. For choices the text names the item exactly; for the others the conversion
// reads a plain number or the framework's own switch words, so a unit text ("14.2%", "50.0 L") or a
// switch text such as "Init" does not come back as the value it names. Whatever the text, even a
// hostile one, it gives a value inside the range.
TEST (ValidationParameters, ValueTextsRoundTripWhereTheFrameworkCanReadThem)
{
    HostedInstrument synth;
    ASSERT_NE (synth.plugin, nullptr);
    QuiravelmontAudioProcessor reference;
    ASSERT_EQ (reference.getParameters ().size (), synth.own.size ());
    juce::Random random (1303);

    const juce::StringArray hostile { "", "abc", "nan", "inf", "-inf", "-1e30", "1e30", "0x7f", "\xc3\x28",
        "99999999999999999999" };
    for (int i = 0; i < synth.own.size (); ++i)
    {
        auto* p = synth.own[i];
        auto* direct = reference.getParameters ()[i];
        const bool namesItsValues = dynamic_cast<juce::AudioParameterChoice*> (direct) != nullptr;

        for (const auto value : { 0.0f, 1.0f, p->getDefaultValue (), random.nextFloat (), random.nextFloat () })
        {
            const auto text = p->getText (value, 1024);
            const auto readBack = p->getValueForText (text);
            EXPECT_TRUE (readBack >= 0.0f && readBack <= 1.0f) << p->getName (64) << ": " << text << " -> " << readBack;
            if (namesItsValues)
            {
                EXPECT_EQ (p->getText (readBack, 1024), text) << p->getName (64) << " at " << value;
            }
        }
        for (const auto& text : hostile)
        {
            const auto readBack = p->getValueForText (text);
            EXPECT_TRUE (readBack >= 0.0f && readBack <= 1.0f) << p->getName (64) << ": " << text << " -> " << readBack;
        }
    }
}

// Host automation of random parameters every 32 samples while chords start and end: the changes
// arrive with the blocks, as sample-accurate automation does.
TEST (ValidationParameters, AutomationEvery32SamplesWhileNotesPlay)
{
    HostedInstrument synth;
    ASSERT_NE (synth.plugin, nullptr);
    juce::Random random (1304);

    for (int b = 0; b < 4500; ++b)
    {
        auto* p = synth.own[random.nextInt (synth.own.size ())];
        if (p->getName (256) != "# Voices" && p->getName (256) != "Edit Revision")
            p->setValueNotifyingHost (random.nextInt (10) == 0 ? (float)random.nextInt (2) : random.nextFloat ());

        juce::MidiBuffer midi;
        if (b % 150 == 0)
            Played::addChord (midi, true, b % 32, 30 + b % 13);
        if (b % 150 == 100)
            Played::addChord (midi, false, 5, 30 + (b - 100) % 13);
        synth.block (32, midi);
        ASSERT_TRUE (synth.garbage.isEmpty ())
            << "block " << b << " after " << p->getName (64) << ": " << synth.garbage;
    }
    EXPECT_GT (synth.loudest, 1.0e-3f);
}
