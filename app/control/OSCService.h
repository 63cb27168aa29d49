// The process-wide OSC input server. Making the shared instance starts it on the
// configured port. The OSC link installs itself as the shared instance; until then a
// stand-in logs that it was asked to serve.
#pragma once

namespace vantle {

class OSCService {
public:
    virtual ~OSCService() = default;

    static OSCService& shared();
    // The caller keeps `service` alive while installed; nullptr restores the stand-in.
    static void install(OSCService* service);
};

} // namespace vantle
