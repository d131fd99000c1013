/*
 * Each control kind is reduced by a describe overload to one Control record, so expectRows can
 * check a panel's table of expected rows in a uniform way. The bound ID is read from the control's
 * parameter pointer, so an unbound control gives an empty ID. The tree helpers walk every
 * descendant depth-first, a parent before its children, and pick components by dynamic_cast.
 * findAll, bindingsOf and modTargetsOf return their results in that walk order.
 */
#pragma once

#include "core/QuiravelmontAudioProcessor.h"
#include "support/MessageLoop.h"
#include "ui/controls/ControlBool.h"
#include "ui/controls/ControlBox.h"
#include "ui/controls/ControlKnob.h"
#include "ui/controls/ControlRadio.h"
#include "ui/controls/ControlSelector.h"
#include "ui/controls/ControlSlider.h"
#include "ui/controls/ModButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

// What the editor tests read off a panel: which parameter a control is bound to, its caption and
// tooltip, and the modulation buttons and tooltips of a whole component tree.
namespace ControlCensus
{
    inline std::unique_ptr<QuiravelmontAudioProcessor> makeProcessor()
    {
        auto processor = std::make_unique<QuiravelmontAudioProcessor>();
        runMessageLoop (5); // the start-up message applies the initial state
        return processor;
    }

    // One control as the user meets it. `parameterID` is empty while the control is unbound;
    // `caption` is the text shown with it (empty when its caption is hidden).
    struct Control
    {
        juce::String parameterID;
        juce::String caption;
        juce::String tooltip;
        bool attached = false;
    };

    inline juce::String idOf (const juce::RangedAudioParameter* parameter)
    {
        // A null parameter, as on an unbound control, gives an empty ID.
        return parameter != nullptr ? parameter->paramID : juce::String();
    }

    template <typename T>
    Control describe (ControlRanged<T>& slider, const juce::String& caption = {})
    {
        return { idOf (slider.parameter), caption, slider.getTooltip(), slider.attachment != nullptr };
    }

    inline Control describe (ControlSelector& selector)
    {
        // A selector counts as attached whenever it has a parameter, and its tooltip is the one on
        // its inner combo.
        return { idOf (selector.getParameter()), selector.captionShown ? selector.caption.getText() : juce::String(),
                 selector.combo.getTooltip(), selector.getParameter() != nullptr };
    }

    template <typename T>
    Control describe (ControlKnob<T>& knob)
    {
        // Knob and slider captions are always reported; box, selector and radio captions are
        // reported only when shown.
        return describe (knob.slider, knob.caption.getText());
    }

    template <typename T>
    Control describe (ControlBox<T>& box)
    {
        return describe (box.slider, box.showCaption ? box.caption.getText() : juce::String());
    }

    template <typename T>
    Control describe (ControlSlider<T>& slider)
    {
        return describe (slider.slider, slider.caption.getText());
    }

    inline Control describe (ControlBool& button)
    {
        // A toggle's caption is its own button text.
        return { idOf (button.parameter), button.getButtonText(), button.getTooltip(), button.attachment != nullptr };
    }

    inline Control describe (ControlRadio& radio)
    {
        return { idOf (radio.parameter), radio.showCaption ? radio.caption.getText() : juce::String(), radio.tooltip,
                 radio.attachment != nullptr };
    }

    // One row of a panel's control table: the control as built, and as the table says it must be.
    struct Row
    {
        const char* name;
        Control built;
        const char* parameterID;
        const char* caption;
        const char* tooltip;
    };

    inline void expectRows (const std::vector<Row>& rows)
    {
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.name);
            // The row fields are C strings, wrapped in juce::String so that the comparison is by
            // content and not by pointer.
            EXPECT_EQ (row.built.parameterID, juce::String (row.parameterID));
            // Every row in a table must be bound; an unbound control fails here even if its ID
            // matched.
            EXPECT_TRUE (row.built.attached);
            EXPECT_EQ (row.built.caption, juce::String (row.caption));
            EXPECT_EQ (row.built.tooltip, juce::String (row.tooltip));
        }
    }

    //==========================================================================
    template <typename Visit>
    void forEachDescendant (juce::Component& root, Visit&& visit)
    {
        for (auto* child : root.getChildren())
        {
            // The child is visited before its own subtree, so every parent precedes its
            // descendants in the results.
            visit (*child);
            forEachDescendant (*child, visit);
        }
    }

    template <typename Wanted>
    std::vector<Wanted*> findAll (juce::Component& root)
    {
        std::vector<Wanted*> found;
        forEachDescendant (root, [&] (juce::Component& c) {
            if (auto* wanted = dynamic_cast<Wanted*> (&c))
                found.push_back (wanted);
        });
        return found;
    }

    template <typename Wanted>
    Wanted* findFirst (juce::Component& root)
    {
        const auto all = findAll<Wanted> (root);
        // Null when no component of that type exists; otherwise the first one in depth-first
        // order.
        return all.empty() ? nullptr : all.front();
    }

    // Every control of the tree that binds a parameter, whether or not its binding took.
    struct Binding
    {
        juce::Component* control;
        const juce::RangedAudioParameter* parameter;
        bool attached;
        juce::String tooltip;
    };

    inline std::vector<Binding> bindingsOf (juce::Component& root)
    {
        std::vector<Binding> bindings;
        forEachDescendant (root, [&] (juce::Component& c) {
            // The casts are tried in this order and stop at the first match, so a component that
            // derives from more than one of these types is recorded once, under the earliest.
            if (auto* f = dynamic_cast<ControlRanged<float>*> (&c))
                bindings.push_back ({ &c, f->parameter, f->attachment != nullptr, f->getTooltip() });
            else if (auto* i = dynamic_cast<ControlRanged<int>*> (&c))
                bindings.push_back ({ &c, i->parameter, i->attachment != nullptr, i->getTooltip() });
            else if (auto* s = dynamic_cast<ControlSelector*> (&c))
                bindings.push_back ({ &c, s->getParameter(), s->getParameter() != nullptr, s->combo.getTooltip() });
            else if (auto* b = dynamic_cast<ControlBool*> (&c))
                bindings.push_back ({ &c, b->parameter, b->attachment != nullptr, b->getTooltip() });
            else if (auto* r = dynamic_cast<ControlRadioBase*> (&c))
                bindings.push_back ({ &c, r->parameter, r->attachment != nullptr, r->tooltip });
        });
        return bindings;
    }

    inline std::multiset<int> modTargetsOf (juce::Component& root)
    {
        std::multiset<int> targets;
        // A multiset keeps duplicates, so a target offered by two buttons appears twice to the
        // caller.
        for (auto* button : findAll<ModButton> (root))
            targets.insert (button->getTarget());
        return targets;
    }

    // Every non-empty tooltip that a component of the tree offers.
    inline std::set<juce::String> tooltipsOf (juce::Component& root)
    {
        std::set<juce::String> tooltips;
        forEachDescendant (root, [&] (juce::Component& c) {
            // Any component that implements TooltipClient counts, not only the control types, and
            // repeated texts collapse into one entry.
            if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
                if (const auto text = client->getTooltip(); text.isNotEmpty())
                    tooltips.insert (text);
        });
        return tooltips;
    }

    inline juce::StringArray itemTextsOf (juce::ComboBox& combo)
    {
        juce::StringArray texts;
        for (int i = 0; i < combo.getNumItems(); ++i)
            texts.add (combo.getItemText (i));
        return texts;
    }
}
