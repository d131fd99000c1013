#include "FuzzFixture.h"

// The fuzzer's entry points, declared as libFuzzer declares them.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// A document's text goes through the checked XML reader, the value tree and the state swap: any text
// must load without a crash, hang or sanitizer report, and text that is refused must change nothing.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    writeSeedsIfAsked (
        [] (const juce::MemoryBlock& state)
        {
            const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData (), (int)state.getSize ());
            const auto text = xml != nullptr ? xml->toString () : juce::String ();
            return juce::MemoryBlock (text.toRawUTF8 (), text.getNumBytesAsUTF8 ());
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& fixture = FuzzFixture::get ();
    const auto xml = Params::parseStateText (reinterpret_cast<const char*> (data), size);
    if (xml != nullptr)
        fixture.processor ().getParams ().replaceState (juce::ValueTree::fromXml (*xml));
    fixture.inputDone (xml != nullptr);
    return 0;
}
