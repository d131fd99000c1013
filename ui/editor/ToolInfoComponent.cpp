/*
 * Shows, in one label, the description of whatever lies under the main mouse pointer, polled on a
 * timer. A description is the nearest tooltip, followed by a slider's value text when the
 * component or an ancestor is a slider.
 */
#include "ui/editor/ToolInfoComponent.h"

#include "ui/controls/Theme.h"

ToolInfoComponent::ToolInfoComponent()
{
    infoLabel.setup ({}, &lcdFont, juce::Colours::white, juce::Justification::centredLeft);
    addAndMakeVisible (infoLabel);
    // Polls every 35 ms; the destructor stops the timer.
    startTimer (35);
}

ToolInfoComponent::~ToolInfoComponent() { stopTimer(); }

void ToolInfoComponent::resized() { infoLabel.setBounds (getLocalBounds()); }

void ToolInfoComponent::update()
{
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    // Label::setText repaints only when the text differs.
    infoLabel.setText (under != nullptr ? describeComponent (under) : juce::String(), juce::dontSendNotification);
}

juce::String ToolInfoComponent::describeComponent (juce::Component* component)
{
    juce::String tooltip;
    juce::Slider* slider = nullptr;

    // Climbs the parents until both a tooltip and a slider are found or the root is passed; the
    // two may come from different ancestors.
    for (auto* c = component; c != nullptr && (tooltip.isEmpty() || slider == nullptr); c = c->getParentComponent())
    {
        if (tooltip.isEmpty())
            if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
                tooltip = client->getTooltip();

        if (slider == nullptr)
            slider = dynamic_cast<juce::Slider*> (c);
    }

    if (tooltip.isEmpty())
        return {};
    if (slider == nullptr)
        return tooltip;
    // The value text comes from the slider's own getTextFromValue, so it matches that slider's
    // display format.
    return tooltip + " : " + slider->getTextFromValue (slider->getValue());
}
