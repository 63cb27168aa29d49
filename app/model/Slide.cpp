#include "app/model/Slide.h"

#include "platform/core/FreshId.h"
#include "platform/core/Json.h"

#include <QFileInfo>

#include <atomic>

namespace vantle {

namespace {
std::atomic<SlideLayout>& defaultLayoutStore()
{
    static std::atomic<SlideLayout> layout{SlideLayout::left};
    return layout;
}

Json optionalText(const std::optional<QString>& text) { return text ? Json(*text) : Json(nullptr); }

std::optional<QString> textOrNull(const Json& value)
{
    if (value.is_null()) return std::nullopt;
    return json::toQString(value);
}

std::optional<QString> optionalTextMember(const Json& json, const char* key)
{
    const Json* value = json::find(json, key);
    return value ? std::optional<QString>(json::toQString(*value)) : std::nullopt;
}

std::optional<QImage> imageFromBytes(const QByteArray& bytes)
{
    QImage image = QImage::fromData(bytes);
    return image.isNull() ? std::nullopt : std::optional<QImage>(std::move(image));
}
} // namespace

Slide::Layout Slide::defaultLayout() { return defaultLayoutStore().load(); }

void Slide::setDefaultLayout(Layout layout) { defaultLayoutStore().store(layout); }

Slide::Slide(std::optional<QString> title_, std::optional<QString> imageFilename_, std::optional<Layout> layout_)
    : title(this, std::move(title_)),
      animatesBullets(this, true),
      darkText(this, false),
      imageFilename(this, std::move(imageFilename_)),
      backgroundImageFilename(this, std::nullopt),
      backgroundMode(this, ContentMode::fit),
      mediaItem(this, nullptr),
      absoluteMediaURL(this, std::nullopt),
      previewURL(this, std::nullopt),
      layout(this, layout_.value_or(defaultLayout()))
{
    setTitleFragment();
}

Slide::Slide(QString title_, std::optional<QStringList> givenBullets, std::optional<QUrl> absoluteMediaURL_,
             std::optional<Quotation> givenQuotation, Layout layout_, std::optional<QString> backgroundImageFilename_)
    : Slide(std::optional<QString>(std::move(title_)), std::nullopt, layout_)
{
    bullets_ = std::move(givenBullets);
    absoluteMediaURL.setSilently(std::move(absoluteMediaURL_));
    quotation_ = std::move(givenQuotation);
    backgroundImageFilename.setSilently(std::move(backgroundImageFilename_));
}

QUuid Slide::id() const
{
    if (id_.isNull()) id_ = freshId();
    return id_;
}

void Slide::setTitleFragment()
{
    fragments_.clear();
    if (title.get()) fragments_.append(Fragment(Fragment::Element::title(*title.get(), 1), 0));
}

void Slide::setFragments(QList<Fragment> fragments)
{
    fragments_ = std::move(fragments);
    emit changed();
}

void Slide::setBullets(std::optional<QStringList> bullets)
{
    bullets_ = std::move(bullets);
    emit changed();
}

void Slide::setQuotation(std::optional<Quotation> quotation)
{
    quotation_ = std::move(quotation);
    emit changed();
}

void Slide::setFootnotes(std::optional<QStringList> footnotes)
{
    footnotes_ = std::move(footnotes);
    emit changed();
}

void Slide::setTable(std::optional<QList<QStringList>> table)
{
    table_ = std::move(table);
    emit changed();
}

void Slide::announceChange() { emit willChange(); }

bool Slide::hasContent() const
{
    return !fragments_.isEmpty() || title.get() || bullets_ || imageFilename.get() || backgroundImageFilename.get()
        || absoluteMediaURL.get();
}

std::optional<QString> Slide::imageFilenameFor(const SlideImageType& type) const
{
    switch (type.kind()) {
    case SlideImageType::Kind::fragment: return type.filename();
    case SlideImageType::Kind::content: return imageFilename.get();
    case SlideImageType::Kind::background: return backgroundImageFilename.get();
    case SlideImageType::Kind::branding: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QByteArray> Slide::fileWrapper(const SlideImageType& type, const FileWrapper* media) const
{
    if (type.kind() == SlideImageType::Kind::branding) return std::nullopt;
    const std::optional<QString> filename = imageFilenameFor(type);
    if (!filename || !media || !media->isDirectory()) return std::nullopt;
    const std::shared_ptr<FileWrapper> file = media->child(*filename);
    if (!file || !file->isRegularFile()) return std::nullopt;
    return file->pictureContents();
}

std::optional<QImage> Slide::image(const SlideImageType& type, const FileWrapper* media) const
{
    if (const std::optional<QByteArray> bytes = fileWrapper(type, media)) return imageFromBytes(*bytes);
    if (type.kind() != SlideImageType::Kind::background || layout.get() != Layout::fullScreenEphemeral
        || !absoluteMediaURL.get())
        return std::nullopt;
    // Only local files: a slide lookup runs while views draw and must not wait on a network.
    const QUrl& url = *absoluteMediaURL.get();
    if (!url.isLocalFile()) return std::nullopt;
    QImage fromFile(url.toLocalFile());
    if (!fromFile.isNull()) return fromFile;
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    if (name.isEmpty() || !media || !media->isDirectory()) return std::nullopt;
    const std::shared_ptr<FileWrapper> file = media->child(name);
    if (!file || !file->isRegularFile()) return std::nullopt;
    return imageFromBytes(file->pictureContents());
}

Json Slide::toJson() const
{
    Json json = json::reservedObject(9);
    json::append(json, "text", optionalText(title));
    json::append(json, "mediaURL", absoluteMediaURL.get() ? json::fromUrl(*absoluteMediaURL.get()) : Json(nullptr));
    json::append(json, "imageFilename", optionalText(imageFilename));
    json::append(json, "layout", rawValue(layout));
    if (mediaItem.get()) json::append(json, "mediaItem", mediaItem.get()->toJson());
    json::append(json, "darkText", darkText.get());
    json::append(json, "backgroundImageFilename", optionalText(backgroundImageFilename));
    json::append(json, "animatesBullets", animatesBullets.get());
    json::append(json, "backgroundMode", rawValue(backgroundMode));
    return json;
}

std::shared_ptr<Slide> Slide::fromJson(const Json& json)
{
    if (!json.is_object()) throw CodingError("a slide is not an object");
    const std::optional<QString> title = textOrNull(json::require(json, "text"));
    std::optional<QUrl> mediaURL;
    if (const Json& url = json::require(json, "mediaURL"); !url.is_null()) mediaURL = json::toUrl(url);
    const Json* animates = json::find(json, "animatesBullets");
    const bool animatesBullets = animates ? json::toBool(*animates) : true;
    std::optional<QString> backgroundImageFilename = optionalTextMember(json, "backgroundImageFilename");
    std::optional<QString> imageFilename = optionalTextMember(json, "imageFilename");
    Layout layout = slideLayoutFromJson(json::require(json, "layout"));
    // Full-screen slides of older documents showed their image as the background; they
    // are now centred slides with that background image.
    if (layout == Layout::fullScreenEphemeral) {
        backgroundImageFilename = std::move(imageFilename);
        imageFilename.reset();
        layout = Layout::center;
    }
    std::shared_ptr<MediaItem> mediaItem;
    if (const Json* item = json::find(json, "mediaItem")) mediaItem = MediaItem::fromJson(*item);
    const Json* dark = json::find(json, "darkText");
    const bool darkText = dark ? json::toBool(*dark) : false;
    const Json* mode = json::find(json, "backgroundMode");
    const ContentMode backgroundMode = mode ? slideContentModeFromJson(*mode) : ContentMode::fit;

    auto slide = std::make_shared<Slide>(title, std::move(imageFilename), layout);
    slide->absoluteMediaURL.setSilently(std::move(mediaURL));
    slide->animatesBullets.setSilently(animatesBullets);
    slide->backgroundImageFilename.setSilently(std::move(backgroundImageFilename));
    slide->mediaItem.setSilently(std::move(mediaItem));
    slide->darkText.setSilently(darkText);
    slide->backgroundMode.setSilently(backgroundMode);
    return slide;
}

} // namespace vantle
