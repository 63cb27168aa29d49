#include "app/services/StudioWebsite.h"
#include "app/shell/Settings.h"
#include "platform/core/MainThreadObject.h"

#include "app/model/SlideDesignBackgroundStyle.h"
#include "app/shell/CredentialStore.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/VideoSourcesService.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QMetaObject>
#include <QThread>

#include <cmath>

// Resources of a static library are registered by hand, outside any namespace.
static void registerShellResources() { Q_INIT_RESOURCE(ShellResources); }

namespace vantle {

namespace {

const QString kSourcesKey = QStringLiteral("video-source-settings");
// Where stored source settings that could not be read are kept before the key is
// written again: the first free one of "…-unreadable", "…-unreadable-2", …
const QString kUnreadableSourcesKey = QStringLiteral("video-source-settings-unreadable");
const QString kWatermarkImageName = QStringLiteral("vantle live watermark");

QString lutDataKey(const QString& sourceName) { return sourceName + QStringLiteral("-lut-data"); }
QString lutDimensionKey(const QString& sourceName) { return sourceName + QStringLiteral("-lut-dimension"); }

// JSON cannot hold NaN or infinities; an entry holding one is not written.
bool holdsNonFiniteNumber(const Json& value, std::size_t depth = 0)
{
    json::checkDepth(depth);
    if (value.is_number_float()) return !std::isfinite(value.get<double>());
    if (value.is_structured())
        for (const Json& item : value)
            if (holdsNonFiniteNumber(item, depth + 1)) return true;
    return false;
}

} // namespace

Settings& Settings::shared()
{
    static Settings* settings = keptOnMainThread(new Settings(Defaults::standard(), CredentialStore::standard()));
    return *settings;
}

Settings::Settings(Defaults& store, CredentialStore& credentials, QObject* parent)
    : ObservableObject(parent),
      obsPort(store, QStringLiteral("obs-port"), 4455),
      obsPassword(store, credentials, QStringLiteral("obs-password")),
      mimoLiveHost(store, QStringLiteral("mimolive-host"), QStringLiteral("localhost")),
      mimoLivePort(store, QStringLiteral("mimolive-port"), 8989),
      oscServerPort(store, QStringLiteral("osc-server-port"), 49999),
      oscApps(store, QStringLiteral("osc-apps"), QStringList()),
      updateFeedURL(store, QStringLiteral("update-feed-url"), QString()),
      studioWebsiteURL(store, StudioWebsite::baseURLKey, StudioWebsite::defaultBaseURL),
      studioAccountToken(store, credentials, StudioWebsite::accountTokenKey),
      doNotPromptVirtualMic(this, store, QStringLiteral("do-not-prompt-virtual-mic"), false),
      allowRecording(this, store, QStringLiteral("allow-recording-setting"), false),
      debugCameraExtension(this, store, QStringLiteral("debug-camera-extension"), false),
      use60fps(this, store, QStringLiteral("use-60-fps"), false),
      allowChatGPTSummaries(this, store, QStringLiteral("allow-chat-gpt-summaries"), false),
      showAudioHealthMeters(this, store, QStringLiteral("audio-health-meters"), false),
      ingestConfirmationAtLength(this, store, QStringLiteral("ingest-conversion-prompt-max-length"), 600.0),
      aside3dOnLeft(this, store, QStringLiteral("aside-3d-left"), true),
      defaultSlideBackgroundStyle(this, store, QStringLiteral("default-slide-background-style"),
                                  rawValue(SlideDesignBackgroundStyle::transparent)),
      showVantleWatermark(this, store, QStringLiteral("show-vantle-watermark"), false),
      demoMode(this, false),
      debugSceneRenderer(this, false),
      sources(this),
      store_(store)
{
    sources.sink(this, [this](const Sources& next) {
        ++sourcesAnnouncements_;
        std::lock_guard lock(configurationsMutex_);
        configurationIndex_ = next;
        for (const auto& [key, config] : pendingConfigurations_) configurationIndex_.try_emplace(key, config);
    });
    // Every published member ends its change with changed(); a sources change is over then.
    connect(this, &ObservableObject::changed, this, [this] {
        if (sourcesAnnouncements_ > 0) --sourcesAnnouncements_;
    });
    loadSources();
}

Settings::~Settings() = default;

// Each entry is decoded on its own, so one damaged configuration costs only itself; the
// entries (or the whole value) that cannot be read are kept to be written back.
void Settings::loadSources()
{
    const auto stored = store_.value(kSourcesKey);
    if (!stored) return;
    const auto bytes = store_.dataValue(kSourcesKey);
    Json object;
    try {
        if (!bytes) throw CodingError("not binary data");
        object = json::parse(*bytes);
        if (!object.is_object()) throw CodingError("not an object");
    } catch (const std::exception&) {
        unreadableSources_ = std::make_unique<Json>(*stored);
        return;
    }
    Sources loaded;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString name = QString::fromStdString(it.key());
        try {
            auto config = SourceConfiguration::fromJson(it.value());
            if (!config) throw CodingError("no configuration");
            loaded[name] = std::move(config);
            storedEntries_[name] = it.value();
        } catch (const std::exception&) {
            undecodedEntries_[name] = it.value();
        }
    }
    if (!loaded.empty()) sources.set(std::move(loaded));
}

void Settings::applyWatermark()
{
    if (showVantleWatermark.get()) {
        const QImage image = watermarkImage();
        if (!image.isNull()) {
            SceneRendererService::shared().setWatermarkImage(image);
            return;
        }
    }
    SceneRendererService::shared().setWatermarkImage(QImage());
}

QImage Settings::watermarkImage()
{
    static const bool registered = (registerShellResources(), true);
    Q_UNUSED(registered);
    return QImage(QStringLiteral(":/images/") + kWatermarkImageName + QStringLiteral(".png"));
}

void Settings::saveSources()
{
    Json object = Json::object();
    Json superseded = Json::object();   // unreadable entries replaced by a configuration
    for (const auto& [name, config] : sources.get()) {
        const std::string key = name.toStdString();
        try {
            Json entry = config->toJson();
            if (holdsNonFiniteNumber(entry)) throw CodingError("a number is not finite");
            object[key] = std::move(entry);
        } catch (const std::exception& e) {
            logLine(QStringLiteral("Cannot save the video settings of \"%1\": %2").arg(name, QString::fromUtf8(e.what())));
            if (auto stored = storedEntries_.find(name); stored != storedEntries_.end()) object[key] = stored->second;
            continue;
        }
        if (auto old = undecodedEntries_.find(name); old != undecodedEntries_.end()) superseded[key] = old->second;
    }
    for (const auto& [name, raw] : undecodedEntries_) {
        const std::string key = name.toStdString();
        if (!object.contains(key)) object[key] = raw;
    }

    if (!superseded.empty()) keepUnreadable(json::fromData(json::dump(superseded)));
    if (unreadableSources_) {
        keepUnreadable(*unreadableSources_);
        unreadableSources_.reset();
    }
    store_.setValue(kSourcesKey, json::fromData(json::dump(object)));

    for (auto it = superseded.begin(); it != superseded.end(); ++it)
        undecodedEntries_.erase(QString::fromStdString(it.key()));
    storedEntries_.clear();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString name = QString::fromStdString(it.key());
        if (!undecodedEntries_.count(name)) storedEntries_[name] = it.value();
    }
}

// `storedValue` is in the form the sources key holds (normally base64 of the JSON text).
void Settings::keepUnreadable(const Json& storedValue)
{
    QString key = kUnreadableSourcesKey;
    for (int n = 2; store_.contains(key); ++n) key = kUnreadableSourcesKey + u'-' + QString::number(n);
    store_.setValue(key, storedValue);
    logLine(QStringLiteral("Stored video source settings that could not be read are kept under \"%1\"").arg(key));
}

void Settings::storeLUT(const QString& sourceName, const QByteArray& data, int dimension)
{
    emit willChange();
    // The store writes its file on every change, so there is nothing left to flush.
    store_.setValue(lutDataKey(sourceName), json::fromData(data));
    store_.setValue(lutDimensionKey(sourceName), dimension);
    emit changed();
    VideoSourcesService::shared().updateMainCameraLUT();
}

void Settings::removeLUT(const QString& sourceName)
{
    emit willChange();
    store_.remove(lutDataKey(sourceName));
    store_.remove(lutDimensionKey(sourceName));
    emit changed();
    VideoSourcesService::shared().updateMainCameraLUT();
}

std::optional<Settings::LUT> Settings::storedLUT(const QString& sourceName) const
{
    const auto data = store_.dataValue(lutDataKey(sourceName));
    const qint64 dimension = store_.intValue(lutDimensionKey(sourceName), 0);
    // The colour cube is built straight from these bytes, so a table of any other size
    // than dimension³ RGBA entries would be read past its end.
    constexpr qint64 kLargestDimension = 65536;
    if (!data || dimension <= 0 || dimension > kLargestDimension) return std::nullopt;
    if (qint64(data->size()) != dimension * dimension * dimension * 4) return std::nullopt;
    return LUT{*data, int(dimension)};
}

std::shared_ptr<SourceConfiguration> Settings::configuration(const SourceSelection& source)
{
    const QString key = source.displayName();
    // While `sources` announces a change, a subscriber asking for a new source must not
    // change `sources` itself: the announced value, stored right after, would drop it.
    if (MainQueue::isCurrent() && sourcesAnnouncements_ == 0) {
        if (auto it = sources->find(key); it != sources->end()) return it->second;
        std::shared_ptr<SourceConfiguration> config;
        {
            // Made already off the main thread (or during an announcement) and not yet
            // inserted; that caller holds this object.
            std::lock_guard lock(configurationsMutex_);
            if (auto it = pendingConfigurations_.find(key); it != pendingConfigurations_.end()) {
                config = it->second;
                pendingConfigurations_.erase(it);
            }
        }
        if (!config) config = makeConfiguration(source);
        // Inserted before returning, so the next caller gets this very object.
        Sources next = sources.get();
        next.emplace(key, config);
        sources.set(std::move(next));
        return config;
    }

    std::shared_ptr<SourceConfiguration> config;
    {
        std::lock_guard lock(configurationsMutex_);
        if (auto it = configurationIndex_.find(key); it != configurationIndex_.end()) return it->second;
        config = makeConfiguration(source);
        pendingConfigurations_.emplace(key, config);
        configurationIndex_.emplace(key, config);
    }
    // `sources` changes on the main thread only, and not during its own announcement.
    // Waiting for the main thread here could deadlock a thread it waits on, so the
    // insertion is queued instead.
    QMetaObject::invokeMethod(this, [this, key] { insertPendingConfiguration(key); }, Qt::QueuedConnection);
    return config;
}

void Settings::insertPendingConfiguration(const QString& key)
{
    std::shared_ptr<SourceConfiguration> config;
    {
        std::lock_guard lock(configurationsMutex_);
        auto it = pendingConfigurations_.find(key);
        if (it == pendingConfigurations_.end()) return;   // a main-thread caller inserted it
        config = it->second;
        pendingConfigurations_.erase(it);
    }
    if (sources->count(key)) return;
    Sources next = sources.get();
    next.emplace(key, config);
    sources.set(std::move(next));
}

std::shared_ptr<SourceConfiguration> Settings::makeConfiguration(const SourceSelection& source)
{
    auto config = std::make_shared<SourceConfiguration>();
    const QString key = source.displayName();
    // These virtual cameras start out hidden from the pickers.
    if (key == QStringLiteral("Draftora Camera") || key == QStringLiteral("Vesko USB Camera")) config->isHidden.set(true);
    if (source.kind() == SourceSelection::Kind::captureDevice && source.isContinuityCamera()) config->isHidden.set(true);
    // Made on another thread, it must still deliver its signals on the main thread.
    if (config->thread() != thread()) config->moveToThread(thread());
    return config;
}

} // namespace vantle
