// A drawable model of the audio engine's processing graph, read from its text
// description: blocks separated by blank lines, a "node" line per node and, after it, one
// line per connection ("<-" an input, "->" an output) with buses, enabled flag, the node at
// the other end, channel count and sample rate. parse() only adds (same-identifier nodes
// are replaced); layout() places every node a root (a node without inputs) reaches.
// Main thread; the model announces nothing itself.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QPointF>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class AudioEngineViewModel : public ObservableObject {
    Q_OBJECT
public:
    struct Connection {
        int channels = 0;
        int sampleRate = 0;
        bool enabled = false;
        QString sourceID;
        QString destID;
        int sourceBus = 0;
        int destBus = 0;
        bool operator==(const Connection&) const = default;
    };

    class AudioNode : public ObservableObject {
    public:
        AudioNode(QString id, QString type, QString name, std::vector<Connection> inputs,
                  std::vector<Connection> outputs, QPointF position);
        QString id;
        QString type;
        Published<QString> name;
        std::vector<Connection> inputs;
        std::vector<Connection> outputs;
        QPointF position;
        // The known text for the engine's four-character names, else the name itself.
        QString displayName() const;
    };

    // The engine's short node names and what is shown for them.
    static const std::vector<std::pair<QString, QString>>& knownNodeNames();

    std::vector<Connection> connections;
    // Keyed by node identifier, in identifier order.
    std::map<QString, std::shared_ptr<AudioNode>> nodes;

    void parse(const QString& description);
    void layout();
    // One connection line of the node `nodeID`; none (logged) when it does not match.
    static std::optional<Connection> parseConnection(const QString& line, const QString& nodeID);
};

} // namespace vantle
