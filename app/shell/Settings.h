// The application's process-wide settings: the user's preferences in the user-defaults
// store (the OBS password in the keyring), the video configuration of every source kept
// as one JSON object, a colour lookup table per source, and the program watermark.
// Used on the main thread; configuration() may be called from any thread.
#pragma once

#include "app/shell/AppStorage.h"
#include "app/shell/PublishedAppStorage.h"
#include "app/shell/SecureAppStorage.h"
#include "app/shell/SourceConfiguration.h"
#include "app/shell/SourceSelection.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace vantle {

class CredentialStore;
class Defaults;

class Settings : public ObservableObject {
    Q_OBJECT
public:
    using Sources = std::map<QString, std::shared_ptr<SourceConfiguration>>;

    struct LUT {
        QByteArray data;
        int dimension = 0;
    };

    // Made on first use over the standard stores; lives until the process exits.
    static Settings& shared();

    // Settings over stores of their own (tests). Reads the stored source configurations;
    // writes nothing.
    Settings(Defaults& store, CredentialStore& credentials, QObject* parent = nullptr);
    // Out of line: the kept JSON is complete only in the source file.
    ~Settings() override;

    // Stored, without change notification.
    AppStorage<int> obsPort;
    SecureAppStorage obsPassword;
    AppStorage<QString> mimoLiveHost;
    AppStorage<int> mimoLivePort;
    AppStorage<int> oscServerPort;
    AppStorage<QStringList> oscApps;   // "name:host:port" each
    AppStorage<QString> updateFeedURL;   // where the update check reads the feed; empty: no check
    AppStorage<QString> studioWebsiteURL;   // the web service's origin
    SecureAppStorage studioAccountToken;    // the web service account's token

    // Stored and published.
    PublishedAppStorage<bool> doNotPromptVirtualMic;
    PublishedAppStorage<bool> allowRecording;
    PublishedAppStorage<bool> debugCameraExtension;
    PublishedAppStorage<bool> use60fps;
    PublishedAppStorage<bool> allowChatGPTSummaries;
    PublishedAppStorage<bool> showAudioHealthMeters;
    PublishedAppStorage<double> ingestConfirmationAtLength;   // seconds
    PublishedAppStorage<bool> aside3dOnLeft;
    // The raw value of a slide design's background style ("transparent", "union",
    // "individual"), kept as written.
    PublishedAppStorage<QString> defaultSlideBackgroundStyle;
    PublishedAppStorage<bool> showVantleWatermark;

    // Not persisted.
    bool allowDeckEditor = true;
    Published<bool> demoMode;
    Published<bool> debugSceneRenderer;
    Published<Sources> sources;   // keyed by the source's display name

    // Gives the watermark image to the scene renderer when the setting is on and the
    // image exists; otherwise hides the watermark.
    void applyWatermark();
    static QImage watermarkImage();   // null when the image resource is missing

    // Writes `sources` to the store. Stored entries that could not be read are written
    // back as they were, and an entry that cannot be written keeps its stored form.
    void saveSources();

    void storeLUT(const QString& sourceName, const QByteArray& data, int dimension);
    void removeLUT(const QString& sourceName);
    // Nothing unless a whole table is stored: dimension > 0 and dimension³ entries of
    // four bytes.
    std::optional<LUT> storedLUT(const QString& sourceName) const;

    // The configuration of `source`, shared, never null. A new source gets a fresh
    // configuration, which is in `sources` before this returns when called on the main
    // thread; other threads (and subscribers of `sources` asking while it announces a
    // change) get the same object, which the main queue inserts shortly after.
    std::shared_ptr<SourceConfiguration> configuration(const SourceSelection& source);

private:
    void loadSources();
    void insertPendingConfiguration(const QString& key);
    void keepUnreadable(const Json& storedValue);
    std::shared_ptr<SourceConfiguration> makeConfiguration(const SourceSelection& source);

    Defaults& store_;

    // The stored JSON of each entry as last read or written, for entries that later
    // fail to encode, and the entries that did not decode, to write back untouched.
    std::map<QString, Json> storedEntries_;
    std::map<QString, Json> undecodedEntries_;
    std::unique_ptr<Json> unreadableSources_;   // the whole stored value, when it was no object

    // What configuration() hands out, for every thread: `sources` plus those made off
    // the main thread that the main thread has not inserted yet.
    std::mutex configurationsMutex_;
    Sources configurationIndex_;
    Sources pendingConfigurations_;
    int sourcesAnnouncements_ = 0;   // main thread: `sources` changes under way
};

} // namespace vantle
