/*
 * Runs one Receiver inside the host: keeps its saved identity and name, claims a slot in the
 * shared registry, and turns what arrives there into MIDI beside a silent audio output. The
 * constructor builds the players and the registration; the registry handle, the slot claim and the
 * heartbeat thread wait for prepareToPlay, so before that the other methods work with a null
 * registry. processBlock then lets the cell player, the local audition and the live stream write
 * into one MIDI buffer, sharing the status and the diagnostics. Name and state changes go through
 * the registration under its state lock.
 */
#include "receiver/ReceiverProcessor.h"

#include "receiver/ReceiverCellPlayer.h"
#include "receiver/ReceiverEditor.h"
#include "receiver/ReceiverHeartbeatThread.h"
#include "receiver/ReceiverLocalAudition.h"
#include "receiver/ReceiverStreamPlayer.h"
#include "registry/ReceiverRegistration.h"
#include "registry/SessionRegistry.h"

#include "app/log/QuilloLog.h"
#include "core/model/QuilloState.h"
#include "core/model/StateTreeReader.h"

namespace
{
constexpr int heartbeatStopWaitMs = 2000;

juce::String compactUuid()
{
    return juce::Uuid().toString();
}
} // namespace

QuilloReceiverProcessor::QuilloReceiverProcessor (Build b)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      build (b),
      shutdownFlag (std::make_shared<std::atomic<bool>> (false)),
      registration (std::make_unique<ReceiverRegistration> (compactUuid(), compactUuid())),
      cells (std::make_unique<ReceiverCellPlayer>()),
      stream (std::make_unique<ReceiverStreamPlayer>()),
      local (std::make_unique<ReceiverLocalAudition>())
{
    QuilloLog::ensureInstalled();
    // Looked up once here, so the audio thread has just a plain bool to read.
    isBitwigHost = juce::PluginHostType().isBitwigStudio();
    QuilloLog::write ("QuilloReceiverProcessor ctor: uuid=" + registration->getReceiverUuid());
}

// The flag goes up first because the heartbeat thread shares it and can see it while stopThread
// waits. That thread works on references to this processor and to the registry, so it must end
// before either is torn down. The slot is released after that, when no heartbeat can touch it; the
// registry pointer is still null if the host never prepared the plug-in.
QuilloReceiverProcessor::~QuilloReceiverProcessor()
{
    shutdownFlag->store (true);
    if (heartbeat != nullptr)
    {
        heartbeat->stopThread (heartbeatStopWaitMs);
        heartbeat.reset();
    }
    registration->releaseSlot (registry.get());
}

const juce::String QuilloReceiverProcessor::getName() const
{
    return build == Build::effect ? "Quillo Receiver" : "Quillo Receiver Instrument";
}

juce::AudioProcessorEditor* QuilloReceiverProcessor::createEditor()
{
    return new QuilloReceiverEditor (*this);
}

//==============================================================================
juce::String QuilloReceiverProcessor::getReceiverUuid() const { return registration->getReceiverUuid(); }
juce::String QuilloReceiverProcessor::getDisplayName() const { return registration->getDisplayName(); }
bool QuilloReceiverProcessor::isNameDefault() const { return registration->isNameDefault(); }
int QuilloReceiverProcessor::getSlotIndex() const noexcept { return registration->getSlotIndex(); }

void QuilloReceiverProcessor::repairRegistration()
{
    registration->repairRegistration (registry);
}

void QuilloReceiverProcessor::setDisplayName (const juce::String& name)
{
    // Held from reading the slot to storing the name, so a default name carries the number of the
    // slot held at that moment.
    const juce::ScopedLock state (registration->getStateLock());
    // Trimming only decides whether the name is blank: "  " gives the default, while " Bass " is
    // stored with its spaces.
    const bool isDefault = name.trim().isEmpty();
    const int slot = registration->getSlotIndex();
    registration->setDisplayName (registry.get(), isDefault ? ReceiverRegistration::defaultName (slot) : name,
                                  isDefault);
    updateHostDisplay();
    QuilloLog::write ("QuilloReceiverProcessor display name changed: slot=" + juce::String (slot) + " name=\""
                      + registration->getDisplayName() + "\" uuid=" + registration->getReceiverUuid());
}

void QuilloReceiverProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree tree ("QuilloReceiver");
    {
        const juce::ScopedLock state (registration->getStateLock());
        tree.setProperty ("receiverUuid", registration->getReceiverUuid(), nullptr);
        // A default name is saved as an empty string, not as "Receiver 3", so that a project
        // reloaded into another slot is not stuck with the old number. setStateInformation reads
        // the empty string back as the default.
        tree.setProperty ("displayName", registration->isNameDefault() ? juce::String() : registration->getDisplayName(),
                          nullptr);
        tree.setProperty (QuilloState::formatVersionProp, stateFormatVersion, nullptr);
    }
    destData.reset();
    juce::MemoryOutputStream out (destData, false);
    out.writeInt ((int) stateMagic);
    tree.writeToStream (out);
}

void QuilloReceiverProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The size is tested before the magic, so the four bytes are read only when they exist. A
    // rejected block leaves the current identity and name as they were.
    if (data == nullptr || sizeInBytes < 4
        || juce::ByteOrder::littleEndianInt (data) != stateMagic)
        return;
    const auto tree = QuilloState::readTree (static_cast<const char*> (data) + 4, (size_t) sizeInBytes - 4);
    if (! tree.isValid())
        return;

    // Taken after the tree is parsed, so other threads do not wait for the parsing, and held over
    // both values so that uuid and name change together.
    const juce::ScopedLock state (registration->getStateLock());
    const auto uuid = tree.getProperty ("receiverUuid").toString().trim();
    // Without a saved uuid the one made in the constructor stays. The host may restore state
    // before it prepares, so the registry passed here can be null.
    if (uuid.isNotEmpty())
        registration->restoreReceiverUuid (registry.get(), uuid);
    // A missing property keeps the current name; one that is present but blank selects the
    // default.
    if (tree.hasProperty ("displayName"))
    {
        const auto name = tree.getProperty ("displayName").toString();
        const bool isDefault = name.trim().isEmpty();
        // Restored before any slot is held, a default name stays empty.
        registration->setDisplayName (registry.get(), isDefault ? juce::String() : name, isDefault);
    }
}

bool QuilloReceiverProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainInputChannelSet().size() > 0)
        return false;

    // The effect build runs without audio buses under AAX.
    if (build == Build::effect && wrapperType == wrapperType_AAX)
        return layouts.getMainOutputChannelSet().isDisabled();

    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//==============================================================================
void QuilloReceiverProcessor::startHeartbeatIfNeeded()
{
    // Does nothing when a thread exists already, so repeated prepares keep a single one. The
    // thread holds a reference to the registry, hence the need for a handle first, and without a
    // slot there is nothing for it to keep up.
    if (heartbeat != nullptr || registry == nullptr || registration->getSlotIndex() < 0)
        return;
    heartbeat = std::make_unique<ReceiverHeartbeatThread> (*registry, *this, shutdownFlag);
    heartbeat->startThread();
}

void QuilloReceiverProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    cells->prepare();
    stream->prepare();
    local->prepare (maximumExpectedSamplesPerBlock);
    diagnostics.prepare();

    // Created once and kept through later prepares, because a running heartbeat thread refers to
    // this very object.
    if (registry == nullptr)
        registry = std::make_unique<SessionRegistry>();
    if (! registry->isMapped())
    {
        registration->releaseSlot (nullptr);
        // No heartbeat thread will ever check: the window shows the unlinked state.
        status.publishUnlinked();
        return;
    }

    auto& state = registration->getStateLock();
    // The heartbeat thread may also call repairRegistration; holding the lock from the ownership
    // check to the claim keeps the slot from changing in between. The lock is recursive, so the
    // registration can take it again inside these calls.
    const juce::ScopedLock held (state);
    const int slot = registration->getSlotIndex();
    if (slot >= 0)
    {
        const auto uuid = registration->getReceiverUuid();
        const auto token = registration->getOwnerToken();
        // Three ways on: 2 leaves slot and thread as they are, 0 keeps the slot without a new
        // claim and makes sure the heartbeat runs, and any other answer falls through to
        // repairRegistration, just as holding no slot does.
        const int owned = registry->ownsSlotTri (slot, uuid, token);
        if (owned == 2)
            return;
        if (owned == 0)
        {
            registration->resetStreamConsumer (*registry);
            startHeartbeatIfNeeded();
            return;
        }
    }
    repairRegistration();
    startHeartbeatIfNeeded();
}

void QuilloReceiverProcessor::emitStreamPanic (juce::MidiBuffer& midi, int reasonMask)
{
    stream->emitStreamPanic (midi, reasonMask, status, diagnostics);
}

void QuilloReceiverProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    if (! buffer.hasBeenCleared())
        buffer.clear();

    auto* file = registry != nullptr ? registry->layout() : nullptr;
    // Read once, so the whole block works on the same slot even if the heartbeat thread moves it
    // meanwhile. The range check must come before the slot is used with the file.
    const int slot = registration->getSlotIndex();
    const bool slotUsable = file != nullptr && slot >= 0 && slot < quillo::registry::RegistryFileLayout::numReceiverSlots;
    if (slotUsable)
        cells->takeSnapshot (file, slot);

    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (auto* head = getPlayHead())
        position = head->getPosition();
    const bool playing = position.hasValue() && position->getIsPlaying();
    // Not simply the opposite of playing: when the host gives no position both are false, so cells
    // and local audition are skipped and the live stream alone is drained.
    const bool stopped = position.hasValue() && ! position->getIsPlaying();
    if (wasPlaying && ! playing)
        diagnostics.transportStopped();
    wasPlaying = playing;

    // Events at one sample keep their insertion order: stopped, the cell's come
    // before the stream's; playing, after them.
    if (stopped)
        cells->schedule (*position, numSamples, currentSampleRate, midi, isBitwigHost, true, status, diagnostics);
    // Generation 0 skips the local audition altogether. Without a usable slot it still renders,
    // with 0 passed as the activated generation.
    if (local->commandGeneration() != 0 && position.hasValue())
        local->render (midi, numSamples, currentSampleRate, *position,
                       slotUsable ? registry->activatedAuditionGeneration (slot) : 0, status, diagnostics,
                       cells->pendingNoteCount());
    if (slotUsable)
        stream->drain (file, slot, registration->getExpectedStreamGeneration(), midi, numSamples, currentSampleRate,
                       playing, ReceiverBlockTiming::of (position.hasValue() ? &*position : nullptr, numSamples,
                                                         currentSampleRate),
                       status, diagnostics);
    if (playing)
        cells->schedule (*position, numSamples, currentSampleRate, midi, isBitwigHost, false, status, diagnostics);

    // Added last, so throughout the block the count still stands at the block's first sample.
    diagnostics.processedSamples += numSamples;
}
