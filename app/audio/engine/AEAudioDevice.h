// The engine's description of one audio device of the session (a PipeWire source or sink
// node): its object ID (the node's serial), UID (the node name), name, stream formats,
// buffer size and rates, plus the queries for the device list, the default devices and a
// device by UID. Device objects are short-lived descriptors made anew by each query and
// held through shared_ptr; their UID, name and formats are kept once read (under a lock of
// their own, so a device object may be read from several threads).
//
// The virtual microphone ("VantleAudioDevice_UID") is a device this process publishes
// itself: audioDeviceWithUID answers it even while its node is not up, and an output unit
// bound to it publishes the node instead of linking to one.
//
// The three notifications (device list, default input, default output) are the signals of
// AEAudioDeviceNotifier::shared(), emitted on the main thread in the order the session
// reported the changes.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vantle {

// A device's object ID within a run: the node's serial (never reused, unlike PipeWire's ids).
using AudioObjectID = std::uint64_t;

struct AudioValueRange {
    double mMinimum = 0;
    double mMaximum = 0;
    bool operator==(const AudioValueRange&) const = default;
};

class AEAudioDevice {
public:
    enum class Scope { input, output };

    static constexpr const char* virtualMicrophoneUID = "VantleAudioDevice_UID";

    // Every device of the session, in the session's order; empty (logged) when the
    // session is not reachable.
    static std::vector<std::shared_ptr<AEAudioDevice>> availableAudioDevices();
    // The current default input (output) device, with isDefault set; nullptr (logged) when
    // the session names none or the one it names is not there.
    static std::shared_ptr<AEAudioDevice> defaultInputAudioDevice();
    static std::shared_ptr<AEAudioDevice> defaultOutputAudioDevice();
    // The device with that UID; nullptr (logged) when no such device exists. The virtual
    // microphone's UID always answers.
    static std::shared_ptr<AEAudioDevice> audioDeviceWithUID(const QString& uid);

    // Stores the object ID; nothing is queried.
    explicit AEAudioDevice(AudioObjectID objectID);

    bool isDefault() const { return isDefault_; }
    void setIsDefault(bool isDefault) { isDefault_ = isDefault; }
    AudioObjectID objectID() const { return objectID_; }
    void setObjectID(AudioObjectID objectID) { objectID_ = objectID; }

    // Kept once read; a failed read (logged) answers empty and keeps nothing.
    QString UID() const;
    void setUID(const QString& uid);
    QString name() const;
    void setName(const QString& name);
    // The format of the input (output) side, re-read while the kept one has 0 channels.
    AudioStreamBasicDescription inputStreamFormat() const;
    void setInputStreamFormat(const AudioStreamBasicDescription& format);
    AudioStreamBasicDescription outputStreamFormat() const;
    void setOutputStreamFormat(const AudioStreamBasicDescription& format);
    // Always asks the session (all zeros, logged, on failure).
    AudioStreamBasicDescription streamFormatForScope(Scope scope) const;
    // The format kept in `cached`, worked out for `scope` on first use.
    AudioStreamBasicDescription cachedStreamFormat(AudioStreamBasicDescription& cached, Scope scope) const;

    // "<AEAudioDevice Desk Mic (desk-mic-1) 1 in, 0 out>"
    QString description() const;

    bool hasInput() const;
    bool hasOutput() const;
    // True for the virtual microphone, whose node this process publishes.
    bool isPublishedByThisProcess() const;

    // The device's cycle length in frames (0, logged, when it does not say). PipeWire sets
    // devices' cycles itself, so the setters only log that they cannot.
    std::uint32_t inputBufferDuration() const;
    std::uint32_t outputBufferDuration() const;
    void setInputBufferDuration(std::uint32_t frames);
    void setOutputBufferDuration(std::uint32_t frames);

    // The device's native rate ranges; nullopt (logged) when it does not say.
    std::optional<std::vector<AudioValueRange>> supportedSampleRates() const;
    double closestSupportedSampleRateTo(double rate) const;
    // The rule itself: a rate inside a range is itself; else the nearest range end
    // (ties keep the earlier candidate, a range's minimum before its maximum); 0 for none.
    static double closestSampleRate(const std::vector<AudioValueRange>& ranges, double rate);
    // The rate the device runs at now (0, logged, when unknown). PipeWire picks device
    // rates from what its streams ask, so the setter asks nothing of the device: it logs
    // when the device cannot run at `rate` natively.
    double sampleRate() const;
    void setSampleRate(double rate);

    // Equal when their UIDs are equal.
    bool operator==(const AEAudioDevice& other) const;
    std::size_t hash() const;

private:
    bool isDefault_ = false;
    AudioObjectID objectID_ = 0;
    mutable std::mutex cacheMutex_;
    mutable QString uid_;
    mutable QString name_;
    mutable AudioStreamBasicDescription inputStreamFormat_{};
    mutable AudioStreamBasicDescription outputStreamFormat_{};
};

// Whether `devices` holds a device equal to `device` (by UID).
bool AEAudioDeviceListContains(const std::vector<std::shared_ptr<AEAudioDevice>>& devices, const AEAudioDevice& device);

} // namespace vantle
