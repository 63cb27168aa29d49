/*
 * Runs the pad that starts, shows and stops sharing. Its look is read in refresh() from the shared
 * states, plus two flags of its own: hovering_ from the pad and droppingURL_ from drag events. A
 * click goes to padTapped(); both menus are filled just before they open. Cameras are shared
 * through shareCamera(), captures through shareCaptureName(), and image or video files, whether
 * chosen, pasted or dropped, all end in CameraPreview::handleDroppedFile(). The shared states
 * report back through their changed signals, which run refresh() again.
 */
#include "app/dashboard/DashboardShareButton.h"

#include "app/dashboard/ControlPad.h"
#include "app/dashboard/SlideServiceFollower.h"
#include "app/dashboard/StoreTransformButton.h"
#include "app/link/VeskoCamera.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/views/CameraPreview.h"
#include "app/shell/AppState.h"
#include "app/shell/Color.h"
#include "app/shell/Presentable.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/Settings.h"
#include "app/shell/SlideService.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/VideoSourcesState.h"
#include "app/sources/ScreenCapture.h"
#include "app/sources/views/ControlPadWindowCaptureSelector.h"

#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QVBoxLayout>

namespace vantle {

namespace {

std::shared_ptr<Presentable> presented()
{
    // Null both without a host and for a host that has nothing to present, so callers test a
    // single pointer.
    const PresentingHost* host = Presentation::shared().currentPresentingHost();
    return host ? host->presentable() : nullptr;
}

// The title of what the current card shares: its shared source, else "Video" for a
// slide with a media item.
std::optional<QString> shareTitle(const Card& card)
{
    if (card.sharedSourceName.get()) return card.sharedSourceName.get();
    if (card.slide.get() && card.slide.get()->mediaItem.get()) return QStringLiteral("Video");
    return std::nullopt;
}

bool hiddenInSettings(const QString& name)
{
    // Held in a local so that the iterator and end() below belong to the same map. A name without
    // a configuration, or with a null one, counts as not hidden.
    const auto configurations = Settings::shared().sources.get();
    const auto found = configurations.find(name);
    return found != configurations.end() && found->second && found->second->isHidden.get();
}

// Pasted images are written here: a folder only this user can read, under the runtime
// directory when there is one, removed when the program ends.
const QTemporaryDir& pastedImagesFolder()
{
    // Made by the first paste and reused by later ones; Qt replaces the six X's to get a unique
    // name. Creation can fail, so the caller must ask isValid() before writing into it.
    static const QTemporaryDir folder([] {
        QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (base.isEmpty()) base = QDir::tempPath();
        return QDir(base).filePath(QStringLiteral("vantle-pasted-XXXXXX"));
    }());
    return folder;
}

} // namespace

DashboardShareButton::DashboardShareButton(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DashboardShareButton"));
    // Without this Qt delivers none of the drag and drop events handled at the end of the class.
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pad_ = new ControlPad(this);
    pad_->setObjectName(QStringLiteral("Share"));
    pad_->setCaption(QStringLiteral("Share"));
    layout->addWidget(pad_);

    shareMenu_ = new QMenu(this);
    connect(shareMenu_, &QMenu::aboutToShow, this, &DashboardShareButton::fillShareMenu);
    pad_->setMenu(shareMenu_);

    context_ = new QMenu(this);
    connect(context_, &QMenu::aboutToShow, this, &DashboardShareButton::fillContextMenu);
    pad_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pad_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { context_->popup(pad_->mapToGlobal(at)); });

    connect(pad_, &ControlPad::clicked, this, [] { padTapped(); });
    connect(pad_, &ControlPad::hoverChanged, this, [this](bool inside) {
        // Stored before refresh(), because padIcon() reads it to choose between the cross and the
        // window.
        hovering_ = inside;
        refresh();
    });

    // This widget is the receiver of these connections, so Qt ends them when it is destroyed,
    // although the shared objects live on.
    connect(&Presentation::shared(), &ObservableObject::changed, this, &DashboardShareButton::refresh);
    connect(&ScreenCaptureState::shared(), &ObservableObject::changed, this, &DashboardShareButton::refresh);
    connect(&VideoSourcesState::shared(), &ObservableObject::changed, this, &DashboardShareButton::refresh);
    connect(&Settings::shared(), &ObservableObject::changed, this, &DashboardShareButton::refresh);
    SlideServiceFollower::follow(this, [this] { refresh(); });
    refresh();
}

QString DashboardShareButton::padTitle()
{
    // The first source that has a title wins: the presented item, the current card, a full-screen
    // image, then the desktop. A presented item without a title does not end the search; it goes
    // on with the card.
    const Presentation& presentation = Presentation::shared();
    if (const auto presentable = presented())
        if (const auto title = presentable->title()) return *title;
    if (const auto card = presentation.currentCard())
        if (const auto title = shareTitle(*card)) return *title;
    if (SlideService::shared().showsFullScreenImage()) return QStringLiteral("Image");
    const QString desktop = ScreenCaptureState::shared().sharedDesktopName.get();
    if (desktop.isEmpty()) return QStringLiteral("Share...");
    return presentation.defaultShare().value_or(desktop);
}

bool DashboardShareButton::isStoppable()
{
    // Asks for something presented, not just for a host as isActive() does. A host with nothing to
    // present therefore lights the pad, yet hovering keeps the window symbol.
    return presented() != nullptr || SlideService::shared().showsFullScreenImage();
}

double DashboardShareButton::padOpacity()
{
    // A card with video content gives full opacity even when no desktop name is set; otherwise an
    // empty name dims the pad.
    if (const auto card = Presentation::shared().currentCard(); card && card->hasVideoContent()) return 1.0;
    return ScreenCaptureState::shared().sharedDesktopName.get().isEmpty() ? 0.4 : 1.0;
}

bool DashboardShareButton::isActive() const
{
    if (Presentation::shared().currentPresentingHost()) return true;
    if (SlideService::shared().showsFullScreenImage()) return true;
    return droppingURL_;
}

QString DashboardShareButton::padIcon() const
{
    return hovering_ && isStoppable() ? QStringLiteral("xmark") : QStringLiteral("macwindow");
}

void DashboardShareButton::refresh()
{
    pad_->setTitle(padTitle());
    pad_->setSymbol(padIcon());
    // The drag is tested first because isActive() is true during a drag too; the other way round
    // the highlight would never show.
    const QColor outline = droppingURL_ ? ControlPadStyle::highlightOutline()
                           : isActive() ? Color::brandPink()
                                        : ControlPadStyle::inactiveOutline();
    pad_->setPadStyle({50, outline});
    pad_->setPadOpacity(padOpacity());
}

void DashboardShareButton::padTapped()
{
    Presentation& presentation = Presentation::shared();
    // The order decides what a click means: stop a running share, else start one, and only with a
    // full-screen image showing and no host, take that image away.
    if (presentation.currentPresentingHost()) {
        presentation.stopSharing();
        return;
    }
    SlideService& slides = SlideService::shared();
    if (!slides.showsFullScreenImage()) {
        // Document, script and card can each be missing, and the card may have no video content;
        // all of these cases fall through to startShareTask().
        if (const auto document = presentation.latestDoc.get()) {
            const auto script = document->script();
            const auto card = script ? script->findCurrentCard(script->cards()) : nullptr;
            if (card && card->hasVideoContent()) {
                presentation.presentSharedItem(card, document);
                return;
            }
        }
        presentation.startShareTask();
        return;
    }
    const auto slide = slides.liveSlide();
    // An image is showing but there is no slide to edit, so the slides are cleared as a whole.
    if (!slide) {
        slides.clearSlides();
        return;
    }
    // The picture goes; the rest of the slide is presented again as it is.
    slide->absoluteMediaURL = std::nullopt;
    slides.present(slide, nullptr, false);
}

void DashboardShareButton::fillShareMenu()
{
    // clear() removes the entries, but the "Cameras" submenu and the selector are child objects of
    // the menu and would pile up with each opening. Direct children are enough, since anything
    // nested is deleted with its parent.
    shareMenu_->clear();
    // The submenus and the capture selector of the last showing go with their entries.
    for (QMenu* submenu : shareMenu_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) delete submenu;
    for (auto* selector : shareMenu_->findChildren<ControlPadWindowCaptureSelector*>(Qt::FindDirectChildrenOnly))
        delete selector;
    QMenu* cameras = shareMenu_->addMenu(QStringLiteral("Cameras"));
    for (const SourceSelection& source : VideoSourcesState::shared().videoSources.get()) addCameraRow(*cameras, source);

    // The shared state need not be a ScreenCapture; if it is not, the menu simply goes without the
    // capture entries.
    if (auto* capture = dynamic_cast<ScreenCapture*>(&ScreenCaptureState::shared())) {
        // Nothing shows as chosen: the pad shares, it does not select.
        auto* selector = new ControlPadWindowCaptureSelector(
            *capture, [](const QString& name) { shareCaptureName(name); }, false, shareMenu_);
        selector->populate(shareMenu_);
    }
    shareMenu_->addAction(QStringLiteral("Share Image..."), this, &DashboardShareButton::chooseAndShareImage);
    shareMenu_->addAction(QStringLiteral("Share Video..."), this, &DashboardShareButton::chooseAndShareVideo);
    shareMenu_->addSeparator();
    shareMenu_->addAction(QStringLiteral("Paste Image"), this, [] { pasteImage(); });
}

void DashboardShareButton::addCameraRow(QMenu& cameras, const SourceSelection& source)
{
    const QString name = source.displayName();
    // Checked before anything is added, so that a hidden camera leaves no separator behind.
    if (hiddenInSettings(name)) return;
    const SourceSelection shared = VideoSourcesState::shared().sharedCamera.get();
    const bool isShared = source.name() == shared.name();
    const auto& camera = source.veskoCameraObject();
    // Two webcam-app cameras in a row ask for two separators between them; QMenu by default shows
    // neighbouring separators as one.
    if (camera) cameras.addSeparator();
    QAction* toggle = cameras.addAction(camera ? camera->name() : name);
    toggle->setCheckable(true);
    // Clicking a checkable action flips its own mark, but the row is made again from the shared
    // state the next time the share menu opens.
    toggle->setChecked(isShared);
    // Either way the row shares this camera, so the shared one stays checked.
    connect(toggle, &QAction::triggered, this, [source] { shareCamera(source, std::nullopt); });
    if (!camera) return;
    const auto selected = shared.selectedSubsourceID();
    for (const VideoSourceProxy& subsource : camera->sources()) {
        const bool chosen = selected && *selected == subsource.id;
        QAction* button = cameras.addAction(
            SystemSymbol::icon(chosen ? QStringLiteral("smallcircle.fill.circle") : QStringLiteral("circle")),
            subsource.title);
        button->setProperty("symbol", chosen ? QStringLiteral("smallcircle.fill.circle") : QStringLiteral("circle"));
        // The handler runs long after this loop, so it gets its own copies of the source and the
        // id.
        const QString id = subsource.id;
        connect(button, &QAction::triggered, this, [source, id] { shareCamera(source, id); });
    }
    cameras.addSeparator();
}

void DashboardShareButton::shareCamera(const SourceSelection& source, const std::optional<QString>& subsourceID)
{
    Presentation& presentation = Presentation::shared();
    VideoSourcesState& sources = VideoSourcesState::shared();
    // Whether the camera was found does not matter: the arrangement and host follow anyway.
    sources.setSharedCamera(source.displayName(), subsourceID);
    // The video sources become the host only after the camera has been set on them, so the steps
    // that follow already find the new camera there.
    presentation.setLayout(SceneLayout::contentWithPictureInPicture);
    presentation.setCurrentPresentingHost(&sources);
    presentation.syncPresentedItem();
    presentation.updateLayout(presentation.currentCard());
}

void DashboardShareButton::shareCaptureName(const std::optional<QString>& name)
{
    // No name means no choice, and what is being shared stays as it is.
    if (!name) return;
    Presentation::shared().presentDisplay(*name);
}

void DashboardShareButton::chooseAndShareImage()
{
    chooseAndShare(QStringLiteral("Images"), CameraPreview::imageExtensions());
}

void DashboardShareButton::chooseAndShareVideo()
{
    chooseAndShare(QStringLiteral("Movies"), CameraPreview::movieExtensions());
}

void DashboardShareButton::chooseAndShare(const QString& filterName, const QStringList& extensions)
{
    // The extensions come without a dot: "png" and "jpg" under "Images" give the filter "Images
    // (*.png *.jpg)".
    QStringList patterns;
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    const QString filter = filterName + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    const QUrl chosen = QFileDialog::getOpenFileUrl(window(), QString(), QUrl(), filter, nullptr,
                                                   QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return;   // cancelled
    CameraPreview::handleDroppedFile(chosen, CameraPreview::standardDropHandlers());
}

std::optional<QUrl> DashboardShareButton::pasteImage()
{
    // The clipboard owns this object, so it is not deleted here. Without an image, with one that
    // cannot be converted or without a usable folder, the method returns nothing and presents
    // nothing.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage()) return std::nullopt;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) return std::nullopt;
    const QTemporaryDir& folder = pastedImagesFolder();
    if (!folder.isValid()) return std::nullopt;
    // TIFF needs a Qt image plugin that may not be installed, while PNG is built into Qt. The flag
    // sets both the suffix and the format passed to save(), which have to agree.
    const bool tiff = QImageWriter::supportedImageFormats().contains("tiff");
    // A fresh UUID gives each paste its own file, so a new paste does not overwrite a picture that
    // an earlier slide may still refer to.
    const QString path = folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                         (tiff ? QStringLiteral(".tiff") : QStringLiteral(".png")));
    const QUrl url = QUrl::fromLocalFile(path);
    // A file that could not be written is left to the slide to report as unreadable.
    image.save(path, tiff ? "TIFF" : "PNG");
    // Comes after save(), so the file is already in place when its URL is handed on.
    CameraPreview::handleDroppedFile(url, CameraPreview::standardDropHandlers());
    return url;
}

void DashboardShareButton::fillContextMenu()
{
    context_->clear();
    Presentation& presentation = Presentation::shared();
    // Offered only when the presented item has a share name: "Display 1" gives "Set Display 1 as
    // Default Share". The handler keeps a copy of the name, since the item may be gone by the time
    // the entry is chosen.
    if (const auto presentable = presented())
        if (const auto name = presentable->shareName())
            context_->addAction(QStringLiteral("Set ") + *name + QStringLiteral(" as Default Share"), this,
                                [name = *name] { setDefaultShare(name); });
    // Independent of the entry above, so both appear when something is presented while a default
    // exists.
    if (presentation.defaultShare())
        context_->addAction(QStringLiteral("Clear Default Share"), this, [] { clearDefaultShare(); });
    context_->addSeparator();
    StoreTransformButton::addTo(*context_, presentation, AppState::shared());
    context_->addAction(QStringLiteral("Copy Deep Link"), this, [] { copyDeepLink(); });
}

void DashboardShareButton::setDefaultShare(const QString& name) { Presentation::shared().setDefaultShare(name); }

void DashboardShareButton::clearDefaultShare() { Presentation::shared().setDefaultShare(std::nullopt); }

void DashboardShareButton::copyDeepLink()
{
    QGuiApplication::clipboard()->setText(QString::fromLatin1(deepLink));
}

bool DashboardShareButton::handleDrop(const QList<QUrl>& urls)
{
    // An empty list is refused, and dropEvent() then leaves the drop unaccepted. Of several URLs
    // just the first is shared.
    if (urls.isEmpty()) return false;
    CameraPreview::handleDroppedFile(urls.first(), CameraPreview::standardDropHandlers());
    return true;
}

void DashboardShareButton::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Asked at every showing, not just the first. A change the capture state announces comes back
    // through the connection made in the constructor and repaints the pad.
    ScreenCaptureState::shared().refreshContent();
}

void DashboardShareButton::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag that is not accepted here gets no leave or drop event, so the flag must not be set
    // for it: nothing would clear it again.
    if (!event->mimeData()->hasUrls()) return;
    event->acceptProposedAction();
    droppingURL_ = true;
    refresh();
}

void DashboardShareButton::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    // The drag went away without a drop, so the outline returns to what isActive() says.
    droppingURL_ = false;
    refresh();
}

void DashboardShareButton::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the flag is cleared here as well. It goes before
    // the handling, so that a refresh() set off by the new share no longer draws the highlight.
    droppingURL_ = false;
    if (handleDrop(event->mimeData()->urls())) event->acceptProposedAction();
    refresh();
}

} // namespace vantle
