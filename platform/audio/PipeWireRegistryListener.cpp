/*
 * Connects a caller's callbacks to a PipeWire core and its registry, and removes both listeners
 * again before the registry proxy is destroyed.
 */
#include "platform/audio/PipeWireRegistryListener.h"

namespace vantle {

void PipeWireRegistryListener::attach(pw_core* core, const Events& events, void* data)
{
    detach();
    registryEvents_ = {};
    registryEvents_.version = PW_VERSION_REGISTRY_EVENTS;
    registryEvents_.global = events.global;
    registryEvents_.global_remove = events.globalRemove;
    coreEvents_ = {};
    coreEvents_.version = PW_VERSION_CORE_EVENTS;
    coreEvents_.done = events.done;
    coreEvents_.error = events.error;
    // PipeWire keeps pointers to the hook and the event table, so both are members and must
    // outlive the listener.
    pw_core_add_listener(core, &coreHook_, &coreEvents_, data);
    registry_ = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(registry_, &registryHook_, &registryEvents_, data);
}

void PipeWireRegistryListener::detach()
{
    if (!registry_) return;
    spa_hook_remove(&registryHook_);
    spa_hook_remove(&coreHook_);
    pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
    registry_ = nullptr;
}

} // namespace vantle
