// The content packs of the web service: the list last fetched, and opening one pack as a
// new untitled document window (its markdown becomes the cards, its files the document's
// media, each card's first image line its slide picture or movie). File names from the
// pack are reduced to safe base names and made unique in the media folder, and only
// HTTPS files (or files of the service itself) are downloaded. Main thread.
#pragma once

#include "app/services/StudioWebsiteRequest.h"
#include "app/services/VantlePack.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class Script;
class StudioWebsiteClient;
class TarquelleDoc;

class CloudState : public ObservableObject {
    Q_OBJECT
public:
    static CloudState& shared();
    explicit CloudState(StudioWebsiteClient* website = nullptr, QObject* parent = nullptr);
    ~CloudState() override;

    Published<std::vector<VantlePack>> packs{this};
    // The first capture group is the image line's target, the second its title.
    const QRegularExpression imageRegex{QStringLiteral("\\((.+) \"(.*)\"\\)")};

    // The largest media file of a pack that is downloaded.
    static constexpr qint64 maximumFileBytes = 1024LL * 1024 * 1024;

    // Replaces `packs` on success; a failure is only logged.
    void fetchPacks(std::function<void()> done = {});
    // Fetches the whole pack and its files, then opens the document in a new window
    // (PendingNewDocument holds it until the window's factory takes it). `done` gets the
    // error, or none on success. Nothing opens when a step fails.
    void open(const VantlePack& pack, std::function<void(std::optional<QString> error)> done);

    // Each card loses every copy of its first image line ("![" ...); when the line's
    // target names one of `files`, that file becomes the slide's picture or movie,
    // under the name the media folder stored it as (`storedNames`: URL to name; the
    // URL's last path component when absent).
    void placePackMedia(Script& script, const QList<QUrl>& files, const QHash<QUrl, QString>& storedNames = {}) const;

private:
    void downloadNext(std::shared_ptr<struct PackOpening> opening);
    StudioWebsiteClient& website();

    StudioWebsiteClient* website_;
    std::vector<std::shared_ptr<StudioWebsiteRequest>> inFlight_;
};

} // namespace vantle
