#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SourceParams;

// Stand-in until its panel is built: lays out nothing and draws nothing.
class WaveGLComponent : public juce::Component
{
public:
    explicit WaveGLComponent (SourceParams* initialSource);
    ~WaveGLComponent () override;

    void setSource (SourceParams* newSource);
    void refresh ();
    void shutdown ();

private:
    JUCE_DECLARE_NON_COPYABLE (WaveGLComponent)
};
