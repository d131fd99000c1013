#include "FuzzFixture.h"

// A preset file's text goes through the XML parser, the value tree and the state swap: any text must
// load without a crash or a sanitizer report, and text that does not parse must change nothing.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    writeSeedsIfAsked ([] (const juce::MemoryBlock& state) {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        const auto text = xml != nullptr ? xml->toString() : juce::String();
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& fixture = FuzzFixture::get();
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data),
                                              (int) std::min (size, (size_t) std::numeric_limits<int>::max()));

    const auto xml = juce::parseXML (text);
    if (xml != nullptr)
        fixture.processor().getParams().replaceState (juce::ValueTree::fromXml (*xml));
    fixture.inputDone (xml != nullptr);
    return 0;
}
