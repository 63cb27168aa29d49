/*
 * Runs a module's optional hooks and ties the module to one renderer at a time. Each free function
 * loads its function pointer once and tests and calls that copy, so a pointer cleared meanwhile
 * cannot become a null call.
 */
#include "app/audio/engine/AEModule.h"

#include "app/audio/engine/AERenderer.h"

namespace vantle {

void AEModuleRunProcess(AEModule* module, const AERenderCycle* cycle)
{
    if (AEModuleProcessFunc process = module->processFunction()) process(module, cycle);
}

bool AEModuleWantsProcessing(AEModule* module)
{
    // A module without this function counts as wanting processing.
    AEModuleIsActiveFunc isActive = module->isActiveFunction();
    return isActive ? isActive(module) : true;
}

void AEModuleClearState(AEModule* module)
{
    if (AEModuleResetFunc reset = module->resetFunction()) reset(module);
}

AEModule::AEModule(AERenderer* renderer, QObject* parent)
    : QObject(parent)
{
    // Subclasses are not constructed yet: follow the renderer without calling them.
    if (renderer) {
        m_renderer = renderer;
        m_sampleRateConnection = connect(renderer, &AERenderer::sampleRateDidChange, this,
                                         [this] { rendererDidChangeSampleRate(); });
        m_channelsConnection = connect(renderer, &AERenderer::numberOfOutputChannelsDidChange, this,
                                       [this] { rendererDidChangeNumberOfChannels(); });
    }
}

AEModule::~AEModule()
{
    disconnect(m_sampleRateConnection);
    disconnect(m_channelsConnection);
}

void AEModule::setRenderer(AERenderer* renderer)
{
    if (renderer == m_renderer.data()) return;
    disconnect(m_sampleRateConnection);
    disconnect(m_channelsConnection);
    m_renderer = renderer;
    // Detaching ends here: neither did-change method runs, so a subclass keeps the values it last
    // took.
    if (!renderer) return;
    m_sampleRateConnection
        = connect(renderer, &AERenderer::sampleRateDidChange, this, [this] { rendererDidChangeSampleRate(); });
    m_channelsConnection = connect(renderer, &AERenderer::numberOfOutputChannelsDidChange, this,
                                   [this] { rendererDidChangeNumberOfChannels(); });
    // The new renderer signals only later changes, so its present values are announced by hand,
    // after m_renderer is set and overrides can read renderer().
    rendererDidChangeSampleRate();
    rendererDidChangeNumberOfChannels();
}

} // namespace vantle
