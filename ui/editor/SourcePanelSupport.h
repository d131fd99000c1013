#pragma once

#include "core/MessageThreadHandOff.h"
#include "core/ParameterSet.h"
#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlSlider.h"
#include "ui/controls/ControlToggle.h"
#include "ui/controls/ModButton.h"
#include "ui/controls/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <utility>

// What the panels of one source panel share: the source's parameter suffix, the
// layout rounding, the reaction of a panel to a parameter set on any thread, and the slider row of the
// wave-shaping pages.
namespace SourcePanel
{
    inline juce::String idOf (const char* base, int sourceIndex)
    {
        return juce::String (base) + ParameterSet::sourceSuffix (sourceIndex);
    }

    using Layout::r;

    // The width of a push button that fits its text: r(r(text width in textFont) + 0.7 × rowHeight).
    inline int buttonWidthFor (const juce::String& text)
    {
        return r ((float)r (textFont.getStringWidthFloat (text)) + 0.7f * (float)rowHeight);
    }

    // Makes a panel follow one parameter: the parameter's callback may run on any thread (the audio
    // thread under host automation), so it only hands the value to a hand-off, which runs the reaction
    // on the message thread. The owner calls `disconnect` first in its destructor: afterwards no callback
    // runs and nothing that is still waiting is delivered.
    template <typename Value> class Reaction
    {
    public:
        Reaction () = default;
        ~Reaction () { disconnect (); }

        template <typename Parameter> void connect (Parameter* parameter, std::function<void (Value)> reaction)
        {
            disconnect ();
            if (parameter == nullptr)
                return;

            handOff = std::make_unique<MessageThreadHandOff<Value>> (std::move (reaction));
            unsubscribe = parameter->addCallback ([target = handOff.get ()] (Value value) { target->post (value); });
        }

        void disconnect ()
        {
            // The handle returns only once no delivery is using the callback, so the hand-off may go next.
            if (auto handle = std::exchange (unsubscribe, nullptr))
                handle ();
            handOff.reset ();
        }

        bool isConnected () const { return unsubscribe != nullptr; }

    private:
        std::function<void ()> unsubscribe;
        std::unique_ptr<MessageThreadHandOff<Value>> handOff;

        JUCE_DECLARE_NON_COPYABLE (Reaction)
    };

    // One row of a wave-shaping page: a short caption, a captionless horizontal slider bound to the
    // parameter, and a modulation button when the parameter is a modulation target.
    struct SliderRow
    {
        const char* caption;
        const char* sliderCaption;
        const char* parameterBase;
        const char* tooltip;
        int modulationBase; // -1: not a modulation target
    };

    template <typename T>
    void buildSliderRow (juce::Component& page, juce::AudioProcessorValueTreeState& state, int sourceIndex,
        const SliderRow& row, ControlLabel& caption, ControlSlider<T>& slider, ModButton* modButton)
    {
        const auto accent = sourceAccent (sourceIndex);

        page.addAndMakeVisible (caption);
        caption.setup (row.caption, &labelFont, controlTextColour, juce::Justification::centredLeft);

        page.addAndMakeVisible (slider);
        slider.slider.attach (state, idOf (row.parameterBase, sourceIndex));
        slider.setup (row.sliderCaption, row.tooltip, accent, false, false);

        if (modButton != nullptr && row.modulationBase >= 0)
        {
            page.addAndMakeVisible (*modButton);
            modButton->setup (row.modulationBase, 16 * sourceIndex, accent);
        }
    }

    // A toggle of the source's parameter `base`: bound, with its text, its tooltip and the source's
    // accent. The caller adds it to its page.
    inline void setUpToggle (ControlToggle& toggle, juce::AudioProcessorValueTreeState& state, int sourceIndex,
        const char* base, const char* text, const char* tooltip)
    {
        toggle.attach (state, idOf (base, sourceIndex));
        toggle.setButtonText (text);
        toggle.setTooltip (tooltip);
        toggle.lnf.accent = sourceAccent (sourceIndex);
    }

    // Lays a slider row out at y: the caption `captionOffset` above the slider's top.
    template <typename T>
    void placeSliderRow (int x0, int xs, int y, int height, int captionOffset, ControlLabel& caption,
        ControlSlider<T>& slider, ModButton* modButton)
    {
        caption.setBounds (x0, y + captionOffset, xs, height);
        slider.setBounds (xs, y, slider.getPreferredWidth (), height);
        if (modButton != nullptr)
            modButton->setBounds (
                xs + modButtonSliderX, y + height / 2 - modButtonSize / 2, modButtonSize, modButtonSize);
    }
}
