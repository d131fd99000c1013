/*
 * Checks the callback parameter classes from outside. The tests cover delivery order and removal
 * for listener lists, one conversion per change shared by every listener, and replacing a single
 * callback. They also check that notifyCurrentValue delivers the converted current value and that
 * the bool parameter switches at 0.5. With a second thread delivering values, they check that a
 * removed callback never runs once its removal has returned, even when the removal happens inside
 * a delivery.
 */
#include "core/CallbackParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
    using Attributes = juce::AudioParameterFloatAttributes;

    // A float parameter on 0…1 with the identity converter and no initial callback, of the kind
    // that accepts addCallback.
    std::unique_ptr<CallbackParameterFloat<1, 0>> makeFloatList()
    {
        return std::make_unique<CallbackParameterFloat<1, 0>> (juce::ParameterID { "f", 1 }, "F",
                                                                juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f,
                                                                Attributes(), CallbackParameterDetail::identity<float>,
                                                                nullptr);
    }
}

TEST (CallbackParameter, ListWithoutRegistrationsAcceptsChanges)
{
    auto p = makeFloatList();
    p->setValueNotifyingHost (0.25f);
    EXPECT_FLOAT_EQ (p->get(), 0.25f);
    EXPECT_EQ (p->getNumCallbacks(), 0u);
}

// Three listeners are called in the reverse of their registration order; removing the middle one
// leaves the other two in the same order.
TEST (CallbackParameter, ListCallsNewestFirstAndUnsubscribeRemovesExactlyOne)
{
    auto p = makeFloatList();
    std::vector<std::pair<char, float>> calls;
    p->addCallback ([&] (float v) { calls.push_back ({ 'a', v }); });
    auto removeB = p->addCallback ([&] (float v) { calls.push_back ({ 'b', v }); });
    p->addCallback ([&] (float v) { calls.push_back ({ 'c', v }); });

    p->setValueNotifyingHost (0.5f);
    EXPECT_EQ (calls, (std::vector<std::pair<char, float>> { { 'c', 0.5f }, { 'b', 0.5f }, { 'a', 0.5f } }));

    calls.clear();
    removeB();
    EXPECT_EQ (p->getNumCallbacks(), 2u);
    p->setValueNotifyingHost (0.75f);
    EXPECT_EQ (calls, (std::vector<std::pair<char, float>> { { 'c', 0.75f }, { 'a', 0.75f } }));
}

// Both listeners receive the converted value, 0.5³·8 = 1, while the converter is counted only
// once.
TEST (CallbackParameter, ConverterRunsOncePerChangeForEveryListener)
{
    int conversions = 0;
    CallbackParameterFloat<1, 1> p (juce::ParameterID { "k", 1 }, "K", { 0.0f, 1.0f }, 0.0f, Attributes(),
                                    [&] (float v) { ++conversions; return v * v * v * 8.0f; }, nullptr);
    std::vector<float> received;
    p.addCallback ([&] (float v) { received.push_back (v); });
    p.addCallback ([&] (float v) { received.push_back (v); });

    p.setValueNotifyingHost (0.5f);
    EXPECT_EQ (conversions, 1);
    EXPECT_EQ (received, (std::vector<float> { 1.0f, 1.0f }));
}

TEST (CallbackParameter, SingleCallbackIsReplacedAndNotifyCurrentValueConverts)
{
    std::vector<float> first, second;
    CallbackParameterFloat<0, 1> gain (juce::ParameterID { "g", 1 }, "G", { -70.0f, 10.0f }, -12.0f, Attributes(),
                                       [] (float db) { return std::pow (10.0f, db / 20.0f); },
                                       [&] (float v) { first.push_back (v); });

    // The default −12 dB reaches the callback converted to 10^(−12/20) ≈ 0.251, while get() keeps
    // returning −12.
    gain.notifyCurrentValue();
    ASSERT_EQ (first.size(), 1u);
    EXPECT_NEAR (first[0], std::pow (10.0f, -12.0f / 20.0f), 1e-6f);
    EXPECT_FLOAT_EQ (gain.get(), -12.0f);

    // After setCallback only the new callback hears the change to 0 dB, which converts to exactly
    // 1.
    gain.setCallback ([&] (float v) { second.push_back (v); });
    gain.setValueNotifyingHost (gain.convertTo0to1 (0.0f));
    EXPECT_EQ (first.size(), 1u);
    ASSERT_EQ (second.size(), 1u);
    EXPECT_NEAR (second[0], 1.0f, 1e-6f);
}

TEST (CallbackParameter, ChoiceWithoutCallbackStillChangesItsIndex)
{
    CallbackParameterChoice<0> choice (juce::ParameterID { "c", 1 }, "C", { "a", "b", "c", "d" }, 0, {});
    // convertTo0to1(3) is the normalised value of index 3 among four choices.
    choice.setValueNotifyingHost (choice.convertTo0to1 (3.0f));
    EXPECT_EQ (choice.getIndex(), 3);
    EXPECT_FALSE (choice.hasCallback());

    CallbackParameterChoice<1> listed (juce::ParameterID { "l", 1 }, "L", { "a", "b", "c", "d" }, 0, {});
    std::vector<int> received;
    listed.addCallback ([&] (int i) { received.push_back (i); });
    listed.setValueNotifyingHost (listed.convertTo0to1 (3.0f));
    // notifyCurrentValue delivers the index again, so the listener sees 3 twice.
    listed.notifyCurrentValue();
    EXPECT_EQ (received, (std::vector<int> { 3, 3 }));
}

TEST (CallbackParameter, BoolDeliversTrueFromOneHalf)
{
    std::vector<bool> received;
    CallbackParameterBool<0> b (juce::ParameterID { "b", 1 }, "B", false, {}, [&] (bool v) { received.push_back (v); });
    // 0.5 rounds up to true and 0.49 down to false.
    b.setValueNotifyingHost (0.5f);
    b.setValueNotifyingHost (0.49f);
    EXPECT_EQ (received, (std::vector<bool> { true, false }));
}

TEST (CallbackParameter, ResetCallbackDetachesItsOwner)
{
    CallbackParameterBool<0> b (juce::ParameterID { "b", 1 }, "B", false, {}, [] (bool) {});
    int ownerCalls = 0;
    b.setCallback ([&] (bool) { ++ownerCalls; });
    b.setValueNotifyingHost (1.0f);
    EXPECT_EQ (ownerCalls, 1);

    // resetCallback replaces the owner's callback; later changes still move the value, so get()
    // ends true.
    b.resetCallback ([] (bool) {});
    b.setValueNotifyingHost (0.0f);
    b.setValueNotifyingHost (1.0f);
    EXPECT_EQ (ownerCalls, 1);
    EXPECT_TRUE (b.get());
}

// Deliveries on an "audio" thread while listeners are registered and removed on this thread: once
// an unsubscribe handle (or setCallback) has returned, the removed callback never runs again, so its
// owner can be destroyed at once.
TEST (CallbackParameterConcurrency, RegistrationsAreSafeAgainstConcurrentDelivery)
{
    auto list = makeFloatList();
    CallbackParameterFloat<0, 0> single (juce::ParameterID { "s", 1 }, "S", { 0.0f, 1.0f }, 0.0f, Attributes(),
                                         CallbackParameterDetail::identity<float>, [] (float) {});

    struct Owner
    {
        std::atomic<bool> alive { true };
        std::atomic<int> callsWhileDead { 0 };
        void called() { if (! alive.load()) ++callsWhileDead; }
    };

    std::atomic<bool> stop { false };
    // Alternates between 1 and 0 as fast as it can, so a delivery can be in flight at any moment
    // of a registration or removal.
    std::thread audio ([&] {
        float v = 0.0f;
        while (! stop.load())
        {
            v = v > 0.5f ? 0.0f : 1.0f;
            list->setValueNotifyingHost (v);
            single.setValueNotifyingHost (v);
        }
    });

    int deadCalls = 0;
    // Each round registers on both parameters, lets the other thread run, removes both and then
    // marks the owner dead. Any call counted after that is a delivery that outlived its removal.
    // The owner is destroyed at the end of the round.
    for (int round = 0; round < 2000; ++round)
    {
        auto owner = std::make_unique<Owner>();
        auto unsubscribe = list->addCallback ([o = owner.get()] (float) { o->called(); });
        single.setCallback ([o = owner.get()] (float) { o->called(); });
        std::this_thread::yield();
        unsubscribe();
        single.setCallback ([] (float) {});
        owner->alive = false;
        std::this_thread::yield();
        deadCalls += owner->callsWhileDead.load();
    }

    stop = true;
    audio.join();
    EXPECT_EQ (deadCalls, 0);
    // Every handle has been called, so the list ends empty.
    EXPECT_EQ (list->getNumCallbacks(), 0u);
}

TEST (CallbackParameter, UnsubscribingFromInsideADeliveryDoesNotDeadlock)
{
    auto p = makeFloatList();
    std::function<void()> unsubscribe;
    int calls = 0;
    unsubscribe = p->addCallback ([&] (float) {
        ++calls;
        // The handle is cleared as it is taken, so it runs once; the second change finds no
        // listener and calls stays at 1.
        if (unsubscribe)
            std::exchange (unsubscribe, nullptr)();
    });
    p->setValueNotifyingHost (1.0f);
    p->setValueNotifyingHost (0.0f);
    EXPECT_EQ (calls, 1);
}
