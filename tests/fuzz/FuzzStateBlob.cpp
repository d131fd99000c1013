#include "FuzzFixture.h"

// The fuzzer's entry points, declared as libFuzzer declares them.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// The host hands any bytes to setStateInformation: a damaged blob must change nothing, a well-formed
// one of any content must load without a crash or a sanitizer report.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    writeSeedsIfAsked ([] (const juce::MemoryBlock& state) { return state; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& fixture = FuzzFixture::get ();
    const auto bytes = (int)std::min (size, (size_t)std::numeric_limits<int>::max ());

    const bool accepted = Params::readStateBlob (data, bytes) != nullptr;
    fixture.processor ().setStateInformation (data, bytes);
    fixture.inputDone (accepted);
    return 0;
}
