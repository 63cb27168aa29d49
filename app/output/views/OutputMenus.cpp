#include "app/output/views/OutputMenus.h"

#include "app/output/CameraExtensionInstaller.h"
#include "app/output/views/ProgramFeedMenu.h"
#include "app/shell/views/StudioOutputMenu.h"

#include <QPointer>

namespace vantle {

OutputMenus::OutputMenus(CameraExtensionInstaller& installer, ProgramFeedState& programFeedState,
                         ScreenCaptureState& screenCaptureState, CurrentFrameExport frameExport, QObject* parent)
    : QObject(parent),
      installer_(installer),
      programFeedMenu_(new ProgramFeedMenu(programFeedState, screenCaptureState, this)),
      frameExport_(std::move(frameExport))
{
}

OutputMenus::~OutputMenus()
{
    StudioOutputMenu::setProviders({});
}

void OutputMenus::setVirtualMic(std::function<void()> install, std::function<void()> uninstall)
{
    installVirtualMic_ = std::move(install);
    uninstallVirtualMic_ = std::move(uninstall);
}

void OutputMenus::install()
{
    // The providers reach this object only while it lives.
    QPointer<OutputMenus> self(this);
    const auto call = [self](auto fn) {
        return [self, fn] {
            if (self) fn(*self);
        };
    };
    StudioOutputMenu::Providers providers;
    providers.installCameraExtension = call([](OutputMenus& m) { m.installer_.install(); });
    providers.uninstallCameraExtension = call([](OutputMenus& m) { m.installer_.uninstall(); });
    providers.installVirtualMic = call([](OutputMenus& m) {
        if (m.installVirtualMic_) m.installVirtualMic_();
    });
    providers.uninstallVirtualMic = call([](OutputMenus& m) {
        if (m.uninstallVirtualMic_) m.uninstallVirtualMic_();
    });
    providers.fillHeadphoneOutput = [self](QMenu* menu) {
        if (self && self->fillHeadphoneOutput_) self->fillHeadphoneOutput_(menu);
    };
    providers.fillProgramFeed = [self](QMenu* menu) {
        if (self) self->programFeedMenu_->fill(menu);
    };
    providers.copyCurrentFrame = call([](OutputMenus& m) { m.frameExport_.copyCurrentFrame(); });
    providers.saveCurrentFrame = call([](OutputMenus& m) { m.frameExport_.saveCurrentFrame(); });
    StudioOutputMenu::setProviders(std::move(providers));
}

} // namespace vantle
