// Where the process-wide instance of a service lives that another part of the program
// supplies later: whatever was installed last, or the service's built-in stand-in until
// then. Tests install recording fakes here.
//
// A service derives from SharedService<Self> and makes its stand-in once, in its .cpp:
//     template <> std::unique_ptr<Scanner> SharedService<Scanner>::makeStandIn() { ... }
// declaring that specialization after the class in its header, so that every translation
// unit calling shared() knows it. A service without a stand-in defines none and does not
// call shared().
#pragma once

#include <atomic>
#include <memory>

namespace vantle {

template <typename Service>
class SharedService {
public:
    // The installed service, else the stand-in, which the first call that needs it makes
    // on the calling thread (where a QObject stand-in then lives).
    static Service& shared()
    {
        Service* service = installed();
        return service ? *service : standIn();
    }
    // The caller keeps `service` alive while installed; nullptr restores the stand-in.
    static void install(Service* service) { slot().store(service, std::memory_order_release); }
    // What was installed last; nullptr while the stand-in serves.
    static Service* installed() { return slot().load(std::memory_order_acquire); }

protected:
    SharedService() = default;
    ~SharedService() = default;

private:
    static std::atomic<Service*>& slot()
    {
        static std::atomic<Service*> service{nullptr};
        return service;
    }
    // Made on first use and never destroyed: many stand-ins are QObjects, and a QObject
    // destroyed among the static objects at exit would outlive the application object.
    static Service& standIn()
    {
        static Service* const service = makeStandIn().release();
        return *service;
    }
    static std::unique_ptr<Service> makeStandIn();
};

} // namespace vantle
