/*
 * Shows the picture of one image slot and lets the user fill, drag out, reveal or remove it.
 * Drops, the file panel and pictures dropped on inner views all meet in import(), which checks the
 * file kind and hands it to a MediaIngestion; removal goes through ScriptCardEdits. The view keeps
 * no picture of its own: image() reads it from the model, and refresh() derives the child widgets
 * and cursor from that and from the hover and browsing flags. Any change to those flags must
 * therefore be followed by refresh().
 */
#include "app/editor/cards/ImageDropZoneView.h"

#include "app/editor/cards/EnclosingWindowState.h"
#include "app/editor/cards/ImageDropZoneContext.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/window/OpenPanel.h"
#include "app/model/Card.h"
#include "app/model/ScriptCardEdits.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/output/views/RecordingInProgressControls.h"
#include "app/shell/ImageDropZone.h"
#include "app/shell/Settings.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/EnvironmentValues.h"
#include "app/sources/MediaThumbnails.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/UndoManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>

namespace vantle {

namespace {

constexpr qreal kCornerRadius = 6;
constexpr qreal kInset = 5;

void revealWithFileManager(const QUrl& file)
{
    output::RecordingInProgressControls::revealFile(file.toLocalFile());
}

// One function shared by all zones, created on first use.
ImageDropZoneView::Revealer& revealer()
{
    static ImageDropZoneView::Revealer reveal = revealWithFileManager;
    return reveal;
}

} // namespace

void ImageDropZoneView::setRevealer(Revealer reveal)
{
    // An empty function restores the default, so the stored one can be called without a check.
    revealer() = reveal ? std::move(reveal) : Revealer(revealWithFileManager);
}

ImageDropZoneView::ImageDropZoneView(std::shared_ptr<TarquelleDoc> doc, ImageDropZoneContext* context,
                                     SlideImageType type, DocumentWindowState* documentWindowState,
                                     UndoManager* undoManager, QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), context_(context), type_(std::move(type)),
      windowState_(documentWindowState), undoManager_(undoManager), environmentZone_(new ImageDropZone(this)),
      remove_(new QPushButton(SystemSymbol::icon(QStringLiteral("xmark")), tr("Remove"), this)),
      spinner_(new QProgressBar(this)), problem_(new QLabel(this))
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_Hover);
    setMinimumSize(80, 60);
    remove_->setStyleSheet(QStringLiteral("QPushButton { color: black; background: gray; border-radius: 10px; "
                                          "padding: 4px 10px; }"));
    remove_->hide();
    spinner_->setRange(0, 0);   // busy
    spinner_->setTextVisible(false);
    spinner_->setFixedWidth(60);
    spinner_->hide();
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setWordWrap(true);
    problem_->setAlignment(Qt::AlignCenter);
    problem_->hide();
    connect(remove_, &QPushButton::clicked, this, &ImageDropZoneView::remove);
    // A change of the card, slide or configuration arrives here through the context.
    if (context_) connect(context_, &ObservableObject::changed, this, &ImageDropZoneView::refresh);
    // Pictures dropped on the views inside the zone come in through the environment.
    EnvironmentValues::setImageDropZone(this, environmentZone_);
    connect(environmentZone_, &ImageDropZone::imageDropped, this,
            [this](const QString& path) { import(QUrl::fromLocalFile(path)); });
    // Last, because it uses the child widgets and the context set up above.
    refresh();
}

ImageDropZoneView::~ImageDropZoneView() = default;

// The slide's own picture comes first. Only a branding zone falls back to the configuration's
// branding image, read from the document's container. A missing name, a missing or non-regular
// file and undecodable data all give no image.
std::optional<QImage> ImageDropZoneView::image() const
{
    const FileWrapper* media = doc_ && doc_->container() ? doc_->container().get() : nullptr;
    if (context_ && context_->slide())
        if (auto picture = context_->slide()->image(type_, media)) return picture;
    if (type_.kind() != SlideImageType::Kind::branding || !media) return std::nullopt;
    // A non-null media implies a non-null doc_, so it can be dereferenced here. The context's
    // configuration goes before the document's.
    const auto& config = context_ && context_->config() ? context_->config() : doc_->configuration();
    const auto name = config ? config->brandingImage.get() : std::nullopt;
    const auto file = name ? media->child(*name) : nullptr;
    if (!file || !file->isRegularFile()) return std::nullopt;
    QImage picture = QImage::fromData(file->pictureContents());
    if (picture.isNull()) return std::nullopt;
    return picture;
}

std::optional<QUrl> ImageDropZoneView::imageURL() const
{
    // The window state handed in wins; otherwise the parents are searched at each call, so a zone
    // placed in a window later still finds it.
    DocumentWindowState* state = windowState_ ? windowState_.data() : enclosingWindowState(this);
    const auto& slide = context_ ? context_->slide() : nullptr;
    // An absolute URL needs no window state, so it is tried before the check below; names in the
    // document are resolved through mediaURL.
    if (slide && slide->layout.get() != SlideLayout::fullScreenEphemeral && slide->absoluteMediaURL.get())
        return slide->absoluteMediaURL.get();
    if (!state) return std::nullopt;
    if (slide)
        if (const auto name = slide->imageFilenameFor(type_))
            if (auto url = state->mediaURL(*name)) return url;
    const auto& config = doc_ ? doc_->configuration() : nullptr;
    if (config && config->brandingImage.get()) return state->mediaURL(*config->brandingImage.get());
    return std::nullopt;
}

QList<QUrl> ImageDropZoneView::revealedURLs() const
{
    QList<QUrl> urls;
    const auto& slide = context_ ? context_->slide() : nullptr;
    if (slide && slide->absoluteMediaURL.get()) urls << *slide->absoluteMediaURL.get();
    if (const auto url = imageURL()) urls << *url;
    return urls;
}

// isHidden() tells whether the label itself was hidden. isVisible() would also be false while the
// zone is not on screen, and would lose the message.
QString ImageDropZoneView::problem() const { return problem_->isHidden() ? QString() : problem_->text(); }

void ImageDropZoneView::setProblem(const QString& text)
{
    problem_->setText(text);
    problem_->setVisible(!text.isEmpty());
    refresh();
}

void ImageDropZoneView::drop(const QList<QUrl>& urls)
{
    // Only the first file counts; a drop without one is taken and does nothing.
    if (urls.isEmpty()) return;
    import(urls.first());
}

void ImageDropZoneView::import(const QUrl& url)
{
    const QString path = url.toLocalFile();
    // A URL that is not a local file counts as other and is refused below.
    const auto kind = url.isLocalFile() ? MediaIngestion::kind(path) : MediaIngestion::Kind::other;
    // Pictures and movies go to the import; anything else would only be copied into the
    // package without showing anywhere, so the zone says why it took nothing.
    if (kind != MediaIngestion::Kind::image && kind != MediaIngestion::Kind::movie) {
        // A local file is named without its folder, so /tmp/a/notes.txt appears as notes.txt; any
        // other URL appears in full.
        const QString name = url.isLocalFile() ? QFileInfo(path).fileName() : url.toString();
        setProblem(tr("\u201c%1\u201d is not a picture.").arg(name));
        return;
    }
    // Clears the message of an earlier attempt before the new one starts.
    setProblem({});
    ingestion_ = std::make_shared<MediaIngestion>(url);
    // Set before ingest() is called, so that the import knows its slot from the start.
    ingestion_->setImageDestination(type_);
    // The connection belongs to the ingestion, so a shared pointer in its own handler would keep
    // it alive for good.
    std::weak_ptr<MediaIngestion> weak = ingestion_;
    QPointer<ImageDropZoneView> self = this;
    connect(ingestion_.get(), &ObservableObject::changed, this, [self, weak] {
        const auto import = weak.lock();
        // A newer import replaces ingestion_; the comparison keeps a late signal of the older one
        // from overwriting the newer one's message.
        if (!self || !import || import != self->ingestion_ || !import->finished.get()) return;
        self->setProblem(import->error.get().value_or(QString()));
    });
    const auto& card = context_ ? context_->card() : nullptr;
    ingestion_->ingest(doc_, card, undoManager_.data(), Settings::shared().ingestConfirmationAtLength.get());
    // Covers an import that has already finished when ingest() returns.
    if (ingestion_->finished.get()) setProblem(ingestion_->error.get().value_or(QString()));
    refresh();
}

void ImageDropZoneView::browse()
{
    // While this is set, the spinner can take the symbol's place and a further click opens no
    // second panel.
    browsingFiles_ = true;
    refresh();
    QPointer<ImageDropZoneView> self = this;
    OpenPanel::chooseFile(this, MediaThumbnails::imageExtensions(), false, [self](std::optional<QUrl> chosen) {
        // The zone may be gone by the time the panel answers.
        if (!self) return;
        // Reset on cancel too, when chosen is empty, or the zone would no longer react to clicks.
        self->browsingFiles_ = false;
        self->refresh();
        if (chosen) self->import(*chosen);
    });
}

void ImageDropZoneView::showInFinder()
{
    for (const QUrl& url : revealedURLs()) revealer()(url);
}

void ImageDropZoneView::remove()
{
    // One step: undo puts the picture back, redo takes it away again. Files stay in
    // "Media" until a save finds nothing naming them.
    UndoManager* undo = undoManager_.data();
    if (undo) undo->beginUndoGrouping();
    const auto& card = context_ ? context_->card() : nullptr;
    const auto& slide = context_ ? context_->slide() : nullptr;
    // Content and background each clear their own slot, while the absolute media URL is cleared
    // for whichever slot the zone shows, since it can supply the picture as well.
    if (card && slide) {
        if (type_.kind() == SlideImageType::Kind::content) ScriptCardEdits::setContentImage(card, slide, std::nullopt, undo);
        if (type_.kind() == SlideImageType::Kind::background)
            ScriptCardEdits::setBackgroundImage(card, slide, std::nullopt, undo);
        ScriptCardEdits::setAbsoluteMediaURL(card, slide, std::nullopt, undo);
    }
    // Kept outside the block above because a branding zone may have neither card nor slide.
    if (type_.kind() == SlideImageType::Kind::branding)
        if (const auto& config = doc_ ? doc_->configuration() : nullptr)
            ScriptCardEdits::setBrandingImage(config, std::nullopt, undo);
    if (undo) undo->endUndoGrouping();
    refresh();
}

void ImageDropZoneView::refresh()
{
    const bool hasImage = image().has_value();
    remove_->setVisible(hasImage && hoverOver_);
    spinner_->setVisible(!hasImage && browsingFiles_);
    setCursor(hasImage ? Qt::OpenHandCursor : Qt::PointingHandCursor);
    // Lays the children out again, as their size hints can change without a resize. Null is fine
    // because the handler does not read its event.
    resizeEvent(nullptr);
    update();
}

QSize ImageDropZoneView::sizeHint() const { return {240, 135}; }

void ImageDropZoneView::resizeEvent(QResizeEvent*)
{
    const QSize button = remove_->sizeHint();
    remove_->setGeometry(QRect(QPoint((width() - button.width()) / 2, (height() - button.height()) / 2), button));
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->sizeHint().height()) / 2);
    // The message takes the lower half, below the centred symbol: in a 240 by 135 zone it starts
    // at x 10, y 79 and measures 220 by 48.
    problem_->setGeometry(rect().adjusted(10, height() / 2 + 12, -10, -8));
}

void ImageDropZoneView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (const auto picture = image()) {
        // Fits the whole picture and centres it: a 400 by 400 picture in a 240 by 135 zone is
        // drawn 135 by 135, starting at x 52.5.
        const QSizeF placed = QSizeF(picture->size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QPointF origin((width() - placed.width()) / 2, (height() - placed.height()) / 2);
        painter.drawImage(QRectF(origin, placed), *picture);
        return;
    }
    // The opacity holds for the outline and the symbol alike; a drag over the zone outranks
    // hovering.
    painter.setOpacity(dragOver_ ? 1.0 : hoverOver_ ? 0.8 : 0.5);
    QPen pen(dragOver_ ? QColor(Qt::green) : QColor(Qt::white), 1);
    pen.setDashPattern({5, 5});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset), kCornerRadius, kCornerRadius);
    if (!browsingFiles_) {
        // At most 48 pixels, less in a small zone: at the minimum size of 80 by 60 the side is 30.
        const int side = std::min(48, std::min(width(), height()) / 2);
        SystemSymbol::icon(QStringLiteral("photo.badge.plus.fill"))
            .paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
    }
}

void ImageDropZoneView::enterEvent(QEnterEvent* event)
{
    hoverOver_ = true;
    refresh();
    QWidget::enterEvent(event);
}

void ImageDropZoneView::leaveEvent(QEvent* event)
{
    // Moving onto the Remove button does not lead here, since it is a child of the zone, so the
    // button stays while it is pointed at.
    hoverOver_ = false;
    refresh();
    QWidget::leaveEvent(event);
}

void ImageDropZoneView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The press only arms the gesture: a long enough move makes it a drag, a release makes it
        // a click.
        pressed_ = true;
        pressPosition_ = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void ImageDropZoneView::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is horizontal plus vertical: with a start distance of 10, a move of 6 across
    // and 3 down is 9 and starts nothing yet.
    if (!pressed_ || !image() ||
        (event->position().toPoint() - pressPosition_).manhattanLength() < QApplication::startDragDistance())
        return QWidget::mouseMoveEvent(event);
    // Cleared before the drag runs, so a release that follows does not count as a click.
    pressed_ = false;
    // The picture leaves as its file; without one the drag carries nothing.
    auto* data = new QMimeData;
    if (const auto url = imageURL()) data->setUrls({*url});
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void ImageDropZoneView::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before the flag is reset on the next line. A click opens the file panel only in an
    // empty zone.
    const bool click = pressed_ && event->button() == Qt::LeftButton;
    pressed_ = false;
    if (click && !image() && !browsingFiles_) return browse();
    QWidget::mouseReleaseEvent(event);
}

void ImageDropZoneView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!image()) return QWidget::contextMenuEvent(event);
    QMenu menu(this);
    menu.addAction(tr("Show in Finder"), this, &ImageDropZoneView::showInFinder);
    menu.exec(event->globalPos());
}

void ImageDropZoneView::dragEnterEvent(QDragEnterEvent* event)
{
    // Anything with URLs is accepted at this point; the kind of file is checked in import() after
    // the drop, where a refusal can be explained.
    if (!event->mimeData()->hasUrls()) return event->ignore();
    // A copy, never a move: the file manager must not delete what the document copied.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    dragOver_ = true;
    update();
}

void ImageDropZoneView::dragMoveEvent(QDragMoveEvent* event)
{
    // Repeated for each move, because every move event brings its own proposed action.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ImageDropZoneView::dragLeaveEvent(QDragLeaveEvent* event)
{
    dragOver_ = false;
    update();
    QWidget::dragLeaveEvent(event);
}

void ImageDropZoneView::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the highlight has to be cleared here too.
    dragOver_ = false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    drop(event->mimeData()->urls());
    update();
}

} // namespace vantle
