#include "streamdeck-plugin/Plugin.h"

#include "streamdeck-plugin/KeyImage.h"
#include "streamdeck-plugin/StreamDeckConnection.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <cmath>

namespace vantle {

namespace {

// The commands a key may send to the application. They go into the URL as they are, so each
// spelling is part of both the action identifier and the path.
const QStringList& draftoraCommands()
{
    static const QStringList commands{
        QStringLiteral("spacebar"),      QStringLiteral("select-tool"),        QStringLiteral("erase-tool"),
        QStringLiteral("lasso-tool"),    QStringLiteral("laser-pointer"),      QStringLiteral("toggle-live-titles"),
        QStringLiteral("select-language"), QStringLiteral("undo-drawing"),     QStringLiteral("redo-drawing"),
        QStringLiteral("backward-one-frame"), QStringLiteral("toggle-playback"), QStringLiteral("forward-one-frame")};
    return commands;
}

// An identifier that does not contain the prefix comes back unchanged, so callers compare the
// result with the names they know.
QString withoutPrefix(QString identifier, const QString& prefix)
{
    return identifier.remove(prefix);
}

// An integer setting, as the property inspector stores numbers (JSON numbers without a
// fraction).
std::optional<qint64> integerSetting(const std::optional<QJsonObject>& settings, const QString& key)
{
    if (!settings) return std::nullopt;
    const QJsonValue value = settings->value(key);
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // A double holds whole numbers exactly up to 2^53, about 9.007e15, so within this limit the
    // cast changes nothing. 3 passes; 3.5 is refused because its floor is 3.
    if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 9.0e15) return std::nullopt;
    return qint64(number);
}

std::optional<QString> textSetting(const std::optional<QJsonObject>& settings, const QString& key)
{
    if (!settings) return std::nullopt;
    const QJsonValue value = settings->value(key);
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

// One path component: everything but the unreserved and a few harmless characters is
// percent-encoded, "/" included, so a name or id stays one argument.
QString pathComponent(const QString& text)
{
    // For example "a/b c" becomes "a%2Fb%20c". The result is pure ASCII, which is why fromLatin1
    // is enough.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!$&'()*+,;=:@"));
}

// The result points into the given list, so it may be used only while that list exists unchanged.
// It is null both when there is no list and when the id is not in it.
const RunningApplication* findApplication(const std::optional<TarquelleClient::Applications>& applications,
                                          const QString& bundleId)
{
    if (!applications) return nullptr;
    for (const RunningApplication& application : *applications)
        if (application.bundleId == bundleId) return &application;
    return nullptr;
}

} // namespace

QString Plugin::actionPrefix()
{
    return QStringLiteral("oskavel.vantle.streamdeck.");
}

QString Plugin::draftoraActionPrefix()
{
    return QStringLiteral("oskavel.vantle.streamdeck.draftora.");
}

QString Plugin::titleSettingKey()
{
    return QStringLiteral("title");
}

// The inverse of rawValue(): a new action has to be entered in both with the same text, since the
// text is used in identifiers and in URLs.
std::optional<Plugin::Action> Plugin::action(const QString& rawValue)
{
    static const QHash<QString, Action> actions{
        {QStringLiteral("next"), Action::next},     {QStringLiteral("previous"), Action::previous},
        {QStringLiteral("start"), Action::start},   {QStringLiteral("stop"), Action::stop},
        {QStringLiteral("clear"), Action::clear},   {QStringLiteral("aside"), Action::aside},
        {QStringLiteral("camera"), Action::camera}, {QStringLiteral("toggle-app-audio"), Action::toggleAppAudio}};
    const auto it = actions.find(rawValue);
    if (it == actions.end()) return std::nullopt;
    return *it;
}

QString Plugin::rawValue(Action action)
{
    switch (action) {
    case Action::next: return QStringLiteral("next");
    case Action::previous: return QStringLiteral("previous");
    case Action::start: return QStringLiteral("start");
    case Action::stop: return QStringLiteral("stop");
    case Action::clear: return QStringLiteral("clear");
    case Action::aside: return QStringLiteral("aside");
    case Action::camera: return QStringLiteral("camera");
    case Action::toggleAppAudio: return QStringLiteral("toggle-app-audio");
    }
    return {};
}

QString Plugin::tarquelleStudioURL(const QString& path)
{
    return QStringLiteral("vantle://") + path;
}

// The number counts only for the two select commands: select-tool with 3 gives
// "ipad-control/select-tool/3", while undo-drawing with 3 gives "ipad-control/undo-drawing". A
// select command without a number goes out without the last part.
QString Plugin::draftoraPath(const QString& command, std::optional<qint64> number)
{
    QString path = QStringLiteral("ipad-control/") + command;
    if (number && (command == QLatin1String("select-tool") || command == QLatin1String("select-language")))
        path += u'/' + QString::number(*number);
    return path;
}

bool Plugin::isDraftoraCommand(const QString& rawValue)
{
    return draftoraCommands().contains(rawValue);
}

Plugin::Plugin(TarquelleClient& link, URLOpener opener, IconLookup icons, QObject* parent)
    : QObject(parent), link_(link), opener_(std::move(opener)), icons_(std::move(icons))
{
    connect(&link_, &TarquelleClient::videoSourcesChanged, this, &Plugin::sendCameras);
    connect(&link_, &TarquelleClient::draftoraLanguagesChanged, this, [this](const std::optional<QStringList>& languages) {
        // Without a list the inspectors and the key titles keep what they last received.
        if (!languages) return;
        sendLanguages(languages);
        updateLanguageButtons(*languages);
    });
    connect(&link_, &TarquelleClient::draftoraToolBase64ImagesChanged, this, [this](const std::optional<QStringList>& images) {
        if (images) updateDraftoraButtonImages(images);
    });
    connect(&link_, &TarquelleClient::runningApplicationsChanged, this, &Plugin::updateAppAudioMonitoringButtons);
    connect(&link_, &TarquelleClient::asideStateChanged, this, [this](float aside) {
        // The application sends only 0 and 1; a value with no integer form changes nothing.
        if (!std::isfinite(aside) || std::fabs(aside) > 1.0e9f) return;
        setStates(actionPrefix() + rawValue(Action::aside), int(std::trunc(aside)));
    });
    // The enumerator's integer value is used directly as the key's state number, so the order of
    // NextActionButtonState matters to the keys.
    connect(&link_, &TarquelleClient::nextActionChanged, this,
            [this](NextActionButtonState state) { setStates(actionPrefix() + rawValue(Action::next), int(state)); });
}

Plugin::~Plugin() = default;

// Looks for a plain action first and for a Draftora command second. The first prefix is also the
// start of the second: "oskavel.vantle.streamdeck.draftora.undo-drawing" is cut to
// "draftora.undo-drawing", which is no plain action, and so falls through to the second lookup,
// where it becomes "undo-drawing".
void Plugin::keyDown(const QString& actionIdentifier, const QString&, const QJsonObject& payload)
{
    const QJsonValue settingsValue = payload.value(QLatin1String("settings"));
    // A press without a settings object does nothing, even for actions that read no setting.
    if (!settingsValue.isObject()) return;
    const std::optional<QJsonObject> settings = settingsValue.toObject();
    if (const auto action = Plugin::action(withoutPrefix(actionIdentifier, actionPrefix()))) {
        switch (*action) {
        case Action::next:
        case Action::previous:
        case Action::start:
        case Action::stop:
        case Action::clear:
        case Action::aside:
            opener_(tarquelleStudioURL(rawValue(*action)));
            if (*action == Action::next) updateNextButtons();
            return;
        case Action::camera:
            // The name comes from the press's own payload, not from knownContexts_. A key with no
            // camera chosen yet does nothing.
            if (const auto name = textSetting(settings, QStringLiteral("sourceName")))
                opener_(tarquelleStudioURL(QStringLiteral("camera/") + pathComponent(*name)));
            return;
        case Action::toggleAppAudio: {
            const auto bundleId = textSetting(settings, QStringLiteral("bundleId"));
            if (!bundleId) return;
            const RunningApplication* application = findApplication(link_.runningApplications(), *bundleId);
            if (!application) return;
            // The direction comes from the last list received from the application, not from the
            // key's state. An application that is not in that list gets no URL, as its sharing
            // state is unknown.
            const QString command = application->sharingAudio ? QStringLiteral("stop-app-audio") : QStringLiteral("app-audio");
            opener_(tarquelleStudioURL(command + u'/' + pathComponent(*bundleId)));
            return;
        }
        }
    }
    const QString command = withoutPrefix(actionIdentifier, draftoraActionPrefix());
    // Unknown identifiers end here without a URL.
    if (!isDraftoraCommand(command)) return;
    opener_(tarquelleStudioURL(draftoraPath(command, integerSetting(settings, QStringLiteral("number")))));
}

void Plugin::keyUp(const QString& actionIdentifier, const QString&, const QJsonObject&)
{
    logLine(QStringLiteral("Key up"));
    // Sends the current state to the "next" keys again, as the press did.
    if (withoutPrefix(actionIdentifier, actionPrefix()) == rawValue(Action::next)) updateNextButtons();
}

void Plugin::willAppear(const QString& action, const QString& context, const QJsonObject& payload)
{
    // The key has to be in the list before the updates below, because they reach keys only through
    // it.
    knownContexts_.emplace_back(context, action, payload);
    // Shows the title saved with the key at once, without waiting for the application to send its
    // lists.
    if (const auto title = textSetting(knownContexts_.back().settings(), titleSettingKey()))
        if (connectionManager_) connectionManager_->setTitle(*title, context);
    // Both updates go over all known keys, not just the new one. With no argument, the images last
    // received are used.
    updateDraftoraButtonImages(std::nullopt);
    updateAppAudioMonitoringButtons(link_.runningApplications());
}

void Plugin::willDisappear(const QString&, const QString& context, const QJsonObject&)
{
    // Later updates then no longer address this key; any repeated entries of the same context go
    // with it.
    std::erase_if(knownContexts_, [&context](const ButtonContext& known) { return known.context() == context; });
}

// An inspector that has just opened knows no lists yet, so the current ones are sent out. They go
// to the inspector of each known key, whichever one appeared.
void Plugin::propertyInspectorDidAppear(const QString&, const QString&)
{
    sendCameras(link_.videoSources());
    sendLanguages(link_.draftoraLanguages());
    if (link_.draftoraToolBase64Images()) updateDraftoraButtonImages(std::nullopt);
    updateAppAudioMonitoringButtons(link_.runningApplications());
}

// Each kind of choice is checked on its own, so a payload with several of them has them applied in
// turn, the last one's settings and title standing. Messages for a key not in knownContexts_ are
// dropped.
void Plugin::propertyInspectorDidSend(const QString&, const QString& context, const QJsonObject& payload)
{
    // Points into knownContexts_, so it holds only until a key is added or removed.
    ButtonContext* key = knownContext(context);
    if (!key) return;
    logLine(QStringLiteral("Payload ") + logExcerpt(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
    // Replaces the whole settings object rather than merging into it, so each caller passes both
    // the value and the title. With keepEntry only the host gets the settings; cameras use that,
    // as keyDown() takes the camera name from its payload.
    const auto apply = [this, key, &context](const QJsonObject& settings, const QString& title, bool keepEntry) {
        if (!keepEntry) key->setSettings(settings);
        if (connectionManager_) {
            connectionManager_->setSettings(settings, context);
            connectionManager_->setTitle(title, context);
        }
    };
    if (const QJsonValue source = payload.value(QLatin1String("videoSource")); source.isString()) {
        const QString name = source.toString();
        apply(QJsonObject{{QStringLiteral("sourceName"), name}, {titleSettingKey(), name}}, name, true);
    }
    // Wrapped in an object so that integerSetting() can apply its checks; a missing or fractional
    // value yields nothing and the step is skipped.
    const QJsonObject asSettings{{QStringLiteral("n"), payload.value(QLatin1String("draftoraSelectTool"))}};
    if (const auto tool = integerSetting(asSettings, QStringLiteral("n"))) {
        const QString title = u'#' + QString::number(*tool);
        apply(QJsonObject{{QStringLiteral("number"), double(*tool)}, {titleSettingKey(), title}}, title, false);
        // Must follow apply(): the update reads the new number from the key's stored settings.
        updateDraftoraButtonImages(std::nullopt);
    }
    const QJsonObject languageSettings{{QStringLiteral("n"), payload.value(QLatin1String("draftoraSelectLanguage"))}};
    if (const auto language = integerSetting(languageSettings, QStringLiteral("n"))) {
        // Numbers start at 1: with two languages, 2 takes the entry at index 1, and 5 gives "Lang
        // #5".
        const auto& languages = link_.draftoraLanguages();
        // A number outside the received list titles the key by its number, as before any list.
        const QString title = languages && *language >= 1 && *language <= languages->size()
                                  ? languages->at(*language - 1)
                                  : QStringLiteral("Lang #") + QString::number(*language);
        apply(QJsonObject{{QStringLiteral("number"), double(*language)}, {titleSettingKey(), title}}, title, false);
    }
    if (const QJsonValue bundle = payload.value(QLatin1String("bundleIdentifier")); bundle.isString()) {
        const QString bundleId = bundle.toString();
        // An application that is no longer in the list leaves the key as it was, since its name is
        // needed for the title.
        if (const RunningApplication* application = findApplication(link_.runningApplications(), bundleId)) {
            const QString name = application->name;
            // Given the id directly, because the key's stored settings do not hold it until
            // apply() below.
            updateAppIcon(bundleId, context, link_.runningApplications());
            apply(QJsonObject{{QStringLiteral("bundleId"), bundleId}, {titleSettingKey(), name}}, name, false);
        }
    }
}

// Sets the pictures of the tool keys, from the given list or, without one, from the list last
// received. Until some list exists nothing is sent, not even the built-in pictures.
void Plugin::updateDraftoraButtonImages(const std::optional<QStringList>& given)
{
    const std::optional<QStringList>& images = given ? given : link_.draftoraToolBase64Images();
    if (!images || !connectionManager_) return;
    for (const ButtonContext& key : knownContexts_) {
        const QString command = withoutPrefix(key.action(), draftoraActionPrefix());
        if (command == QLatin1String("select-tool")) {
            const auto n = integerSetting(key.settings(), QStringLiteral("number"));
            // Tool numbers start at 1, so tool 1 shows the image at index 0. A number outside the
            // list leaves the key's picture alone. The entries are base64 text already and need
            // only the prefix.
            if (n && *n >= 1 && *n <= images->size())
                connectionManager_->setImage(KeyImage::dataURLPrefix() + images->at(*n - 1), key.context());
        } else if (const auto builtIn = KeyImage::builtInToolImage(command)) {
            connectionManager_->setImage(*builtIn, key.context());
        }
    }
}

// Retitles the language keys from a new list, which replaces a "Lang #2" by the language's name.
// Keys whose number lies outside the list keep their title.
void Plugin::updateLanguageButtons(const QStringList& languages)
{
    if (!connectionManager_) return;
    for (const ButtonContext& key : knownContexts_) {
        if (withoutPrefix(key.action(), draftoraActionPrefix()) != QLatin1String("select-language")) continue;
        const auto n = integerSetting(key.settings(), QStringLiteral("number"));
        if (n && *n >= 1 && *n <= languages.size()) connectionManager_->setTitle(languages.at(*n - 1), key.context());
    }
}

// Refreshes the speaker pictures on the audio keys, then sends the list to the inspectors. Without
// a list the pictures are still set, but the inspectors keep the one they have.
void Plugin::updateAppAudioMonitoringButtons(const std::optional<TarquelleClient::Applications>& applications)
{
    for (const ButtonContext& key : knownContexts_) {
        if (withoutPrefix(key.action(), actionPrefix()) != rawValue(Action::toggleAppAudio)) continue;
        if (const auto bundleId = textSetting(key.settings(), QStringLiteral("bundleId")))
            updateAppIcon(*bundleId, key.context(), applications);
    }
    if (!applications) return;
    QJsonArray apps;
    for (const RunningApplication& application : *applications)
        apps.append(QJsonDocument::fromJson(application.encode()).object());
    sendToEveryPropertyInspector(QJsonObject{{QStringLiteral("apps"), apps}});
}

// Makes the pictures for both states at once and keeps them, so turning sharing on or off needs no
// new lookup or drawing. An id without an icon is not kept and is looked up again next time.
Plugin::AppIconState Plugin::appIcon(const QString& bundleId)
{
    if (const auto it = appIcons_.constFind(bundleId); it != appIcons_.constEnd()) return *it;
    const std::optional<QImage> icon = icons_ ? icons_(bundleId) : std::nullopt;
    if (!icon) return {};
    AppIconState state{KeyImage::buildIcon(*icon, QStringLiteral("speaker.fill")),
                       KeyImage::buildIcon(*icon, QStringLiteral("speaker.3.fill"))};
    appIcons_.insert(bundleId, state);
    return state;
}

void Plugin::updateAppIcon(const QString& bundleId, const QString& context,
                           const std::optional<TarquelleClient::Applications>& given)
{
    const std::optional<TarquelleClient::Applications>& applications = given ? given : link_.runningApplications();
    const RunningApplication* application = findApplication(applications, bundleId);
    const AppIconState icon = appIcon(bundleId);
    // An application that is not running counts as not sharing and gets the plain speaker. The
    // picture is empty when no icon was found, and setImage() is called all the same.
    const std::optional<QString>& picture = application && application->sharingAudio ? icon.on : icon.off;
    if (connectionManager_) connectionManager_->setImage(picture, context);
}

void Plugin::updateNextButtons()
{
    setStates(actionPrefix() + rawValue(Action::next), int(link_.nextAction()));
}

// Compares the full identifier, prefix included, so callers must pass the action with its prefix.
void Plugin::setStates(const QString& action, int state)
{
    if (!connectionManager_) return;
    for (const ButtonContext& key : knownContexts_)
        if (key.action() == action) connectionManager_->setState(state, key.context());
}

// Goes out once for each known key, whether or not its inspector is open.
void Plugin::sendToEveryPropertyInspector(const QJsonObject& payload)
{
    if (!connectionManager_) return;
    for (const ButtonContext& key : knownContexts_)
        connectionManager_->sendToPropertyInspector(payload, key.action(), key.context());
}

void Plugin::sendCameras(const std::optional<QStringList>& cameras)
{
    // No list is sent as an empty one, so the inspector gets a "cameras" array in either case.
    sendToEveryPropertyInspector(QJsonObject{{QStringLiteral("cameras"), QJsonArray::fromStringList(cameras.value_or(QStringList()))}});
}

void Plugin::sendLanguages(const std::optional<QStringList>& languages)
{
    sendToEveryPropertyInspector(
        QJsonObject{{QStringLiteral("languages"), QJsonArray::fromStringList(languages.value_or(QStringList()))}});
}

// Gives a pointer that can be written through, so that new settings reach the stored entry and not
// a copy; null when the key is not showing.
ButtonContext* Plugin::knownContext(const QString& context)
{
    for (ButtonContext& key : knownContexts_)
        if (key.context() == context) return &key;
    return nullptr;
}

} // namespace vantle
