/*
 * Turns the engine's text description into nodes and connections and gives the nodes positions for
 * drawing. parse() cuts the text into blocks and lines, makes a node from a "node" line and hands
 * arrow lines to parseConnection(), whose result goes to the current node and to the flat
 * connection list. layout() follows the outputs stored in the nodes, so it has to run after
 * parse(). A node that is read again starts at (0, 0) and needs another layout() to get its place.
 */
#include "app/audio/AudioEngineViewModel.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <set>

namespace vantle {

namespace {
// Spaces and tabs only: line feeds separate blocks and lines.
QString trimmed(const QString& text)
{
    // In blank text begin runs up to end, the second loop then stops at once, and the result is
    // empty.
    qsizetype begin = 0, end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

// Works at the ends of the word, so punctuation inside it stays: "{mixr," becomes "mixr".
QString stripBraces(const QString& word)
{
    qsizetype begin = 0, end = word.size();
    auto brace = [](QChar c) { return c == u'{' || c == u'}' || c == u','; };
    while (begin < end && brace(word[begin])) ++begin;
    while (end > begin && brace(word[end - 1])) --end;
    return word.mid(begin, end - begin);
}

// Text that is empty or does not fit an int gives 0, so an optional digit missing from a
// connection line reads as 0.
int number(const QString& digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    return ok ? value : 0;
}
} // namespace

AudioEngineViewModel::AudioNode::AudioNode(QString id_, QString type_, QString name_, std::vector<Connection> inputs_,
                                           std::vector<Connection> outputs_, QPointF position_)
    : id(std::move(id_)), type(std::move(type_)), name(this, std::move(name_)), inputs(std::move(inputs_)),
      outputs(std::move(outputs_)), position(position_)
{
}

const std::vector<std::pair<QString, QString>>& AudioEngineViewModel::knownNodeNames()
{
    // Built at the first call and shared afterwards, so the returned reference stays valid.
    static const std::vector<std::pair<QString, QString>> names{
        {QStringLiteral("dely"), QStringLiteral("Delay")},   {QStringLiteral("mcmx"), QStringLiteral("Mixer")},
        {QStringLiteral("vmcc"), QStringLiteral("Virtual Mic")}, {QStringLiteral("sspl"), QStringLiteral("Player")},
        {QStringLiteral("ahal"), QStringLiteral("Output")},  {QStringLiteral("samp"), QStringLiteral("Heartbeat")},
        {QStringLiteral("mspl"), QStringLiteral("Splitter")}};
    return names;
}

// The comparison is exact, case included: "mcmx" is shown as "Mixer", while "MCMX" would be shown
// unchanged.
QString AudioEngineViewModel::AudioNode::displayName() const
{
    for (const auto& [known, shown] : knownNodeNames())
        if (known == name.get()) return shown;
    return name.get();
}

// The first bus belongs to the node whose block holds the line, the second to the node at the
// other end. For node 0x1a, first bus 0, second bus 1 and other end 0x2b, "->" gives 0x1a bus 0 to
// 0x2b bus 1, and "<-" gives 0x2b bus 1 to 0x1a bus 0.
std::optional<AudioEngineViewModel::Connection> AudioEngineViewModel::parseConnection(const QString& line,
                                                                                      const QString& nodeID)
{
    // Static, so the pattern is compiled once and not for every line.
    static const QRegularExpression pattern(QStringLiteral(
        R"(bus(?<firstBus>\d+?), en(?<enabledMatch>\d?).+bus(?<secondBus>\d?)\) (?<sourceIdMatch>[0-9,a-fx]+?),.*\[ (?<channels>\d?) ch,  (?<rate>\d+?) Hz,)"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch()) {
        std::printf("Couldn't match regex %s\n", line.toLocal8Bit().constData());
        // Flushed so that the message appears at once even when standard output is buffered.
        std::fflush(stdout);
        return std::nullopt;
    }
    const int firstBus = number(match.captured(u"firstBus"));
    const int secondBus = number(match.captured(u"secondBus"));
    const QString other = match.captured(u"sourceIdMatch");
    Connection connection;
    connection.channels = number(match.captured(u"channels"));
    connection.sampleRate = number(match.captured(u"rate"));
    connection.enabled = match.captured(u"enabledMatch") == u"1";
    if (line.contains(u"->")) {
        connection.sourceID = nodeID;
        connection.sourceBus = firstBus;
        connection.destID = other;
        connection.destBus = secondBus;
    } else {
        connection.sourceID = other;
        connection.sourceBus = secondBus;
        connection.destID = nodeID;
        connection.destBus = firstBus;
    }
    return connection;
}

void AudioEngineViewModel::parse(const QString& description)
{
    for (const QString& rawBlock : description.split(QStringLiteral("\n\n"))) {
        // Declared per block, so arrow lines in a block without a node line are not attached to
        // the node of the block before.
        QString nodeID;
        for (const QString& rawLine : trimmed(rawBlock).split(u'\n')) {
            const QString line = trimmed(rawLine);
            if (line.startsWith(u"node")) {
                QStringList words = line.split(u' ');
                for (QString& word : words) word = stripBraces(word);
                // A node line without its identifier names nothing; missing later words
                // read as empty.
                if (words.size() < 2) continue;
                // For "node 0x1a {mixr, mcmx, demo}" word 1 is the identifier 0x1a, word 2 the
                // type mixr and word 3 the name mcmx.
                auto word = [&](int index) { return index < words.size() ? words[index] : QString(); };
                auto node = std::make_shared<AudioNode>(word(1), word(2), word(3), std::vector<Connection>{},
                                                        std::vector<Connection>{}, QPointF(0, 0));
                nodeID = node->id;
                nodes[nodeID] = std::move(node);
            } else if (line.contains(u"<-") || line.contains(u"->")) {
                std::optional<Connection> connection = parseConnection(line, nodeID);
                if (!connection) continue;
                // A connection whose node is unknown still enters the flat list below, but no
                // node's inputs or outputs.
                if (auto found = nodes.find(nodeID); found != nodes.end()) {
                    if (line.contains(u"<-")) found->second->inputs.push_back(*connection);
                    else found->second->outputs.push_back(*connection);
                }
                connections.push_back(std::move(*connection));
            }
        }
    }
}

// Roots stand one below the other in identifier order, and each step along an output goes one
// column right. A root at (60, 40) with two outputs puts its children at (160, 40) and (160, 100).
// Nodes that no root reaches, such as a closed loop, keep the position they had.
void AudioEngineViewModel::layout()
{
    constexpr double columnStep = 100, rowStep = 60;
    // Shared by all roots: a node reached by several paths keeps its first position, and a loop
    // ends when it comes back to a placed node.
    std::set<QString> visited;
    // Depth first with an explicit stack, so that a long chain of nodes cannot exhaust
    // the thread's stack.
    struct Frame {
        AudioNode* node;
        double x;
        double childRow;
        std::size_t next = 0;
    };
    auto place = [&](AudioNode* root, double x, double y) {
        std::vector<Frame> stack;
        auto visit = [&](AudioNode* node, double at, double row) {
            if (!visited.insert(node->id).second) return;
            node->position = QPointF(at, row);
            stack.push_back({node, at, row});
        };
        visit(root, x, y);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.node->outputs.size()) {
                stack.pop_back();
                continue;
            }
            // Advancing next here lets the frame go on with its following output once this child's
            // subtree is done. The reference points into the node, not the stack, so a push leaves
            // it valid.
            const Connection& output = frame.node->outputs[frame.next++];
            const auto child = nodes.find(output.destID);
            // An unknown destination takes up no row, because childRow moves on further down.
            if (child == nodes.end()) continue;
            const double row = frame.childRow;
            const double childX = frame.x + columnStep;
            frame.childRow += rowStep;   // before visit(), which may move the stack
            visit(child->second.get(), childX, row);
        }
    };
    double y = 40;
    for (const auto& [id, node] : nodes) {
        if (!node->inputs.empty()) continue;
        place(node.get(), 60, y);
        y += rowStep;
    }
}

} // namespace vantle
