/*
 * Keeps the main-camera pad in step with the shared presentation and video sources. Title, symbol,
 * outline and opacity are worked out anew in refresh(), which runs after a click and whenever
 * either shared object announces a change. The opacity is the root of the look: isActive() is true
 * exactly when padOpacity() gives 1.0, and that decides the outline. Clicks go through
 * toggleCamera(), which picks one of two switches from what is being presented.
 */
#include "app/dashboard/DashboardCameraButton.h"

#include "app/dashboard/ControlPad.h"
#include "app/dashboard/CopyURLButton.h"
#include "app/dashboard/MainCameraMenuContent.h"
#include "app/model/Card.h"
#include "app/model/Slide.h"
#include "app/shell/Color.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "app/shell/Settings.h"
#include "app/shell/VideoSourcesState.h"

#include <QMenu>
#include <QVBoxLayout>

namespace vantle {

DashboardCameraButton::DashboardCameraButton(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DashboardCameraButton"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pad_ = new ControlPad(this);
    pad_->setObjectName(QStringLiteral("Main Camera"));
    pad_->setCaption(QStringLiteral("Main Camera"));
    layout->addWidget(pad_);

    menu_ = new QMenu(this);
    MainCameraMenuContent::follow(*menu_, VideoSourcesState::shared(), Settings::shared());
    pad_->setMenu(menu_);

    context_ = new QMenu(this);
    connect(context_, &QMenu::aboutToShow, this, [this] {
        context_->clear();
        // The link is read when the menu opens, so after a change of the main camera it belongs to
        // the new one.
        CopyURLButton::addTo(context_, VideoSourcesState::shared().mainCamera.get().deepLink(),
                             QStringLiteral("Copy Deep Link"), this, [this](bool on) { copied_ = on; });
    });
    pad_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pad_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { context_->popup(pad_->mapToGlobal(at)); });

    connect(pad_, &ControlPad::clicked, this, [this] {
        toggleCamera();
        // Repaints at once, without relying on a changed signal from whatever was switched.
        refresh();
    });
    // Entering and leaving alike: the list the drop-down shows is asked for again.
    connect(pad_, &ControlPad::hoverChanged, this, [] { VideoSourcesState::shared().updateSources(); });

    connect(&Presentation::shared(), &ObservableObject::changed, this, &DashboardCameraButton::refresh);
    connect(&VideoSourcesState::shared(), &ObservableObject::changed, this, &DashboardCameraButton::refresh);
    refresh();
}

QString DashboardCameraButton::padIcon()
{
    return Presentation::shared().layout() == SceneLayout::contentWithPictureInPicture
               ? QStringLiteral("person.circle.fill")
               : QStringLiteral("web.camera.fill");
}

double DashboardCameraButton::padOpacity()
{
    const Presentation& presentation = Presentation::shared();
    const bool running = VideoSourcesState::shared().mainCamera.get().isRunning();
    // A running camera does not light the pad while the layout has a place for the picture in
    // picture but its type is none: the result is 0.4, and isActive() is false.
    if (presentation.layout() == SceneLayout::contentWithPictureInPicture &&
        presentation.showsPictureInPicture() == PictureInPictureType::none)
        return 0.4;
    // isActive() compares with exactly 1.0, so another value for the lit case would also turn the
    // pink outline off.
    return running ? 1.0 : 0.4;
}

void DashboardCameraButton::toggleCamera()
{
    Presentation& presentation = Presentation::shared();
    // The presenting host is asked first and each case returns, so one click switches either the
    // picture in picture or the camera, not both.
    if (presentation.currentPresentingHost()) {
        presentation.togglePictureInPicture();
        return;
    }
    if (const auto card = presentation.currentCard()) {
        const auto slide = card->slide.get();
        // A card may have no slide; it then falls through to the camera switch.
        if (slide && slide->backgroundImageFilename.get()) {
            presentation.togglePictureInPicture();
            return;
        }
    }
    VideoSourcesState::shared().toggleMainCamera();
}

void DashboardCameraButton::refresh()
{
    const bool active = isActive();
    pad_->setTitle(VideoSourcesState::shared().mainCamera.get().displayName());
    pad_->setSymbol(padIcon());
    pad_->setPadStyle({50, active ? Color::brandPink() : ControlPadStyle::inactiveOutline()});
    pad_->setPadOpacity(padOpacity());
}

} // namespace vantle
