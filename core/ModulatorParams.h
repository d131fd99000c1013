#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// One route of a modulation source: the target it acts on and how much.
struct ModulationEntry
{
    std::uint8_t target = 0; // 0..40
    float depth = 0.0f;
};

// The modulation map from the twelve modulation sources to the 41 targets, in two forms: the route
// lists that the editor and the state loader edit, and the compiled per-target table that the voices
// read at every control step. Both are immutable snapshots behind atomic shared pointers.
class ModulatorParams
{
public:
    static constexpr int numSources = 12;
    static constexpr int numTargets = 41; // routable targets 0..40
    static constexpr std::uint8_t noTarget = 41;

    // Names in the order of the modulation source index 0..11 and the target index 0..41.
    static constexpr std::array<const char*, numSources> modSourceNames {
        "LFO1", "LFO2", "Env1", "Env2", "Spray1", "Spray2", "Key", "Vel", "After", "ModW", "M_Slide", "M_Press"
    };
    static constexpr std::array<const char*, numTargets + 1> modTargetNames {
        "Gain I", "Pan I", "Pitch I", "Speed I", "Kinetic I", "Potential I", "Reverse I", "PreGain I",
        "FM Depth I", "FM Ratio I", "Stretch I", "Warp I", "Steps I", "Width I", "Smooth I", "Auto Rate I",
        "Gain II", "Pan II", "Pitch II", "Speed II", "Kinetic II", "Potential II", "Reverse II", "PreGain II",
        "FM Depth II", "FM Ratio II", "Stretch II", "Warp II", "Steps II", "Width II", "Smooth II", "Auto Rate II",
        "Filter Cut A", "Filter Q A", "Filter Cut B", "Filter Q B", "Entangle Angle", "Entangle AB", "Entangle BA",
        "LFO Rate 1", "LFO Rate 2", "None"
    };

    using RouteList = std::vector<ModulationEntry>;

    struct CompiledRoute
    {
        std::uint8_t source = 0;
        float amount = 0.0f;
    };

    struct alignas (64) CompiledRoutesDense
    {
        std::array<std::vector<CompiledRoute>, numTargets> perTarget;
    };

    struct ModSelectListener
    {
        virtual ~ModSelectListener() = default;
        virtual void modTargetSelected (std::uint8_t target, bool byUser) = 0;
    };

    struct RoutesListener
    {
        virtual ~RoutesListener() = default;
        virtual void routesChanged() = 0;
    };

    ModulatorParams();
    ~ModulatorParams();

    ModulatorParams (const ModulatorParams&) = delete;
    ModulatorParams& operator= (const ModulatorParams&) = delete;

    // Route lists, one per modulation source; edits publish a new list and never rebuild the table.
    // A source outside 0..11 reads as an empty list and cannot be edited. The target of addRoute is
    // taken wide so that a number read from a damaged state cannot wrap into the routable range.
    std::shared_ptr<const RouteList> getRoutes (int source) const;
    void addRoute (int source, int target, float depth);
    void removeRoute (int source, size_t entryIndex, bool& changed);
    void setRouteDepth (int source, size_t entryIndex, float depth, bool& changed);
    void clearRoutes (int source);

    // Compiled table: rebuilt from the route lists, published, then the routes listeners are told.
    void rebuildModulationTable();
    std::shared_ptr<const CompiledRoutesDense> getCompiledRoutes() const;

    // The base plus each source value times its amount over the target's routes, clamped to 0..1;
    // without a table, or for a target above 40, the base unchanged. Allocates nothing, locks nothing.
    static float applyModulation (const CompiledRoutesDense* table, std::uint8_t target, float base,
                                  const float* sourceValues) noexcept;
    float modulate (std::uint8_t target, float base, const float* sourceValues) const;
    bool hasRoutesForTarget (std::uint8_t target) const;

    // Selection of the target the modulation map shows.
    void setSelectedTarget (std::uint8_t target, bool byUser);
    std::uint8_t getSelectedTarget() const { return selectedTarget.load (std::memory_order_relaxed); }

    // Listeners are told on the message thread, in registration order; adding one twice has no effect.
    void addModSelectListener (ModSelectListener* listener);
    void removeModSelectListener (ModSelectListener* listener);
    void addRoutesListener (RoutesListener* listener);
    void removeRoutesListener (RoutesListener* listener);

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ModulatorParams)

    template <typename Edit>
    bool editRoutes (int source, Edit&& edit);

    void tellRoutesListeners();
    void tellModSelectListeners (std::uint8_t target, bool byUser);
    void onMessageThread (std::function<void (ModulatorParams&)> call);

    std::array<std::atomic<std::shared_ptr<const RouteList>>, numSources> routes;
    std::atomic<std::uint8_t> selectedTarget { noTarget };
    std::atomic<std::shared_ptr<const CompiledRoutesDense>> compiled;
    std::vector<ModSelectListener*> modSelectListeners;
    std::vector<RoutesListener*> routesListeners;
};
