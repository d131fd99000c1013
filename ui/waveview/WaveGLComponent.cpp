#include "ui/waveview/WaveGLComponent.h"

WaveGLComponent::WaveGLComponent (SourceParams* initialSource)
{
    juce::ignoreUnused (initialSource);
}

WaveGLComponent::~WaveGLComponent () = default;

void WaveGLComponent::setSource (SourceParams*) {}
void WaveGLComponent::refresh () { repaint (); }
void WaveGLComponent::shutdown () {}
