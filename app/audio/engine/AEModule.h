// The base of every audio module. A subclass sets plain function pointers in its
// constructor: process (runs on the audio thread with the cycle record), is-active and
// reset. It follows its renderer's sample rate and channel count on the main thread
// through the two virtual methods. Modules are owned by whoever holds them; render code
// keeps only raw pointers.
#pragma once

#include "app/audio/engine/AERenderCycle.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>

namespace vantle {

class AEModule;
class AERenderer;

using AEModuleProcessFunc = void (*)(AEModule* module, const AERenderCycle* cycle);
using AEModuleIsActiveFunc = bool (*)(AEModule* module);
using AEModuleResetFunc = void (*)(AEModule* module);

// Audio thread.
void AEModuleRunProcess(AEModule* module, const AERenderCycle* cycle);
bool AEModuleWantsProcessing(AEModule* module);
void AEModuleClearState(AEModule* module);

class AEModule : public QObject {
    Q_OBJECT
public:
    // Follows `renderer` from the start, without calling the two methods (the subclass
    // part does not exist yet): a subclass reads the renderer's values in its own constructor.
    explicit AEModule(AERenderer* renderer = nullptr, QObject* parent = nullptr);
    ~AEModule() override;

    AERenderer* renderer() const { return m_renderer.data(); }
    // Follows the new renderer and calls both did-change methods at once.
    void setRenderer(AERenderer* renderer);

    AEModuleProcessFunc processFunction() const { return m_processFunction.load(std::memory_order_acquire); }
    void setProcessFunction(AEModuleProcessFunc function) { m_processFunction.store(function, std::memory_order_release); }
    AEModuleIsActiveFunc isActiveFunction() const { return m_isActiveFunction.load(std::memory_order_acquire); }
    void setIsActiveFunction(AEModuleIsActiveFunc function) { m_isActiveFunction.store(function, std::memory_order_release); }
    AEModuleResetFunc resetFunction() const { return m_resetFunction.load(std::memory_order_acquire); }
    void setResetFunction(AEModuleResetFunc function) { m_resetFunction.store(function, std::memory_order_release); }

protected:
    virtual void rendererDidChangeSampleRate() {}
    virtual void rendererDidChangeNumberOfChannels() {}

private:
    std::atomic<AEModuleProcessFunc> m_processFunction{nullptr};
    std::atomic<AEModuleIsActiveFunc> m_isActiveFunction{nullptr};
    std::atomic<AEModuleResetFunc> m_resetFunction{nullptr};
    QPointer<AERenderer> m_renderer;
    QMetaObject::Connection m_sampleRateConnection;
    QMetaObject::Connection m_channelsConnection;
};

} // namespace vantle
