// The production software clients of the running program: the OBS Studio and mimoLive
// clients over the user's settings, installed as the shared instances the card-live
// routine reaches, and taken out again when the parts go. (The Ecamm Live client is
// the shell's own and starts with the application.)
#pragma once

#include <memory>

namespace vantle {

class MimoLiveRestClient;
class OBSWebSocketClient;

class ProductionSoftwareParts {
public:
    ProductionSoftwareParts();
    ~ProductionSoftwareParts();
    ProductionSoftwareParts(const ProductionSoftwareParts&) = delete;
    ProductionSoftwareParts& operator=(const ProductionSoftwareParts&) = delete;

    OBSWebSocketClient& obs() { return *obs_; }
    MimoLiveRestClient& mimoLive() { return *mimoLive_; }

private:
    std::unique_ptr<OBSWebSocketClient> obs_;
    std::unique_ptr<MimoLiveRestClient> mimoLive_;
};

} // namespace vantle
