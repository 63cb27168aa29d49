/*
 * Answers questions about sound devices from the PipeWire-backed registry, with one device, the
 * virtual microphone, described by fixed values instead. The static lookups turn registry
 * descriptions into AEAudioDevice objects that already carry UID and name. Later queries use the
 * object's serial to fetch a current description through describe(), while UID, name and stream
 * formats are kept in members guarded by cacheMutex_. Failed queries are logged with a status code
 * and give an empty value, zero, false or no value, so callers must expect these.
 */
#include "app/audio/engine/AEAudioDevice.h"

#include "app/audio/engine/AEAudioDescription.h"
#include "app/audio/engine/AEAudioDeviceNotifier.h"
#include "app/audio/engine/AEAudioThreadMark.h"
#include "app/audio/engine/AELogStatus.h"
#include "platform/audio/AudioDeviceRegistry.h"
#include "platform/core/StateLog.h"

#include <cmath>
#include <limits>

namespace vantle {

namespace {

// Failure codes in the platform's style: four characters, most significant first.
constexpr OSStatus fourCC(const char (&code)[5])
{
    // Going through uint8_t keeps a character above 127 from spreading its sign into the higher
    // bytes. "!obj" becomes 0x216F626A.
    return OSStatus((std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
                    (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3])));
}
const OSStatus badObject = fourCC("!obj");
const OSStatus unknownProperty = fourCC("who?");
const OSStatus unsupportedOperation = fourCC("unop");

// The virtual microphone's node is ours: whatever rate and channels the engine asks for.
constexpr double virtualMicrophoneRate = 48000;
constexpr std::uint32_t virtualMicrophoneChannels = 2;

bool isVirtualMicrophone(const QString& uid) { return uid == QLatin1String(AEAudioDevice::virtualMicrophoneUID); }

// What lasts until the user changes something (no sound server, no device): one line as it
// sets in, none on every lookup that finds it again, and never on the real-time thread.
void noteCondition(const QString& subject, bool holds, const QString& line)
{
    if (AEAudioThreadMarkIsCurrentThread()) return;
    if (holds) StateLog::note(subject, line);
    else StateLog::clear(subject);
}

// The lookups here reach the registry through this check, so a missing sound server shows up as a
// null pointer and is noted in one place. The note is cleared by the first call that finds the
// connection up.
AudioDeviceRegistry* reachableRegistry()
{
    AudioDeviceRegistry& registry = AudioDeviceRegistry::shared();
    const bool connected = registry.isConnected();
    noteCondition(QStringLiteral("sound server"), !connected,
                  QStringLiteral("PipeWire is not running: no sound plays or records until it runs and the program "
                                 "is started again."));
    return connected ? &registry : nullptr;
}

// UID and name are filled in from the description at hand, which saves a registry lookup on their
// first read. The stream formats are left to be fetched when asked for.
std::shared_ptr<AEAudioDevice> makeDevice(const AudioDeviceDescription& description)
{
    auto device = std::make_shared<AEAudioDevice>(description.serial);
    device->setUID(description.uid);
    device->setName(description.name);
    return device;
}

std::shared_ptr<AEAudioDevice> makeVirtualMicrophone(std::uint64_t serial)
{
    auto device = std::make_shared<AEAudioDevice>(serial);
    device->setUID(QString::fromLatin1(AEAudioDevice::virtualMicrophoneUID));
    device->setName(QStringLiteral("Vantle Audio"));
    return device;
}

} // namespace

// Lists exactly what the registry reports and adds no virtual microphone of its own. Without a
// connection the list is empty.
std::vector<std::shared_ptr<AEAudioDevice>> AEAudioDevice::availableAudioDevices()
{
    AEAudioDeviceNotifier::shared();
    std::vector<std::shared_ptr<AEAudioDevice>> devices;
    AudioDeviceRegistry* registry = reachableRegistry();
    if (!registry) return devices;
    for (const AudioDeviceDescription& description : registry->devices()) devices.push_back(makeDevice(description));
    return devices;
}

static std::shared_ptr<AEAudioDevice> defaultDevice(AudioDeviceDescription::Direction direction)
{
    AEAudioDeviceNotifier::shared();
    AudioDeviceRegistry* registry = reachableRegistry();
    if (!registry) return nullptr;
    // The note's subject differs per direction, so finding an output does not clear the note about
    // a missing microphone.
    const auto description = registry->defaultDevice(direction);
    const bool input = direction == AudioDeviceDescription::Direction::input;
    noteCondition(input ? QStringLiteral("default input") : QStringLiteral("default output"), !description,
                  input ? QStringLiteral("No microphone found: connect one to record your voice.")
                        : QStringLiteral("No sound output found: connect speakers or headphones to hear the program."));
    if (!description) return nullptr;
    auto device = makeDevice(*description);
    // Marks this object only; it is not updated if the default changes later, so ask again for the
    // current one.
    device->setIsDefault(true);
    return device;
}

std::shared_ptr<AEAudioDevice> AEAudioDevice::defaultInputAudioDevice()
{
    return defaultDevice(AudioDeviceDescription::Direction::input);
}

std::shared_ptr<AEAudioDevice> AEAudioDevice::defaultOutputAudioDevice()
{
    return defaultDevice(AudioDeviceDescription::Direction::output);
}

std::shared_ptr<AEAudioDevice> AEAudioDevice::audioDeviceWithUID(const QString& uid)
{
    AEAudioDeviceNotifier::shared();
    AudioDeviceRegistry* registry = reachableRegistry();
    const auto description = registry ? registry->deviceWithUID(uid) : std::nullopt;
    // Must come before the two checks below: the virtual microphone gets an object even when the
    // sound server is down or its node is not published yet, with serial 0 in both cases. It also
    // keeps an unpublished node from being noted as a device that is not connected.
    if (isVirtualMicrophone(uid)) return makeVirtualMicrophone(description ? description->serial : 0);
    if (!registry) return nullptr;
    // The UID must name a device that is there: an unknown one answers nothing.
    noteCondition(QStringLiteral("device ") + uid, !description,
                  QStringLiteral("The sound device %1 is not connected: connect it or choose another.").arg(uid));
    if (!description) return nullptr;
    return makeDevice(*description);
}

AEAudioDevice::AEAudioDevice(AudioObjectID objectID) : objectID_(objectID) {}

// Fetches the description anew on each call, so it reflects the registry's present state. A serial
// that is no longer listed is logged as a bad object under the caller's property and line, while a
// missing connection has already been noted by reachableRegistry().
static std::optional<AudioDeviceDescription> describe(AudioObjectID objectID, const char* property, int line)
{
    AudioDeviceRegistry* registry = reachableRegistry();
    if (!registry) return std::nullopt;
    auto description = registry->deviceWithSerial(objectID);
    if (!description) AELogStatus(badObject, property, __FILE__, line);
    return description;
}

// An empty string stands for "not fetched yet", so a failed lookup is tried again on the next
// call. The lock is released during the registry lookup; two threads may then both look the UID
// up, and each stores its result under the lock.
QString AEAudioDevice::UID() const
{
    {
        std::lock_guard lock(cacheMutex_);
        if (!uid_.isEmpty()) return uid_;
    }
    const auto description = describe(objectID_, "kAudioDevicePropertyDeviceUID", __LINE__);
    if (!description) return {};
    std::lock_guard lock(cacheMutex_);
    uid_ = description->uid;
    return uid_;
}

void AEAudioDevice::setUID(const QString& uid)
{
    std::lock_guard lock(cacheMutex_);
    uid_ = uid;
}

// Cached in the same way as the UID: a stored name is returned without asking the registry, and an
// empty one leads to a lookup.
QString AEAudioDevice::name() const
{
    {
        std::lock_guard lock(cacheMutex_);
        if (!name_.isEmpty()) return name_;
    }
    const auto description = describe(objectID_, "kAudioObjectPropertyName", __LINE__);
    if (!description) return {};
    std::lock_guard lock(cacheMutex_);
    name_ = description->name;
    return name_;
}

void AEAudioDevice::setName(const QString& name)
{
    std::lock_guard lock(cacheMutex_);
    name_ = name;
}

// Goes by the UID and not the serial, because the virtual microphone's object may carry serial 0.
// The queries below ask this first, so that they do not look up a serial the registry may not
// know.
bool AEAudioDevice::isPublishedByThisProcess() const { return isVirtualMicrophone(UID()); }

AudioStreamBasicDescription AEAudioDevice::streamFormatForScope(Scope scope) const
{
    if (isPublishedByThisProcess()) return AEAudioDescriptionMake(virtualMicrophoneChannels, virtualMicrophoneRate);
    const auto description = describe(objectID_, "kAudioDevicePropertyStreamFormat", __LINE__);
    if (!description) return {};
    // A registry device has one direction here: the input scope needs isInput() to be true and the
    // output scope needs it to be false. Asking a microphone for its output format therefore gives
    // an empty description, without a log entry.
    const bool matches = (scope == Scope::input) == description->isInput();
    if (!matches || description->channels == 0) return {};
    return AEAudioDescriptionMake(description->channels, description->sampleRate);
}

AudioStreamBasicDescription AEAudioDevice::cachedStreamFormat(AudioStreamBasicDescription& cached, Scope scope) const
{
    {
        std::lock_guard lock(cacheMutex_);
        // Zero channels mean that nothing is cached. The direction a device lacks is therefore
        // looked up on every call, while a format once found stays until a setter replaces it.
        if (cached.mChannelsPerFrame != 0) return cached;
    }
    // Called with the lock released, because it takes cacheMutex_ itself through UID().
    const AudioStreamBasicDescription format = streamFormatForScope(scope);
    std::lock_guard lock(cacheMutex_);
    cached = format;
    return format;
}

AudioStreamBasicDescription AEAudioDevice::inputStreamFormat() const
{
    return cachedStreamFormat(inputStreamFormat_, Scope::input);
}

void AEAudioDevice::setInputStreamFormat(const AudioStreamBasicDescription& format)
{
    std::lock_guard lock(cacheMutex_);
    inputStreamFormat_ = format;
}

AudioStreamBasicDescription AEAudioDevice::outputStreamFormat() const
{
    return cachedStreamFormat(outputStreamFormat_, Scope::output);
}

void AEAudioDevice::setOutputStreamFormat(const AudioStreamBasicDescription& format)
{
    std::lock_guard lock(cacheMutex_);
    outputStreamFormat_ = format;
}

// Goes through the caching getters, so building this text can trigger registry lookups and their
// log entries.
QString AEAudioDevice::description() const
{
    return QStringLiteral("<AEAudioDevice %1 (%2) %3 in, %4 out>")
        .arg(name(), UID())
        .arg(inputStreamFormat().mChannelsPerFrame)
        .arg(outputStreamFormat().mChannelsPerFrame);
}

// The virtual microphone has both directions: the engine plays into it and other applications
// record from it. For other devices a serial that cannot be found answers false.
bool AEAudioDevice::hasInput() const
{
    if (isPublishedByThisProcess()) return true;
    const auto description = describe(objectID_, "kAudioDevicePropertyStreams", __LINE__);
    return description && description->isInput();
}

bool AEAudioDevice::hasOutput() const
{
    if (isPublishedByThisProcess()) return true;
    const auto description = describe(objectID_, "kAudioDevicePropertyStreams", __LINE__);
    return description && description->isOutput();
}

// The buffer size is not available from a device: the request is logged and 0 returned, which
// callers must take as unknown and not as a length.
std::uint32_t AEAudioDevice::inputBufferDuration() const
{
    AELogStatus(unknownProperty, "kAudioDevicePropertyBufferFrameSize", __FILE__, __LINE__);
    return 0;
}

std::uint32_t AEAudioDevice::outputBufferDuration() const { return inputBufferDuration(); }

// The requested size is ignored and the refusal logged; the output setter ends here as well.
void AEAudioDevice::setInputBufferDuration(std::uint32_t)
{
    AELogStatus(unsupportedOperation, "kAudioDevicePropertyBufferFrameSize", __FILE__, __LINE__);
}

void AEAudioDevice::setOutputBufferDuration(std::uint32_t frames) { setInputBufferDuration(frames); }

// A result that holds a value has at least one range. No value means that the device was not found
// or reports no rates at all.
std::optional<std::vector<AudioValueRange>> AEAudioDevice::supportedSampleRates() const
{
    if (isPublishedByThisProcess()) return std::vector<AudioValueRange>{{8000, 192000}};
    const auto description = describe(objectID_, "kAudioDevicePropertyAvailableNominalSampleRates", __LINE__);
    if (!description) return std::nullopt;
    std::vector<AudioValueRange> ranges;
    for (const auto& range : description->supportedRates) ranges.push_back({range.minimum, range.maximum});
    // A device that lists no ranges but has a current rate is treated as fixed to it: 44100
    // becomes the range 44100 to 44100.
    if (ranges.empty() && description->sampleRate > 0) ranges.push_back({description->sampleRate, description->sampleRate});
    if (ranges.empty()) {
        AELogStatus(unknownProperty, "kAudioDevicePropertyAvailableNominalSampleRates", __FILE__, __LINE__);
        return std::nullopt;
    }
    return ranges;
}

// Returns the rate itself if a range contains it, else the nearest range limit. With fixed rates
// of 44100 and 48000, asking for 46000 gives distances of 1900 and 2000 and so 44100; asking for
// 96000 gives 48000. On a tie the limit seen first wins, because the comparison is strict, and an
// empty list gives 0.
double AEAudioDevice::closestSampleRate(const std::vector<AudioValueRange>& ranges, double rate)
{
    double best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const AudioValueRange& range : ranges) {
        if (range.mMinimum <= rate && rate <= range.mMaximum) return rate;
        if (std::fabs(range.mMinimum - rate) < bestDistance) {
            best = range.mMinimum;
            bestDistance = std::fabs(range.mMinimum - rate);
        }
        if (std::fabs(range.mMaximum - rate) < bestDistance) {
            best = range.mMaximum;
            bestDistance = std::fabs(range.mMaximum - rate);
        }
    }
    return best;
}

// Zero means that the supported rates are not known.
double AEAudioDevice::closestSupportedSampleRateTo(double rate) const
{
    const auto ranges = supportedSampleRates();
    return ranges ? closestSampleRate(*ranges, rate) : 0;
}

double AEAudioDevice::sampleRate() const
{
    if (isPublishedByThisProcess()) return virtualMicrophoneRate;
    const auto description = describe(objectID_, "kAudioDevicePropertyNominalSampleRate", __LINE__);
    if (!description) return 0;
    // An unset rate is logged but still returned as it is, so callers should check for a positive
    // value.
    if (description->sampleRate <= 0) AELogStatus(unknownProperty, "kAudioDevicePropertyNominalSampleRate", __FILE__, __LINE__);
    return description->sampleRate;
}

// Changes nothing on the device and only logs a rate it does not support. On a device fixed to
// 48000, asking for 44100 differs by 3900 and is logged; the tolerance of 0.1 lets rounding
// differences such as 47999.95 pass.
void AEAudioDevice::setSampleRate(double rate)
{
    if (std::fabs(closestSupportedSampleRateTo(rate) - rate) > 0.1)
        AELogStatus(unsupportedOperation, "kAudioDevicePropertyNominalSampleRate", __FILE__, __LINE__);
}

// Two objects are equal when their UIDs are, whatever their serials, so separate lookups of one
// device compare equal.
bool AEAudioDevice::operator==(const AEAudioDevice& other) const { return UID() == other.UID(); }

// Built from the UID alone, as equality is, so that equal devices have equal hashes.
std::size_t AEAudioDevice::hash() const { return std::size_t(qHash(UID())) * 7079u; }

// Compares by UID rather than by pointer, and skips null entries.
bool AEAudioDeviceListContains(const std::vector<std::shared_ptr<AEAudioDevice>>& devices, const AEAudioDevice& device)
{
    for (const auto& candidate : devices)
        if (candidate && *candidate == device) return true;
    return false;
}

} // namespace vantle
