// Where the shared instance of a service lives that another part of the program supplies
// later: whatever was installed last, or the built-in stand-in until then. Tests install
// recording fakes here.
#pragma once

#include <atomic>

namespace vantle {

template <typename Service>
class ServiceSlot {
public:
    Service& get(Service& standIn) const
    {
        Service* service = installed_.load();
        return service ? *service : standIn;
    }
    // The caller keeps `service` alive while installed; nullptr restores the stand-in.
    void install(Service* service) { installed_.store(service); }

private:
    std::atomic<Service*> installed_{nullptr};
};

} // namespace vantle
