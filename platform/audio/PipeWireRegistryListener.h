// The registry and core listeners of one PipeWire connection: the registry proxy with a
// listener for globals coming and going, and a listener for the core's done and error
// events, all handing the same data pointer to their callbacks. An internal part of the
// audio device layer (it shows PipeWire's types); attach and detach with the
// connection's loop locked.
#pragma once

#include <pipewire/pipewire.h>

#include <cstdint>

namespace vantle {

class PipeWireRegistryListener {
public:
    struct Events {
        void (*global)(void* data, std::uint32_t id, std::uint32_t permissions, const char* type,
                       std::uint32_t version, const spa_dict* props) = nullptr;
        void (*globalRemove)(void* data, std::uint32_t id) = nullptr;
        void (*done)(void* data, std::uint32_t id, int seq) = nullptr;
        void (*error)(void* data, std::uint32_t id, int seq, int res, const char* message) = nullptr;
    };

    PipeWireRegistryListener() = default;
    PipeWireRegistryListener(const PipeWireRegistryListener&) = delete;
    PipeWireRegistryListener& operator=(const PipeWireRegistryListener&) = delete;

    // Gets the core's registry and listens to it and to the core. Attaching again first
    // detaches.
    void attach(pw_core* core, const Events& events, void* data);
    // Removes both listeners and the registry proxy; nothing when not attached.
    void detach();

    pw_registry* registry() const { return registry_; }

private:
    pw_registry_events registryEvents_{};
    pw_core_events coreEvents_{};
    spa_hook registryHook_{};
    spa_hook coreHook_{};
    pw_registry* registry_ = nullptr;
};

} // namespace vantle
