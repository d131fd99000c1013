/*
 * Decodes the embedded Init_xml resource as UTF-8, or returns an empty string when no binary data
 * is built in.
 */
#include "core/InitPreset.h"

#if QV_HAS_BINARY_DATA
 #include "QvData.h"
#endif

namespace InitPreset
{
    juce::String text()
    {
       #if QV_HAS_BINARY_DATA
        int size = 0;
        if (const char* data = QvData::getNamedResource ("Init_xml", size))
            return juce::String::fromUTF8 (data, size);
       #endif
        return {};
    }
}
