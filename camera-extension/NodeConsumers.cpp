/*
 * Mirrors the PipeWire registry's links, nodes and clients into three maps and joins them on
 * demand to tell which processes read one node. Registry callbacks pass through C functions into
 * globalAdded() and globalRemoved(), which update the maps and then run changed_. consumers()
 * follows link to input node to owning client each time it is called, so the order in which the
 * objects are announced does not matter.
 */
#include "camera-extension/NodeConsumers.h"

#include <pipewire/pipewire.h>

#include <cstdlib>
#include <cstring>

namespace vantle {

// PipeWire links this hook into its own listener list, so it must stay at one address until it is
// removed.
struct NodeConsumers::Listener {
    spa_hook hook{};
};

namespace {

std::uint64_t number(const spa_dict* props, const char* key)
{
    const char* text = props ? spa_dict_lookup(props, key) : nullptr;
    // A missing or non-numeric property gives 0, which the callers treat as unknown.
    return text ? std::strtoull(text, nullptr, 10) : 0;
}

void onGlobal(void* data, uint32_t id, uint32_t, const char* type, uint32_t, const spa_dict* props)
{
    static_cast<NodeConsumers*>(data)->globalAdded(id, type, props);
}

void onGlobalRemove(void* data, uint32_t id)
{
    static_cast<NodeConsumers*>(data)->globalRemoved(id);
}

const pw_registry_events registryEvents = {
    .version = PW_VERSION_REGISTRY_EVENTS,
    .global = onGlobal,
    .global_remove = onGlobalRemove,
};

} // namespace

NodeConsumers::NodeConsumers(pw_core* core, std::function<void()> changed)
    : listener_(new Listener), changed_(std::move(changed))
{
    registry_ = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
    // The registry announces existing objects to a new listener too, so the maps fill without a
    // separate query.
    if (registry_) pw_registry_add_listener(registry_, &listener_->hook, &registryEvents, this);
}

NodeConsumers::~NodeConsumers()
{
    // Unhooked first so that no further event reaches this object; the hook's memory is freed
    // last.
    spa_hook_remove(&listener_->hook);
    if (registry_) pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
    delete listener_;
}

void NodeConsumers::setNode(std::uint32_t nodeId)
{
    if (node_ == nodeId) return;
    // Links are recorded whichever node they leave, so those announced before this call count at
    // once.
    node_ = nodeId;
    if (changed_) changed_();
}

std::uint64_t NodeConsumers::nodeSerial() const
{
    auto it = nodes_.find(node_);
    return it == nodes_.end() ? 0 : it->second.serial;
}

std::vector<NodeConsumers::Consumer> NodeConsumers::consumers() const
{
    std::vector<Consumer> result;
    if (!node_) return result;
    std::set<std::uint32_t> seen;
    for (const auto& [id, link] : links_) {
        // Parallel links to one node count once: with node_ 40, links 40 to 60, 40 to 60 and 40 to
        // 70 give two entries. A link leaving another node never reaches the insert.
        if (link.output != node_ || !seen.insert(link.input).second) continue;
        Consumer consumer;
        consumer.nodeId = link.input;
        // A reader whose node or client is not announced yet is still listed, with pid 0 and no
        // name.
        if (auto node = nodes_.find(link.input); node != nodes_.end()) {
            if (auto client = clients_.find(node->second.client); client != clients_.end()) {
                consumer.pid = client->second.pid;
                consumer.name = client->second.name;
            }
        }
        result.push_back(consumer);
    }
    return result;
}

void NodeConsumers::globalAdded(std::uint32_t id, const char* type, const spa_dict* props)
{
    if (std::strcmp(type, PW_TYPE_INTERFACE_Link) == 0) {
        links_[id] = {std::uint32_t(number(props, PW_KEY_LINK_OUTPUT_NODE)), std::uint32_t(number(props, PW_KEY_LINK_INPUT_NODE))};
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0) {
        nodes_[id] = {std::uint32_t(number(props, PW_KEY_CLIENT_ID)), number(props, PW_KEY_OBJECT_SERIAL)};
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Client) == 0) {
        ClientInfo info;
        info.pid = std::int32_t(number(props, PW_KEY_APP_PROCESS_ID));
        // The pid the client states comes first; the one PipeWire's protocol layer recorded is
        // used when that is absent or 0.
        if (!info.pid) info.pid = std::int32_t(number(props, PW_KEY_SEC_PID));
        const char* name = props ? spa_dict_lookup(props, PW_KEY_APP_NAME) : nullptr;
        info.name = name ? name : "";
        clients_[id] = info;
    } else {
        return;
    }
    if (changed_) changed_();
}

void NodeConsumers::globalRemoved(std::uint32_t id)
{
    // A removal carries only the id, not the type, so all three maps are tried.
    const bool known = links_.erase(id) + nodes_.erase(id) + clients_.erase(id) > 0;
    if (known && changed_) changed_();
}

} // namespace vantle
