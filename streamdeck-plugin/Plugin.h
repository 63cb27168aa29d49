// The Stream Deck plug-in: the registry of visible keys, what a key press does, the
// property-inspector exchange and what the keys show. Presses become "vantle://"
// command URLs; what the keys show comes from the application link's published values.
// Main thread.
#pragma once

#include "streamdeck-plugin/ButtonContext.h"
#include "streamdeck-plugin/StreamDeckEvents.h"
#include "streamdeck-plugin/TarquelleClient.h"

#include <QHash>
#include <QImage>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace vantle {

class StreamDeckConnection;

class Plugin : public QObject, public StreamDeckEvents {
    Q_OBJECT
public:
    // The presentation actions, by their identifier suffixes.
    enum class Action { next, previous, start, stop, clear, aside, camera, toggleAppAudio };

    // The two key pictures of one application: its icon with "speaker.fill" (off) and
    // with "speaker.3.fill" (on).
    struct AppIconState {
        std::optional<QString> off;
        std::optional<QString> on;
    };

    using URLOpener = std::function<void(const QString& urlText)>;
    using IconLookup = std::function<std::optional<QImage>(const QString& bundleId)>;

    static QString actionPrefix();           // "oskavel.vantle.streamdeck."
    static QString draftoraActionPrefix();   // "oskavel.vantle.streamdeck.draftora."
    static QString titleSettingKey();        // "title"
    static std::optional<Action> action(const QString& rawValue);
    static QString rawValue(Action action);
    static QString tarquelleStudioURL(const QString& path);   // "vantle://" + path
    // "ipad-control/<command>[/<n>]" for the drawing-app command of that raw value.
    static QString draftoraPath(const QString& command, std::optional<qint64> number);
    // The drawing-app commands the plug-in offers, by raw value.
    static bool isDraftoraCommand(const QString& rawValue);

    Plugin(TarquelleClient& link, URLOpener opener, IconLookup icons, QObject* parent = nullptr);
    ~Plugin() override;

    void setConnectionManager(StreamDeckConnection* connection) { connectionManager_ = connection; }
    const std::vector<ButtonContext>& knownContexts() const { return knownContexts_; }

    // StreamDeckEvents
    void keyDown(const QString& action, const QString& context, const QJsonObject& payload) override;
    void keyUp(const QString& action, const QString& context, const QJsonObject& payload) override;
    void willAppear(const QString& action, const QString& context, const QJsonObject& payload) override;
    void willDisappear(const QString& action, const QString& context, const QJsonObject& payload) override;
    void propertyInspectorDidAppear(const QString& action, const QString& context) override;
    void propertyInspectorDidSend(const QString& action, const QString& context, const QJsonObject& payload) override;

    void updateDraftoraButtonImages(const std::optional<QStringList>& images);
    void updateLanguageButtons(const QStringList& languages);
    void updateAppAudioMonitoringButtons(const std::optional<TarquelleClient::Applications>& applications);
    AppIconState appIcon(const QString& bundleId);

private:
    void updateAppIcon(const QString& bundleId, const QString& context,
                       const std::optional<TarquelleClient::Applications>& applications);
    void updateNextButtons();
    void setStates(const QString& action, int state);
    void sendToEveryPropertyInspector(const QJsonObject& payload);
    void sendCameras(const std::optional<QStringList>& cameras);
    void sendLanguages(const std::optional<QStringList>& languages);
    ButtonContext* knownContext(const QString& context);

    TarquelleClient& link_;
    URLOpener opener_;
    IconLookup icons_;
    StreamDeckConnection* connectionManager_ = nullptr;
    std::vector<ButtonContext> knownContexts_;
    QHash<QString, AppIconState> appIcons_;
};

} // namespace vantle
