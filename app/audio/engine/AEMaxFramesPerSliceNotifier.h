// The process-wide limit on frames per render cycle. Every IO unit is configured with it
// and every buffer, ring and scratch list of the engine is sized for it. It stays 4096 for
// the whole run unless someone calls AEUpdateMaxFramesPerSlice, who then has to rebuild
// every stack, ring and IO unit.
#pragma once

#include <QObject>

#include <cstdint>

namespace vantle {

// Safe to call from any thread (a relaxed atomic load).
std::uint32_t AEGetMaxFramesPerSlice();

// Stores the new maximum and emits AEDidChangeMaxFramesPerSliceNotification on the
// calling thread.
void AEUpdateMaxFramesPerSlice(std::uint32_t frames);

// Announces changes of the maximum (the process-wide notification of that name).
class AEMaxFramesPerSliceNotifier : public QObject {
    Q_OBJECT
public:
    static AEMaxFramesPerSliceNotifier* shared();

signals:
    void AEDidChangeMaxFramesPerSliceNotification(std::uint32_t frames);

private:
    AEMaxFramesPerSliceNotifier() = default;
};

} // namespace vantle
