/*
 * Shows a camera's presets as a horizontal strip of clickable tiles. `rebuild` runs once from the
 * constructor and then on each `changed` signal; it compares the published presets with `shown_`,
 * the copy behind the current tiles, and replaces the whole strip only when something a tile shows
 * or uses has changed. `makeTile` joins the decoded picture with the text from `summary`, and
 * wires the click to `selectPreset` and the context menu to the deep link. The static helpers hold
 * no state and work without a list.
 */
#include "app/link/views/VeskoPresetsList.h"

#include "app/link/VeskoCameraControls.h"
#include "app/model/ShutterSpeedText.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantle {

namespace {

constexpr int kTileWidth = 120;
// Preset pictures are thumbnails: anything larger than this is refused before decoding.
constexpr int kLargestPictureSide = 4096;
// A 4096 by 4096 picture at 4 bytes a pixel takes exactly 64 MB, so this agrees with the side
// limit. A decode that needs more fails and yields a null image.
constexpr int kPictureAllocationLimitMB = 64;

// The whole part of `v`, or a dash for a value that has none (not a number, infinite, or
// beyond a 64-bit integer).
QString wholeNumber(double v)
{
    // Converting a double outside the 64-bit range to an integer is undefined, so the limit sits
    // just under 2^63, about 9.22e18. Within it the fraction is dropped: 5600.9 gives 5600.
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return QStringLiteral("–");
    return QString::number(qint64(std::trunc(v)));
}

QString formatted(const char* format, double v) { return QString::asprintf(format, v); }

QString numberText(double v, CameraControl control)
{
    switch (control) {
    case CameraControl::zoom: return QStringLiteral("z ") + formatted("%1.1f", v);
    // printf writes the minus itself, so only the plus is added: 0.5 gives "+0.5 ev", -0.5 gives
    // "-0.5 ev".
    case CameraControl::ev: return (v >= 0 ? QStringLiteral("+") : QString()) + formatted("%0.1f", v) + QStringLiteral(" ev");
    case CameraControl::iso: return QStringLiteral("ISO ") + wholeNumber(v);
    case CameraControl::shutterSpeed: return formatted("%1.3f", v) + QStringLiteral(" s");
    case CameraControl::whiteBalance: return wholeNumber(v) + QStringLiteral("K");
    case CameraControl::torch: return QStringLiteral("🔦 ") + formatted("%1.1f", v);
    default: return {};
    }
}

} // namespace

VeskoPresetsList::VeskoPresetsList(VeskoCameraControls& camera, QString cameraName, QWidget* parent)
    : QWidget(parent), camera_(camera), cameraName_(std::move(cameraName))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    heading_ = new QLabel(tr("Presets"), this);
    QFont bold = heading_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 0.85);
    heading_->setFont(bold);
    layout->addWidget(heading_, 0, Qt::AlignLeft);
    auto* scroll = new QScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    strip_ = new QWidget(scroll);
    stripLayout_ = new QHBoxLayout(strip_);
    stripLayout_->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(strip_);
    layout->addWidget(scroll);
    connect(&camera_, &ObservableObject::changed, this, &VeskoPresetsList::rebuild);
    rebuild();
}

QString VeskoPresetsList::deepLink(const QString& cameraName, const QString& presetId)
{
    const QString path = QStringLiteral("vesko/") + cameraName + QStringLiteral("/presets/") + presetId + QStringLiteral("/select");
    // The characters a URL path carries as they are, besides letters, digits and "-._~".
    return QStringLiteral("vantle://") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/!$&'()*+,;=:@"));
}

QString VeskoPresetsList::valueText(float value, CameraControl control) { return numberText(double(value), control); }

QString VeskoPresetsList::timeText(const MediaTime& time, CameraControl control)
{
    // A shutter time kept as a `MediaTime` has its own text form. One stored as a float goes
    // through `numberText` instead, where 0.0167 becomes "0.017 s".
    if (control == CameraControl::shutterSpeed) return shutterSpeedText(time) + QStringLiteral(" s");
    return numberText(time.seconds(), control);
}

QString VeskoPresetsList::summary(const CameraPreset& preset)
{
    QStringList parts;
    // `presetControls()` sets the order of the parts, whatever order the two maps have. A control
    // found in neither map adds nothing.
    for (CameraControl control : presetControls()) {
        if (const auto v = preset.floatValues.find(control); v != preset.floatValues.end())
            parts.append(valueText(v->second.value, control));
        if (const auto t = preset.cmTimeValues.find(control); t != preset.cmTimeValues.end())
            parts.append(timeText(t->second.value, control));
    }
    return parts.join(u' ');
}

QImage VeskoPresetsList::decodePicture(const QByteArray& imageData)
{
    if (imageData.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(imageData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kPictureAllocationLimitMB);
    // `size()` asks for the dimensions without decoding the pixels, so an oversized picture is
    // turned away early. Some formats can't tell and give an invalid size, hence the second check
    // after `read()`.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kLargestPictureSide || size.height() > kLargestPictureSide)) return {};
    QImage image = reader.read();
    if (image.width() > kLargestPictureSide || image.height() > kLargestPictureSide) return {};
    return image;
}

void VeskoPresetsList::copyDeepLink(const QString& presetId) const
{
    QGuiApplication::clipboard()->setText(deepLink(cameraName_, presetId));
}

QPushButton* VeskoPresetsList::makeTile(const CameraPreset& preset)
{
    auto* tile = new QPushButton(strip_);
    tile->setFlat(true);
    tile->setFixedWidth(kTileWidth);
    tile->setAccessibleName(preset.cameraName);
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QImage picture = decodePicture(preset.imageData);
    // A preset without a usable picture still gets a tile, with the caption alone. Scaling keeps
    // the proportions: 640 by 480 becomes 120 by 90.
    if (!picture.isNull()) {
        auto* image = new QLabel(tile);
        image->setPixmap(QPixmap::fromImage(picture.scaledToWidth(kTileWidth, Qt::SmoothTransformation)));
        layout->addWidget(image);
    }
    auto* caption = new QLabel(tile);
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    // The name is shown literally; a label left to detect the format could render markup in it.
    caption->setTextFormat(Qt::PlainText);
    const QString line = summary(preset);
    caption->setText(line.isEmpty() ? preset.cameraName : preset.cameraName + u'\n' + line);
    caption->setContentsMargins(4, 4, 4, 4);
    caption->setAutoFillBackground(true);
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    caption->setFont(small);
    layout->addWidget(caption);
    // A push button's own size hint ignores child widgets, so the height is taken from the layout,
    // after the last widget is added.
    tile->setMinimumHeight(layout->sizeHint().height());

    // The handlers keep a copy of the id because `preset` is a reference into a list that may be
    // replaced before the click.
    const QString id = preset.id;
    connect(tile, &QPushButton::clicked, this, [this, id] { camera_.selectPreset(id); });
    tile->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tile, &QWidget::customContextMenuRequested, this, [this, tile, id](const QPoint& at) {
        QMenu menu(tile);
        menu.addAction(tr("Copy Deep Link"), this, [this, id] { copyDeepLink(id); });
        menu.exec(tile->mapToGlobal(at));
    });
    return tile;
}

void VeskoPresetsList::rebuild()
{
    const std::vector<CameraPreset>& presets = camera_.presets.get();
    // Equal presets may still differ in id, name or picture, so compare what a tile shows.
    const auto same = [](const CameraPreset& a, const CameraPreset& b) {
        return a.id == b.id && a.cameraName == b.cameraName && a.imageData == b.imageData && a == b;
    };
    // A new list with no presets also ends here, since `shown_` starts empty, so this path has to
    // hide the widget itself.
    if (presets.size() == shown_.size() && std::equal(presets.begin(), presets.end(), shown_.begin(), same)) {
        setHidden(presets.empty());
        return;
    }
    shown_ = presets;
    // Deleting the layout items below doesn't delete the tiles, so they are released here.
    // Deferring it allows for a rebuild set off by a tile's own click.
    for (QPushButton* tile : tiles_) tile->deleteLater();
    tiles_.clear();
    while (QLayoutItem* item = stripLayout_->takeAt(0)) delete item;
    for (const CameraPreset& preset : presets) {
        QPushButton* tile = makeTile(preset);
        tiles_.push_back(tile);
        stripLayout_->addWidget(tile);
    }
    // The stretch takes the spare width, keeping tiles to the left; the next rebuild removes it
    // with the other items.
    stripLayout_->addStretch();
    setHidden(presets.empty());
}

} // namespace vantle
