/*
 * Draws a drop area and turns a dropped or chosen file into an import that lives in a holder
 * outside the widget. Both ways in end in startImport, which puts the import into the holder
 * before starting it, so that the zone can show it from the beginning. The view catches up with
 * the state in refresh: it first follows the import now held, then sets title, buttons and opacity
 * from that import and from the drag, hover and dialog flags.
 */
#include "app/editor/inspector/VideoDropZone.h"

#include "app/editor/inspector/IngestionProgressView.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/MovieFileExtensions.h"
#include "app/shell/Settings.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/EnvironmentValues.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

const QString VideoDropZone::addTitle = QStringLiteral("Add Video");
const QString VideoDropZone::convertingTitle = QStringLiteral("Converting Video...");

namespace {
constexpr int areaPadding = 40;
constexpr int areaSpacing = 10;
constexpr int labelGroupHeight = 48;
constexpr qreal frameRadius = 20;

// The "add" symbol: the theme's where it has one, else a drawn plus in a rounded square.
QPixmap plusSquare(const QColor& colour)
{
    if (const QIcon icon = SystemSymbol::icon(QStringLiteral("plus.square")); !icon.isNull()) return icon.pixmap(28, 28);
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    painter.drawRoundedRect(QRectF(3, 3, 22, 22), 5, 5);
    // The two strokes cross at (14, 14), the middle of both the square and the 28 by 28 pixmap.
    painter.drawLine(QPointF(14, 8), QPointF(14, 20));
    painter.drawLine(QPointF(8, 14), QPointF(20, 14));
    return pixmap;
}
} // namespace

VideoDropZone::VideoDropZone(std::shared_ptr<Card> card, Binding<std::shared_ptr<MediaIngestion>> ingestion,
                             FileChooser chooser, QWidget* parent)
    : QWidget(parent), card_(std::move(card)), ingestion_(std::move(ingestion)), chooser_(std::move(chooser))
{
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignHCenter);

    title_ = new QLabel(this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setAlignment(Qt::AlignHCenter);
    column->addWidget(title_);

    area_ = new QWidget(this);
    area_->setObjectName(QStringLiteral("dropArea"));
    // 320 by 180: only the minimum is sure to be 16:9, as the layout may stretch the area.
    area_->setMinimumSize(16 * 20, 9 * 20);
    // Asks Qt for the hover events from which eventFilter sets hovering_; a plain widget does not
    // get them by default.
    area_->setAttribute(Qt::WA_Hover);
    area_->installEventFilter(this);
    auto* inside = new QVBoxLayout(area_);
    inside->setContentsMargins(areaPadding, areaPadding, areaPadding, areaPadding);
    inside->setSpacing(areaSpacing);
    inside->setAlignment(Qt::AlignCenter);

    cancel_ = new QPushButton(QStringLiteral("Cancel"), area_);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // The local pointer keeps the import alive until cancel() returns, even if a signal sent
        // meanwhile makes the holder let go of it.
        if (const auto held = ingestion_.get()) held->cancel();
        ingestion_.set(nullptr);
        refresh();
    });
    inside->addWidget(cancel_, 0, Qt::AlignCenter);

    labelGroup_ = new QWidget(area_);
    labelGroup_->setObjectName(QStringLiteral("labelGroup"));
    labelGroup_->setFixedHeight(labelGroupHeight);
    labelGroup_->setCursor(Qt::PointingHandCursor);
    labelGroup_->installEventFilter(this);
    auto* group = new QVBoxLayout(labelGroup_);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(2);
    icon_ = new QLabel(labelGroup_);
    icon_->setPixmap(plusSquare(palette().color(QPalette::WindowText)));
    icon_->setAlignment(Qt::AlignHCenter);
    busy_ = new QLabel(QStringLiteral("…"), labelGroup_);
    busy_->setAlignment(Qt::AlignHCenter);
    auto* prompt = new QLabel(QStringLiteral("Drag video here"), labelGroup_);
    prompt->setAlignment(Qt::AlignHCenter);
    group->addWidget(icon_);
    group->addWidget(busy_);
    group->addWidget(prompt);
    inside->addWidget(labelGroup_, 0, Qt::AlignCenter);

    // The effect fades the area together with its children, so the dashes, labels and button dim
    // as one.
    opacity_ = new QGraphicsOpacityEffect(area_);
    area_->setGraphicsEffect(opacity_);
    column->addWidget(area_, 1);

    followIngestion();
    refresh();
}

QString VideoDropZone::title() const { return title_->text(); }

// A held import counts as converting only while it has a progress value. One without progress
// leaves the "Add Video" title and the prompt in place, though areaOpacity already gives 1 for it.
bool VideoDropZone::isConverting() const
{
    const auto held = ingestion_.get();
    return held && held->progress.get().has_value();
}

double VideoDropZone::areaOpacity() const
{
    if (dragOver_) return 1.0;
    if (ingestion_.get()) return 1.0;
    return hovering_ ? 0.9 : 0.5;
}

// Ties the change signal and the progress view to the import now in the holder. It runs at the
// start of each refresh, so the early return for an unchanged import is what keeps the progress
// view from being rebuilt at every progress signal.
void VideoDropZone::followIngestion()
{
    const auto held = ingestion_.get();
    if (held == followed_) return;
    // Otherwise an import that was replaced but still runs would go on refreshing the zone.
    disconnect(followWatch_);
    if (progressView_) {
        // Later: this may run inside a click on one of its buttons.
        progressView_->hide();
        progressView_->deleteLater();
        progressView_ = nullptr;
    }
    // Owning the followed import keeps its address from being reused, so the pointer comparison
    // above cannot take a new import for the old one.
    followed_ = held;
    if (!held) return;
    followWatch_ = connect(held.get(), &ObservableObject::changed, this, &VideoDropZone::refresh);
    // Dismissing in the overlay clears the holder; the zone follows at once.
    Binding<std::shared_ptr<MediaIngestion>> bound(
        [this] { return ingestion_.get(); },
        [this](std::shared_ptr<MediaIngestion> value) {
            ingestion_.set(std::move(value));
            refresh();
        });
    progressView_ = new IngestionProgressView(held, bound, area_);
    area_->layout()->addWidget(progressView_);
}

void VideoDropZone::refresh()
{
    followIngestion();
    const bool converting = isConverting();
    title_->setText(converting ? convertingTitle : addTitle);
    cancel_->setVisible(converting);
    labelGroup_->setVisible(!converting);
    icon_->setVisible(!fileDialogIsOpen_);
    busy_->setVisible(fileDialogIsOpen_);
    opacity_->setOpacity(areaOpacity());
    area_->update();
}

void VideoDropZone::chooseFile()
{
    // One dialog at a time: a second click while it is open does nothing, and neither does a click
    // in a zone made without a chooser.
    if (fileDialogIsOpen_ || !chooser_) return;
    fileDialogIsOpen_ = true;
    refresh();
    // The answer may come after the zone has gone, hence the guarded pointer. The flag is reset on
    // a cancelled dialog too, or the zone would never open the chooser again.
    chooser_(this, MovieFileExtensions::all(), false, [zone = QPointer<VideoDropZone>(this)](std::optional<QUrl> chosen) {
        if (!zone) return;
        zone->fileDialogIsOpen_ = false;
        zone->refresh();
        if (chosen) zone->startImport(*chosen, std::nullopt);
    });
}

void VideoDropZone::startImport(const QUrl& url, std::optional<SlideImageType> pictureDestination)
{
    auto import = std::make_shared<MediaIngestion>(url);
    import->setImageDestination(std::move(pictureDestination));
    ingestion_.set(import);
    refresh();
    const auto document = EnvironmentValues::tarquelleDoc(this);
    import->ingest(document, card_, document ? document->undoManager() : nullptr,
                   Settings::shared().ingestConfirmationAtLength.get());
    // A finished import without an error leaves its holder.
    const auto release = [this, weak = std::weak_ptr<MediaIngestion>(import)] {
        // This callback is connected to the import itself, so a strong pointer in it would make
        // the import keep itself alive.
        const auto held = weak.lock();
        // An import with an error or a recovery text stays held. The last test protects a newer
        // import: if a second one has taken the slot, the end of the first must not clear it.
        if (held && held->finished.get() && !held->error.get() && !held->recoveryText.get() && ingestion_.get() == held)
            ingestion_.set(nullptr);
    };
    // An import that has already finished when ingest() returns is released here, since no further
    // signal may come.
    if (import->finished.get())
        release();
    else
        connect(import.get(), &ObservableObject::changed, this, [this, release] {
            release();
            refresh();
        });
    refresh();
}

void VideoDropZone::dragEnterEvent(QDragEnterEvent* event)
{
    // Returning without accepting refuses the drag, so only drags that carry URLs go on to
    // dropEvent.
    if (!event->mimeData()->hasUrls()) return;
    event->acceptProposedAction();
    dragOver_ = true;
    refresh();
}

void VideoDropZone::dragLeaveEvent(QDragLeaveEvent*)
{
    dragOver_ = false;
    refresh();
}

void VideoDropZone::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the flag has to be cleared here as well.
    dragOver_ = false;
    // Files are copied, never moved: a file manager may delete the source of a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QList<QUrl> urls = event->mimeData()->urls();
    refresh();
    if (urls.isEmpty()) return;
    // Only the first file counts: of three files dropped together, one is imported.
    const QUrl url = urls.first();
    // The popup holding the zone closes first; the import goes on in the holder.
    QWidget* top = window();
    // Qt's window types share bits, so the masked flags are compared with the whole constant.
    // Popup is 9 and Dialog is 3: 3 & 9 gives 1, which a mere non-zero test would take for a
    // popup.
    if (top != this && (top->windowFlags() & Qt::Popup) == Qt::Popup) top->close();
    startImport(url, SlideImageType::background());   // a dropped picture becomes the background
}

// Serves two plain child widgets without subclassing them: the area's hover and painting, and the
// click on the label group. The labels inside the group do not handle the mouse, so a release on
// them travels up to the group and arrives here.
bool VideoDropZone::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == area_) {
        switch (event->type()) {
        case QEvent::HoverEnter:
            hovering_ = true;
            refresh();
            break;
        case QEvent::HoverLeave:
            hovering_ = false;
            refresh();
            break;
        case QEvent::Paint: {
            QPainter painter(area_);
            painter.setRenderHint(QPainter::Antialiasing);
            QPen pen(dragOver_ ? QColor(Qt::green) : QColor(Qt::white), 2);
            pen.setDashPattern({5.0 / 2, 5.0 / 2});   // in pen widths: 5-point dashes
            painter.setPen(pen);
            // Half of the 2-wide pen falls outside the path, so an inset of 1 keeps the whole
            // stroke inside the area.
            painter.drawRoundedRect(QRectF(area_->rect()).adjusted(1, 1, -1, -1), frameRadius, frameRadius);
            return false;
        }
        default:
            break;
        }
    } else if (watched == labelGroup_ && event->type() == QEvent::MouseButtonRelease) {
        chooseFile();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantle
