/*
 * Holds the plug-in's parameter state, its undo history and the stored sections of both sources,
 * and keeps the sound engine, the stored document and the host's undo in step with each other.
 * replaceState and the preset manager migrate a loaded document, add the parameters it lacks and
 * swap it in; syncEngineFromState then pushes every parameter through its callbacks, completes the
 * document's sections and reloads waves, potentials and routes from them. Commits of waves,
 * potentials and the modulation matrix that change the document post a bump of the hidden
 * "editRevision" parameter. When the host moves that parameter with its own undo or redo,
 * HostUndoBridge turns the difference into one undo or redo step and reloads the sections;
 * revision, lastSeenRevision, pendingRevision, selfChange and applyingHostStep carry this exchange
 * between the two paths.
 */
#include "core/Params.h"

#include "core/InitPreset.h"
#include "simulation/StateSections.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

// Stored documents are read and written under these names. Renaming one leaves whatever earlier
// documents hold under the old name unread.
const juce::Identifier Params::presetSchemaId { "presetSchema" };
const juce::Identifier Params::createdWithId { "createdWith" };
const juce::Identifier Params::buildCodeId { "buildCode" };
const juce::Identifier Params::presetNameId { "presetName" };
const juce::Identifier Params::versionId { "version" };
const juce::Identifier Params::presetCategoryId { "presetCategory" };
const juce::Identifier Params::samplesId { "SAMPLES" };
const juce::Identifier Params::wavesId { "WAVES" };
const juce::Identifier Params::potentialsId { "POTENTIALS" };
const juce::Identifier Params::modsId { "MODS" };
const juce::Identifier Params::modId { "MOD" };
const juce::Identifier Params::indexId { "index" };
const juce::Identifier Params::pathId { "path" };
const juce::Identifier Params::nameId { "name" };
const juce::Identifier Params::sizeId { "size" };
const juce::Identifier Params::mtimeId { "mtime" };
const juce::Identifier Params::numPotentialsId { "numPotentials" };
const std::array<juce::Identifier, 2> Params::sampleIds { juce::Identifier ("SRC_I_SAMPLE"),
    juce::Identifier ("SRC_II_SAMPLE") };
const std::array<juce::Identifier, 2> Params::initialWaveIds { juce::Identifier ("SRC_I_INITIAL"),
    juce::Identifier ("SRC_II_INITIAL") };
const std::array<juce::Identifier, 2> Params::potentialListIds { juce::Identifier ("SRC_I_POTENTIALS"),
    juce::Identifier ("SRC_II_POTENTIALS") };

namespace
{
    // PARAM children with id and value properties are the framework's own layout for parameter
    // values in the state. The code below finds and writes parameter entries by these names.
    const juce::Identifier paramTypeId { "PARAM" }, paramIdId { "id" }, paramValueId { "value" },
        potentialPositionsId { "potPos_b64" }, potentialTypesId { "potType_b64" }, waveRealId { "real_b64" },
        waveImaginaryId { "imag_b64" };
    // A route is stored as a property of its modulator's MOD entry, named by this prefix plus the
    // target number, for example "d_3", with the depth as its value.
    const juce::String routePrefix { "d_" };

    // Route depths of this size or less are no routes.
    constexpr float routeThreshold = 1.0e-6f;

    // The target number after "d_": its leading decimal digits, 0 when there are none. A negative
    // number, or one too long to be a target, gives -1, which no route takes.
    int routeTarget (const juce::String& rest)
    {
        // Without this check, "-3" would read as target 0, because the digit loop stops at once on
        // the sign. Text that starts with no digit at all still gives 0.
        if (rest.startsWithChar ('-') && juce::CharacterFunctions::isDigit (rest[1]))
            return -1;

        int target = 0;
        for (int i = 0; i < rest.length () && juce::CharacterFunctions::isDigit (rest[i]); ++i)
        {
            target = target * 10 + (int)(rest[i] - '0');
            // Gives up as soon as the partial number passes numTargets, so no run of digits can
            // overflow. A value of exactly numTargets is returned and left for the callers' range
            // check.
            if (target > ModulatorParams::numTargets)
                return -1;
        }
        return target;
    }

    // The stored number as an integer, or `fallback` when the property is missing. Text is read digit
    // by digit so that no stored text, however long, can overflow.
    int storedInteger (const juce::var& value, int fallback)
    {
        if (value.isVoid ())
            return fallback;
        if (value.isInt () || value.isBool ())
            return (int)value;
        if (value.isInt64 () || value.isDouble ())
        {
            const auto number = (double)value;
            // Clamped to ±1e9 before the cast, which would overflow for larger doubles. NaN and
            // the infinities give the fallback.
            return std::isfinite (number) ? (int)juce::jlimit (-1.0e9, 1.0e9, number) : fallback;
        }

        const auto text = value.toString ().trimStart ();
        const bool negative = text.startsWithChar ('-');
        long long number = 0;
        for (int i = negative ? 1 : 0; i < text.length () && juce::CharacterFunctions::isDigit (text[i]); ++i)
            number = std::min (number * 10 + (text[i] - '0'), 1000000000LL);
        return (int)(negative ? -number : number);
    }

    // A number as the framework reads stored text, with nothing after it, and finite.
    bool isFiniteNumber (const juce::var& value)
    {
        if (value.isInt () || value.isInt64 () || value.isBool ())
            return true;
        if (value.isDouble ())
            return std::isfinite ((double)value);

        // The whole trimmed text has to be consumed: "1.5" passes, while "1.5x" and empty text do
        // not.
        const auto text = value.toString ().trim ();
        auto end = text.getCharPointer ();
        const auto number = juce::CharacterFunctions::readDoubleValue (end);
        return text.isNotEmpty () && end.isEmpty () && std::isfinite (number);
    }

    bool hasEither (const juce::ValueTree& child, const juce::Identifier& a, const juce::Identifier& b)
    {
        return child.hasProperty (a) || child.hasProperty (b);
    }

    // Applies the same reading as loadModulationFromState, but reports the first problem instead
    // of skipping it. A problem is an index outside 0..numSources-1, a route target outside
    // 0..numTargets-1, or a depth that is not a finite number. An empty string means none was
    // found.
    juce::String describeDamagedRoutes (const juce::ValueTree& mods)
    {
        for (const auto& mod : mods)
        {
            if (!mod.hasType (Params::modId))
                continue;

            const int m = storedInteger (mod.getProperty (Params::indexId), -1);
            if (m < 0 || m >= ModulatorParams::numSources)
                return "an entry of its modulation section names no modulation source.";

            for (int i = 0; i < mod.getNumProperties (); ++i)
            {
                const auto name = mod.getPropertyName (i).toString ();
                if (!name.startsWith (routePrefix))
                    continue;

                const auto target = routeTarget (name.substring (routePrefix.length ()));
                if (target < 0 || target >= ModulatorParams::numTargets)
                    return "a route of its modulation section names no modulation target.";
                if (!isFiniteNumber (mod.getProperty (name)))
                    return "a route depth of its modulation section is not a number.";
            }
        }
        return {};
    }

    // Holds a flag true for the length of a scope and clears it on leaving, including when an
    // exception leaves the scope.
    struct ScopedFlag
    {
        explicit ScopedFlag (std::atomic<bool>& f)
            : flag (f)
        {
            flag.store (true);
        }
        ~ScopedFlag () { flag.store (false); }
        std::atomic<bool>& flag;
    };
}

// The sources are built from slots that createParameterLayout fills while the parameter state is
// being constructed, so that state has to be initialised before them.
Params::Params (juce::AudioProcessor& processor)
    : apvts (processor, &undoManager, "Quiravelmont", createParameterLayout ())
    , sources { SourceParams (handles.sources[0], 0), SourceParams (handles.sources[1], 1) }
{
    // Made here, on the message thread, so that references taken later on other threads only read it.
    masterReference.getSharedPointer (this);

    // A fresh state starts with no preset name and with this build's version, until a load
    // replaces it.
    apvts.state.setProperty (presetNameId, juce::String (), nullptr);
    apvts.state.setProperty (versionId, version, nullptr);

    // The preset manager receives this object's steps as callbacks: stamping a tree it writes,
    // preparing a tree it loads, resyncing the engine and describing damage. Preparing means
    // migrating and then adding the parameters the tree lacks, the same order replaceState uses.
    presetManager = std::make_unique<PresetManager> (
        apvts, [this] (juce::ValueTree& tree) { stampState (tree); },
        [this] (juce::ValueTree& tree)
        {
            migrateState (tree);
            keepParametersTheDocumentLacks (tree);
        },
        [this] { syncEngineFromState (); }, [] (const juce::ValueTree& tree) { return describeDamage (tree); });

    // The bridge hears every host change of "editRevision". The revision counters start from the
    // parameter's current value, so the first change is measured against it.
    hostUndoBridge = std::make_unique<HostUndoBridge> (*this);
    apvts.addParameterListener (editRevisionId, hostUndoBridge.get ());
    if (auto* editRevision = dynamic_cast<juce::AudioParameterInt*> (apvts.getParameter (editRevisionId)))
        revision = lastSeenRevision = editRevision->get ();

    // Each source's enable switch is mirrored into an atomic and recomputes which preview runs.
    // The returned unsubscribe functions are kept for the destructor.
    for (size_t s = 0; s < 2; ++s)
        enabledUnsubscribe[s] = handles.sources[s].enabledSource_->addCallback (
            [this, s] (bool enabled)
            {
                sourceEnabled[s].store (enabled, std::memory_order_relaxed);
                updateSourcePreviews ();
            });
}

Params::~Params ()
{
    // Cleared first, so that any handler still queued by postToMessageThread finds no Params and
    // does nothing.
    masterReference.clear ();

    // These callbacks capture this, so they are removed before the members they touch are
    // destroyed.
    for (auto& unsubscribe : enabledUnsubscribe)
        if (unsubscribe)
            unsubscribe ();

    apvts.removeParameterListener (editRevisionId, hostUndoBridge.get ());
    for (auto& mirror : mirrorListeners)
        if (mirror != nullptr)
            mirror->detach ();
}

// The host sees the parameters in this order: the global, source and filter parameters, then the
// modulators, and "editRevision" last. That last parameter runs 0..255, and bumpEditRevision wraps
// within that range.
juce::AudioProcessorValueTreeState::ParameterLayout Params::createParameterLayout ()
{
    ParameterSet::ParameterList parameters;
    ParameterSet::createParameters (handles, parameters);
    ParameterSet::createModulatorParameters (handles.modulators, parameters);

    parameters.push_back (std::make_unique<juce::AudioParameterInt> (
        juce::ParameterID { editRevisionId, 1 }, editRevisionName, 0, 255, 0));

    return { std::make_move_iterator (parameters.begin ()), std::make_move_iterator (parameters.end ()) };
}

// The handler runs later on the message thread, and only if this Params still exists by then;
// otherwise it is dropped.
void Params::postToMessageThread (std::function<void (Params&)> handler)
{
    juce::MessageManager::callAsync (
        [weak = juce::WeakReference<Params> (this), handler = std::move (handler)]
        {
            if (auto* params = weak.get ())
                handler (*params);
        });
}

//==============================================================================
void Params::updateSourcePreviews ()
{
    for (int s = 0; s < 2; ++s)
    {
        auto& src = sources[(size_t)s];
        const bool active = isSourceEnabled (s) && getSelectedSource () == s && isEditorShowing ();
        src.displayActive.store (active, std::memory_order_relaxed);

        if (active)
        {
            src.requestRefresh ();
            src.displayActiveHook (true);

            // The parameter callbacks that get here may run on the audio thread, which must not post
            // (nor take the framework's lock that guards the message thread's identity).
            if (MessageThreadHandOffBase::isMessageThread ())
                postToMessageThread ([s] (Params& params) { params.sources[(size_t)s].refreshNow (); });
            else
                src.requestRefreshOnMessageThread ();
        }
        else
        {
            src.displayActiveHook (false);
        }
    }
}

void Params::setEditorShowing (bool showing)
{
    editorShowing.store (showing, std::memory_order_relaxed);
    updateSourcePreviews ();

    // When the editor opens, the filter route, the entangle mode and all source parameters are
    // sent through their callbacks again, so whatever listens to them starts from the current
    // values.
    if (showing)
    {
        handles.filterRoute_->notifyCurrentValue ();
        handles.entangleMode_->notifyCurrentValue ();
        for (auto& src : sources)
            src.pushAllParameters ();
    }
}

void Params::setSelectedSource (int sourceIndex)
{
    // Out-of-range indices are clamped: 5 selects source II and -1 selects source I.
    selectedSource.store (juce::jlimit (0, 1, sourceIndex), std::memory_order_relaxed);
    updateSourcePreviews ();
}

// Runs only once, and not at all after a state has been restored. If the init preset cannot be
// parsed, the engine is still synced from whatever state there is, and the call still counts as
// done.
void Params::loadInitialStateIfUnset ()
{
    if (stateRestored || initialised)
        return;

    if (auto xml = juce::parseXML (InitPreset::text ()))
    {
        auto tree = juce::ValueTree::fromXml (*xml);
        if (tree.isValid ())
        {
            // Parameters the init preset leaves out keep their current values instead of going to
            // their defaults.
            keepParametersTheDocumentLacks (tree);
            apvts.replaceState (tree); // swaps under the parameter state's lock and clears the undo history
        }
    }

    syncEngineFromState ();
    initialised = true;
}

//==============================================================================
void Params::stampState (juce::ValueTree& tree) const
{
    tree.setProperty (presetSchemaId, 1, nullptr);
    tree.setProperty (createdWithId, version, nullptr);
    tree.setProperty (buildCodeId, buildCode, nullptr);
}

std::unique_ptr<juce::XmlElement> Params::readStateBlob (const void* data, int sizeInBytes)
{
    // The framework's blob: a magic number, the text's length, then the text.
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    // The data has to hold more than the 8-byte header. The stored length is clipped to the bytes
    // present: with 100 bytes and a stored length of 500, 92 bytes are parsed. A stored length
    // above the int range reads as negative and is refused.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto textLength = (int)juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (textLength <= 0)
        return {};

    return parseStateText (static_cast<const char*> (data) + 8, (size_t)std::min (sizeInBytes - 8, textLength));
}

std::unique_ptr<juce::XmlElement> Params::parseStateText (const char* text, size_t numBytes)
{
    // The int cap is needed because the checks and conversions below take int lengths.
    if (text == nullptr || numBytes == 0 || numBytes > (size_t)std::numeric_limits<int>::max ())
        return {};

    // A document holds no NUL, and the validity check would stop at one.
    if (std::memchr (text, 0, numBytes) != nullptr || !juce::CharPointer_UTF8::isValidString (text, (int)numBytes))
        return {};

    // The framework's reader also loops for ever on a processing instruction followed by text inside
    // an element. This program writes none but the declaration at the start, so text holding another
    // one is refused.
    const auto document = juce::String::fromUTF8 (text, (int)numBytes);
    // For "<?xml version="1.0"?><root/>" only the text after the first "?>" is searched. The
    // leading declaration is therefore allowed, but any later "<?" refuses the document.
    auto body = document.trimStart ();
    if (body.startsWith ("<?"))
        body = body.fromFirstOccurrenceOf ("?>", false, false);
    if (body.contains ("<?"))
        return {};

    return juce::parseXML (document);
}

// Only a positive stored schema is left alone. A missing, zero, negative or non-numeric schema
// (storedInteger reads non-numeric text as 0) becomes 1, and nothing else in the tree is changed.
void Params::migrateState (juce::ValueTree& tree)
{
    if (tree.hasProperty (presetSchemaId) && storedInteger (tree.getProperty (presetSchemaId), 0) > 0)
        return;

    tree.setProperty (presetSchemaId, 1, nullptr);
}

// A section counts as damaged only when it holds encoded data that cannot be read; a wave child
// with neither the real nor the imaginary property is simply absent. Waves are checked first, then
// potentials, then routes, and the first problem found is returned. The empty string means none
// was found.
juce::String Params::describeDamage (const juce::ValueTree& document)
{
    const auto waves = document.getChildWithName (wavesId);
    for (size_t s = 0; s < 2; ++s)
        if (hasEither (waves.getChildWithName (initialWaveIds[s]), waveRealId, waveImaginaryId)
            && StateSections::readWave (waves, initialWaveIds[s]) == nullptr)
            return "the initial wave of source " + ParameterSet::sourceSuffix ((int)s) + " cannot be read.";

    const auto potentials = document.getChildWithName (potentialsId);
    for (size_t s = 0; s < 2; ++s)
    {
        int count = 0;
        if (hasEither (potentials.getChildWithName (potentialListIds[s]), potentialPositionsId, potentialTypesId)
            && StateSections::readPotentials (potentials, potentialListIds[s], count) == nullptr)
            return "the potentials of source " + ParameterSet::sourceSuffix ((int)s) + " cannot be read.";
    }

    return describeDamagedRoutes (document.getChildWithName (modsId));
}

// Works on a copy, so the caller's tree stays unchanged. It also marks the state as restored, so
// that a later call to loadInitialStateIfUnset does nothing.
void Params::replaceState (const juce::ValueTree& newState)
{
    // A tree that is no document at all leaves the current state in place.
    if (!newState.isValid ())
        return;

    auto copy = newState.createCopy ();
    migrateState (copy);
    keepParametersTheDocumentLacks (copy);

    apvts.replaceState (copy); // swaps under the parameter state's lock and clears the undo history

    syncEngineFromState ();
    stateRestored = true;
}

// Every ranged parameter without a PARAM entry gets one holding its current value in its own
// range. A document that mentions all parameters but one therefore gains exactly one child.
void Params::keepParametersTheDocumentLacks (juce::ValueTree& tree) const
{
    // The framework would set such parameters to their defaults; a document that does not mention
    // a parameter (an older preset, say) leaves it as it is.
    std::set<juce::String> mentioned;
    for (const auto& child : tree)
        if (child.hasType (paramTypeId))
            mentioned.insert (child.getProperty (paramIdId).toString ());

    for (auto* parameter : apvts.processor.getParameters ())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (mentioned.count (ranged->getParameterID ()) == 0)
            {
                juce::ValueTree param (paramTypeId);
                param.setProperty (paramIdId, ranged->getParameterID (), nullptr);
                param.setProperty (paramValueId, (double)ranged->convertFrom0to1 (ranged->getValue ()), nullptr);
                tree.appendChild (param, nullptr);
            }
}

// The revision is adopted first, before anything can bump it. completeDocument runs before the
// counts are read and the mirror listeners attach, because it creates the potential children and
// binds numPotentials to them.
void Params::syncEngineFromState ()
{
    adoptLoadedRevision ();

    ParameterSet::refreshParameterCallbacks (handles, [this] (int s) { sources[(size_t)s].pushAllParameters (); });
    ParameterSet::refreshModulatorParameterCallbacks (handles.modulators);

    completeDocument ();

    for (size_t s = 0; s < 2; ++s)
    {
        auto child = apvts.state.getChildWithName (potentialsId).getChildWithName (potentialListIds[s]);
        // The stored count is clamped to 0..maxPotentials before the source uses it.
        sources[s].potentialCount.store (juce::jlimit (0, Utilities::PTables::maxPotentials, numPotentials[s].get ()));

        // There is one listener per source, created once and attached again on every sync, since a
        // swapped-in state holds new child trees.
        if (mirrorListeners[s] == nullptr)
            mirrorListeners[s] = std::make_unique<MirrorListener> (*this, (int)s);
        mirrorListeners[s]->attach (child);
    }

    loadInitialWavesFromState ();
    loadPotentialsFromState ();
    loadModulationFromState ();
    updateSourcePreviews ();
}

void Params::completeDocument ()
{
    // What a loaded document lacks is added without undo: the history the swap cleared stays empty,
    // so the first undo after a load cannot take sections away.
    auto& root = apvts.state;
    // A missing section is created with sectionVersion, and each samples child without a path gets
    // an empty one.
    auto ensureSection = [&root] (const juce::Identifier& type)
    {
        auto section = root.getChildWithName (type);
        if (!section.isValid ())
        {
            section = juce::ValueTree (type);
            section.setProperty (versionId, sectionVersion, nullptr);
            root.appendChild (section, nullptr);
        }
        return section;
    };
    auto ensureChild = [] (juce::ValueTree& parent, const juce::Identifier& type)
    {
        auto child = parent.getChildWithName (type);
        if (!child.isValid ())
        {
            child = juce::ValueTree (type);
            parent.appendChild (child, nullptr);
        }
        return child;
    };

    auto samples = ensureSection (samplesId);
    for (const auto& type : sampleIds)
        ensureChild (samples, type);
    for (const auto& type : sampleIds)
    {
        auto child = samples.getChildWithName (type);
        if (!child.hasProperty (pathId))
            child.setProperty (pathId, juce::String (), nullptr);
    }

    ensureSection (wavesId);

    auto potentials = ensureSection (potentialsId);
    for (const auto& type : potentialListIds)
        ensureChild (potentials, type);

    for (size_t s = 0; s < 2; ++s)
    {
        auto child = potentials.getChildWithName (potentialListIds[s]);
        // numPotentials writes through the undo manager, so count changes made through it become
        // undo steps. It reads 0 while the property is missing.
        numPotentials[s].referTo (child, numPotentialsId, &undoManager, 0);
    }

    for (size_t s = 0; s < 2; ++s)
    {
        auto child = potentials.getChildWithName (potentialListIds[s]);
        // A potential list that lacks either encoded property is written from the source's current
        // data, so the section matches what the source holds.
        if (!child.hasProperty (potentialPositionsId) || !child.hasProperty (potentialTypesId))
            sources[s].savePotentials (potentials, potentialListIds[s], nullptr);
    }

    for (size_t s = 0; s < 2; ++s)
    {
        auto child = potentials.getChildWithName (potentialListIds[s]);
        if (!child.hasProperty (numPotentialsId))
            child.setProperty (numPotentialsId, (int)sources[s].potentialCount.load (), nullptr);
    }

    ensureSection (modsId);
}

// Unlike the helper in completeDocument, this records the creation in the open transaction. A
// commit that creates its section or child therefore still undoes as one step.
juce::ValueTree Params::getOrCreateChild (juce::ValueTree& parent, const juce::Identifier& type)
{
    auto child = parent.getChildWithName (type);
    if (!child.isValid ())
    {
        child = juce::ValueTree (type);
        parent.appendChild (child, &undoManager);
    }
    return child;
}

juce::ValueTree Params::getOrCreateSection (const juce::Identifier& type)
{
    auto section = apvts.state.getChildWithName (type);
    if (!section.isValid ())
    {
        section = juce::ValueTree (type);
        section.setProperty (versionId, sectionVersion, &undoManager);
        apvts.state.appendChild (section, &undoManager);
    }
    return section;
}

juce::String Params::getExternalSamplePath (int sourceIndex) const
{
    // Indices other than 0 and 1 give an empty path, and so does a document that lacks the section
    // or the child.
    if (sourceIndex < 0 || sourceIndex > 1)
        return {};
    return apvts.state.getChildWithName (samplesId)
        .getChildWithName (sampleIds[(size_t)sourceIndex])
        .getProperty (pathId)
        .toString ();
}

void Params::loadInitialWavesFromState ()
{
    const auto waves = apvts.state.getChildWithName (wavesId);
    for (size_t s = 0; s < 2; ++s)
        if (!waves.isValid () || !sources[s].loadInitialWave (waves, initialWaveIds[s]))
            sources[s].clearInitialWave ();

    for (auto& src : sources)
        src.requestRefresh ();
}

void Params::loadPotentialsFromState ()
{
    const auto potentials = apvts.state.getChildWithName (potentialsId);
    // Without a potentials section the sources keep the potentials they already hold.
    if (!potentials.isValid ())
        return;

    for (size_t s = 0; s < 2; ++s)
        sources[s].loadPotentials (potentials, potentialListIds[s]);
}

void Params::loadModulationFromState ()
{
    const auto mods = apvts.state.getChildWithName (modsId);
    // Routes are cleared only when a MODS section exists. Without one, the current routes stay,
    // though the table below is still rebuilt.
    if (mods.isValid ())
    {
        for (int m = 0; m < ModulatorParams::numSources; ++m)
            modulatorParams.clearRoutes (m);

        for (const auto& mod : mods)
        {
            if (!mod.hasType (modId))
                continue;

            const int m = storedInteger (mod.getProperty (indexId), -1);
            if (m < 0 || m >= ModulatorParams::numSources)
                continue;

            for (int i = 0; i < mod.getNumProperties (); ++i)
            {
                const auto name = mod.getPropertyName (i).toString ();
                if (!name.startsWith (routePrefix))
                    continue;

                // A target outside 0..40 is refused by addRoute; a depth that is no finite number
                // is no route.
                const auto target = routeTarget (name.substring (routePrefix.length ()));
                const auto depth = (float)(double)mod.getProperty (name);
                // Depths of 1e-6 or less in magnitude are dropped, so a depth of 5e-7 adds no
                // route.
                if (std::isfinite (depth) && std::abs (depth) > routeThreshold)
                    modulatorParams.addRoute (m, target, depth);
            }
        }
    }

    // The table is rebuilt once, after all routes have been added, and the selected target is then
    // set again to its own value.
    modulatorParams.rebuildModulationTable ();
    modulatorParams.setSelectedTarget (modulatorParams.getSelectedTarget (), false);
}

//==============================================================================
void Params::MirrorListener::attach (const juce::ValueTree& potentialsChild)
{
    // Detaching first keeps the listener on at most one tree at a time.
    detach ();
    child = potentialsChild;
    child.addListener (this);
}

void Params::MirrorListener::detach ()
{
    child.removeListener (this);
    child = {};
}

void Params::MirrorListener::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Reacts only to the count of its own list, which an undo or redo can change. The source then
    // takes the clamped count, rebuilds its field and refreshes.
    if (tree != child || property != numPotentialsId)
        return;

    auto& source = params.sources[(size_t)index];
    source.potentialCount.store (
        juce::jlimit (0, Utilities::PTables::maxPotentials, storedInteger (tree.getProperty (property), 0)));
    source.rebuildPotentialField ();
    source.requestRefresh ();
}

//==============================================================================
bool Params::recordedSomething (const juce::ValueTree& before, const juce::ValueTree& after)
{
    // Compares the child before and after the save. True means the save changed the document and
    // so left an undo step.
    if (!before.isEquivalentTo (after))
        return true;

    undoManager.beginNewTransaction (); // later changes must not take the unrecorded commit's name
    return false;
}

bool Params::recordInitialWave (int sourceIndex)
{
    const auto s = (size_t)juce::jlimit (0, 1, sourceIndex);
    undoManager.beginNewTransaction ("Edit Initial Wave " + ParameterSet::sourceSuffix ((int)s));

    // The section is created inside the transaction, so that the commit stays one undo step.
    auto waves = getOrCreateSection (wavesId);
    // The copy is taken after the section exists. On a first save it is a copy of a missing child,
    // which differs from the saved one and so counts as a change.
    const auto before = waves.getChildWithName (initialWaveIds[s]).createCopy ();
    sources[s].saveInitialWave (waves, initialWaveIds[s], &undoManager);
    return recordedSomething (before, waves.getChildWithName (initialWaveIds[s]));
}

bool Params::recordPotentials (int sourceIndex)
{
    const auto s = (size_t)juce::jlimit (0, 1, sourceIndex);
    undoManager.beginNewTransaction ("Edit Potentials " + ParameterSet::sourceSuffix ((int)s));

    auto potentials = getOrCreateSection (potentialsId);
    const auto before = potentials.getChildWithName (potentialListIds[s]).createCopy ();
    sources[s].savePotentials (potentials, potentialListIds[s], &undoManager);
    return recordedSomething (before, potentials.getChildWithName (potentialListIds[s]));
}

void Params::commitInitialWave (int sourceIndex)
{
    // The revision is bumped only when the commit recorded something, so the host sees one change
    // for each undo step.
    if (recordInitialWave (sourceIndex))
        postRevisionBump ();
}

void Params::commitPotentials (int sourceIndex)
{
    if (recordPotentials (sourceIndex))
        postRevisionBump ();
}

void Params::commitModulationMatrix ()
{
    undoManager.beginNewTransaction ("Edit Modulation Matrix");

    auto mods = getOrCreateSection (modsId);

    // Written into a fresh section first and compared, so that an unchanged map records nothing.
    juce::ValueTree written (modsId);
    // Each modulator becomes a MOD entry with its index and one "d_<target>" property per route
    // above the threshold. For example, modulator 0 with a route to target 3 at depth 0.5 writes
    // index 0 and d_3 = 0.5.
    for (int m = 0; m < ModulatorParams::numSources; ++m)
    {
        juce::ValueTree mod (modId);
        mod.setProperty (indexId, m, nullptr);
        for (const auto& route : *modulatorParams.getRoutes (m))
            if (std::abs (route.depth) > routeThreshold)
                mod.setProperty (routePrefix + juce::String ((int)route.target), (double)route.depth, nullptr);
        written.appendChild (mod, nullptr);
    }

    // The children are compared one by one, in order; the commit is dropped only when the counts
    // match and every child matches.
    bool same = mods.getNumChildren () == written.getNumChildren ();
    for (int i = 0; same && i < written.getNumChildren (); ++i)
        same = mods.getChild (i).isEquivalentTo (written.getChild (i));
    if (same)
    {
        undoManager.beginNewTransaction (); // later changes must not take this commit's name
        return;
    }

    // A change replaces all MOD entries inside the transaction, so one undo restores the whole
    // previous map.
    mods.removeAllChildren (&undoManager);
    for (const auto& mod : written)
        mods.appendChild (mod.createCopy (), &undoManager);

    postRevisionBump ();
}

void Params::setExternalSample (int sourceIndex, const juce::File& file)
{
    const auto s = (size_t)juce::jlimit (0, 1, sourceIndex);
    undoManager.beginNewTransaction ("Set external sample (" + ParameterSet::sourceSuffix ((int)s) + ")");

    auto samples = getOrCreateSection (samplesId);
    auto child = getOrCreateChild (samples, sampleIds[s]);

    // The name is what follows the last separator, whichever platform wrote the path.
    const auto path = file.getFullPathName ();
    // The path is cut at the last backslash and then at the last slash, so "C:\a\b.wav" gives
    // "b.wav" and "/x/y.wav" gives "y.wav".
    const auto name = path.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
    const auto modified = file.getLastModificationTime ().toMilliseconds ();

    child.setProperty (pathId, path, &undoManager);
    child.setProperty (nameId, name, &undoManager);
    child.setProperty (sizeId, (juce::int64)file.getSize (), &undoManager);
    // A modification time before the epoch is stored as 0.
    child.setProperty (mtimeId, (juce::int64)std::max<juce::int64> (0, modified), &undoManager);
}

void Params::clearExternalSample (int sourceIndex)
{
    const auto s = (size_t)juce::jlimit (0, 1, sourceIndex);
    undoManager.beginNewTransaction ("Clear external sample (" + ParameterSet::sourceSuffix ((int)s) + ")");

    // The wave choice that clears a file belongs to the same step. The state would record the
    // choice at its next timer tick, by when an undo may already have run and lost its redo.
    apvts.copyState ();

    auto samples = getOrCreateSection (samplesId);
    auto child = getOrCreateChild (samples, sampleIds[s]);
    // Only the path is emptied; the name, size and time of the previous file stay in the entry.
    child.setProperty (pathId, juce::String (), &undoManager);
}

void Params::revertInitialWave (int sourceIndex)
{
    // Reloads the stored wave without touching the undo history, and refreshes the source only
    // when the load succeeds.
    const auto s = (size_t)juce::jlimit (0, 1, sourceIndex);
    const auto waves = apvts.state.getChildWithName (wavesId);
    if (waves.isValid () && sources[s].loadInitialWave (waves, initialWaveIds[s]))
        sources[s].requestRefresh ();
}

void Params::copySourceToOther (int sourceIndex)
{
    // Copies the wave and then the potentials onto the other source (from 1 goes to 0), each as
    // its own undo transaction. Every transaction that recorded a change posts its own revision
    // bump, so the host can step through them separately.
    const auto from = (size_t)juce::jlimit (0, 1, sourceIndex);
    const auto to = 1 - from;
    auto& source = sources[from];
    auto& other = sources[to];

    other.initialWave.store (source.initialWave.load ());
    const bool waveRecorded = recordInitialWave ((int)to);

    other.potentialList.store (source.potentialList.load ());
    const auto count = juce::jlimit (0, Utilities::PTables::maxPotentials, (int)source.potentialCount.load ());

    // The count joins the wave's transaction; when that recorded nothing it would join an older
    // one, so the potentials commit below, which writes the count too, records it instead.
    if (waveRecorded)
        numPotentials[to] = count;
    other.potentialCount.store (count);
    const bool potentialsRecorded = recordPotentials ((int)to);

    if (waveRecorded)
        postRevisionBump ();
    if (potentialsRecorded)
        postRevisionBump ();

    // The field is rebuilt only after both the list and the count have been stored, and it is
    // rebuilt even when neither commit recorded anything.
    other.rebuildPotentialField ();
    other.requestRefresh ();
}

void Params::useCurrentWaveAsInitial (int sourceIndex)
{
    const auto s = (size_t)juce::jlimit (0, 1, sourceIndex);
    auto& source = sources[s];

    // When there is no live view, or it has fewer than two frames, the freshly built table is
    // stored unchanged; otherwise waveSize points of each frame are copied into it.
    Utilities::WFTables wave (2);
    if (const auto live = source.liveView.load (); live != nullptr && live->hasFrames (2))
        for (size_t f = 0; f < 2; ++f)
            std::copy_n (live->frame (f), waveSize, wave.frame (f));

    source.initialWave.store (Utilities::makeWFTables (wave));
    commitInitialWave ((int)s);
    source.requestRefresh ();
}

void Params::autoSaveInitialWave (int sourceIndex)
{
    const auto s = (size_t)juce::jlimit (0, 1, sourceIndex);
    // Commits only while the source's auto-save switch is on.
    if (sources[s].autoSaveEdits.load ())
        commitInitialWave ((int)s);
}

//==============================================================================
juce::AudioParameterInt* Params::editRevisionParameter () const
{
    // Returns null when the parameter is missing or is not an integer parameter; the callers check
    // for this.
    return dynamic_cast<juce::AudioParameterInt*> (apvts.getParameter (editRevisionId));
}

int Params::currentEditRevision () const
{
    if (auto* parameter = editRevisionParameter ())
        return parameter->get ();
    return 0;
}

void Params::adoptLoadedRevision ()
{
    // A loaded document brings its own "editRevision" along with a fresh history: that value is the
    // new starting point, and no host change from before the load can refer to the new history.
    pendingRevision.store (-1);
    revision = lastSeenRevision = currentEditRevision ();
}

void Params::keepRevisionOutOfHistory (int value)
{
    // The framework would copy the parameter's value into the document through the undo manager, so
    // that undoing a commit would move "editRevision" as well and the host would see the plug-in
    // answer its undo with a change of its own. Written here first, without undo, the framework
    // finds nothing left to record.
    for (auto child : apvts.state)
        if (child.hasType (paramTypeId) && child.getProperty (paramIdId).toString () == editRevisionId)
        {
            // Stored as the float value widened to double, so 7 is stored as 7.0. Only the first
            // matching entry is written, and a document without such an entry is left as it is.
            child.setProperty (paramValueId, (double)(float)value, nullptr);
            return;
        }
}

void Params::postRevisionBump ()
{
    // The bump is deferred to the message thread through the weak handler, and skipped when the
    // parameter is missing.
    if (editRevisionParameter () != nullptr)
        postToMessageThread ([] (Params& params) { params.bumpEditRevision (); });
}

void Params::bumpEditRevision ()
{
    auto* parameter = editRevisionParameter ();
    if (parameter == nullptr)
        return;

    // selfChange tells the bridge that the coming notification is this object's own, so the bridge
    // only updates the counters.
    selfChange.store (true);
    // Wraps within the parameter's 0..255 range, so 255 becomes 0.
    revision = (revision + 1) % 256;
    lastSeenRevision = revision;

    parameter->beginChangeGesture ();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float)revision));
    parameter->endChangeGesture ();

    // The framework reports no change when the parameter already held this value.
    selfChange.store (false);
    // Written without undo afterwards, so the bump itself never becomes an undo step.
    keepRevisionOutOfHistory (revision);
}

void Params::HostUndoBridge::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID != editRevisionId)
        return;

    // Receives every change of the parameter, possibly off the message thread. Non-finite values
    // read as 0 and others are clamped, so 300 reads as 255.
    const auto value = std::isfinite (newValue) ? juce::jlimit (0, 255, (int)newValue) : 0;

    // A change this object made itself only moves the counters, whichever thread reports it.
    if (params.selfChange.exchange (false))
    {
        params.lastSeenRevision = value;
        params.revision = value;
        return;
    }

    const bool onMessageThread = MessageThreadHandOffBase::isMessageThread ();
    if (onMessageThread && params.applyingHostStep.load ())
        return; // the echo of the bridge's own undo or redo

    // On the message thread the host's value goes into the document at once; off it,
    // handleRevisionChange writes the value later.
    if (onMessageThread)
        params.keepRevisionOutOfHistory (value);

    // Only the latest value is kept, so several host changes that arrive before the hand-off runs
    // are handled as one.
    params.pendingRevision.store (value);
    handOff.request ();
}

void Params::HostUndoBridge::handleRevisionChange ()
{
    auto& p = params;
    const int target = p.pendingRevision.exchange (-1);

    if (target >= 0)
    {
        // The wrapped difference is made signed, in the range -127..128. A last value of 250 and a
        // target of 3 give 9, a redo; a last value of 3 and a target of 250 give -9, an undo.
        // Whatever its size, only one step is taken, and lastSeenRevision moves by one.
        int step = ((target - p.lastSeenRevision) % 256 + 256) % 256;
        if (step > 128)
            step -= 256;

        // A host change made off the message thread is not in the document yet; written now, the
        // framework finds nothing to record after the step (which would discard the redo steps).
        const auto hostValue = p.currentEditRevision ();
        p.keepRevisionOutOfHistory (hostValue);

        bool stepped = false;
        {
            // Held through the undo or redo, so that parameterChanged ignores the echoes this step
            // causes on the message thread.
            const ScopedFlag ownStep (p.applyingHostStep);
            if (step < 0 && p.undoManager.canUndo ())
            {
                p.undoManager.undo ();
                p.lastSeenRevision = (p.lastSeenRevision + 255) % 256;
                stepped = true;
            }
            else if (step > 0 && p.undoManager.canRedo ())
            {
                p.undoManager.redo ();
                p.lastSeenRevision = (p.lastSeenRevision + 1) % 256;
                stepped = true;
            }

            // Should the history have held a change of "editRevision" after all, the host's value
            // is put back.
            if (p.currentEditRevision () != hostValue)
                p.keepRevisionOutOfHistory (hostValue);
        }

        // The step changed the document's sections, so waves, potentials and routes are reloaded
        // from it. Without a step there is nothing to reload.
        if (stepped)
        {
            p.revision = p.lastSeenRevision;
            p.loadInitialWavesFromState ();
            p.loadPotentialsFromState ();
            p.loadModulationFromState ();
        }
    }
}
