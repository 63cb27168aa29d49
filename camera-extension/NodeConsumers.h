// Who reads the camera's PipeWire node: the links leaving it, the nodes at their other
// ends and the clients (processes) those nodes belong to, followed through the registry.
// Runs on the helper's PipeWire loop like everything else in the helper.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct pw_core;
struct pw_registry;
struct spa_dict;

namespace vantle {

class NodeConsumers {
public:
    struct Consumer {
        std::uint32_t nodeId = 0;
        std::int32_t pid = 0;   // 0 when the client did not say
        std::string name;       // the client's application name
    };

    // `changed` runs whenever the set of consumers may have changed.
    NodeConsumers(pw_core* core, std::function<void()> changed);
    ~NodeConsumers();
    NodeConsumers(const NodeConsumers&) = delete;
    NodeConsumers& operator=(const NodeConsumers&) = delete;

    void setNode(std::uint32_t nodeId);
    std::uint32_t node() const { return node_; }
    // The node's object.serial once the registry announced it, else 0.
    std::uint64_t nodeSerial() const;

    // One entry per distinct node linked to the camera's output.
    std::vector<Consumer> consumers() const;

    // Registry events (public for the C callbacks).
    void globalAdded(std::uint32_t id, const char* type, const spa_dict* props);
    void globalRemoved(std::uint32_t id);

private:
    struct NodeInfo {
        std::uint32_t client = 0;
        std::uint64_t serial = 0;
    };
    struct ClientInfo {
        std::int32_t pid = 0;
        std::string name;
    };
    struct LinkInfo {
        std::uint32_t output = 0;
        std::uint32_t input = 0;
    };

    pw_registry* registry_ = nullptr;
    struct Listener;
    Listener* listener_;
    std::function<void()> changed_;
    std::uint32_t node_ = 0;
    std::map<std::uint32_t, NodeInfo> nodes_;
    std::map<std::uint32_t, ClientInfo> clients_;
    std::map<std::uint32_t, LinkInfo> links_;
};

} // namespace vantle
