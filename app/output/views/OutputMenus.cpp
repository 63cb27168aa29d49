/*
 * Hands the "Output" menu its actions and reports camera extension requests that go wrong.
 * submit() notes the request in watched_ before it calls the installer; the status and error sinks
 * then read that note to decide whether a message concerns the user and how to word it. Errors
 * that arrive with no noted request are not shown.
 */
#include "app/output/views/OutputMenus.h"

#include "app/output/CameraExtensionInstaller.h"
#include "app/output/views/ProgramFeedMenu.h"
#include "app/shell/views/StudioOutputMenu.h"

#include <QMessageBox>

namespace vantle {

OutputMenus::OutputMenus(CameraExtensionInstaller& installer, ProgramFeedState& programFeedState,
                         ScreenCaptureState& screenCaptureState, CurrentFrameExport frameExport, QObject* parent)
    : QObject(parent),
      installer_(installer),
      programFeedMenu_(new ProgramFeedMenu(programFeedState, screenCaptureState, this)),
      frameExport_(std::move(frameExport))
{
    // A failure may come at once (no helper), later (systemctl), or after the request
    // finished (a helper that ends).
    installer_.status.sink(this, [this](const CameraExtensionInstaller::Status&) {
        // A status change counts as the end of the noted request. An uninstall is then forgotten,
        // while an install stays noted as finished, so a later error is reported as the extension
        // having stopped.
        if (watched_ && watched_->request == Request::uninstall) watched_.reset();
        if (watched_) watched_->finished = true;
    });
    installer_.errorMessage.sink(this, [this](const std::optional<QString>& message) {
        if (message && watched_) showFailure(*message);
    });
}

OutputMenus::~OutputMenus()
{
    // The menu gets empty providers before this object goes. The box has no parent, so it is
    // deleted by hand; it may already be null.
    StudioOutputMenu::setProviders({});
    delete failureBox_.data();
}

void OutputMenus::submit(Request request)
{
    // Noted before the call, because the installer may report a failure while install() is still
    // running. A new request replaces the old note and starts unfinished.
    watched_ = Watch{request};
    if (request == Request::install)
        installer_.install();
    else
        installer_.uninstall();
}

void OutputMenus::showFailure(const QString& message)
{
    // finished is tested first: an install that fails before a status change "could not be
    // installed", one that fails after it "stopped working".
    const QString what = watched_->finished                   ? tr("The camera extension stopped working.")
                         : watched_->request == Request::install ? tr("The camera extension could not be installed.")
                                                                 : tr("The camera extension could not be uninstalled.");
    // Forgetting the request means it raises one warning at most.
    watched_.reset();
    // One box at a time, never modal: the presentation goes on behind it.
    if (!failureBox_) {
        // Closing the box deletes it and turns the pointer null, so the next failure makes a new
        // one; a box still open is reused with the new text.
        failureBox_ = new QMessageBox;
        failureBox_->setObjectName(QStringLiteral("cameraExtensionFailure"));
        failureBox_->setAttribute(Qt::WA_DeleteOnClose);
        failureBox_->setIcon(QMessageBox::Warning);
        failureBox_->setWindowTitle(tr("Virtual Camera"));
        failureBox_->setStandardButtons(QMessageBox::Ok);
        failureBox_->setWindowModality(Qt::NonModal);
        failureBox_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    failureBox_->setText(what);
    failureBox_->setInformativeText(message);
    failureBox_->show();
    failureBox_->raise();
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
    // Wraps an action so that it does nothing once this object is gone. The two fill providers
    // take a menu argument and make the same check themselves.
    const auto call = [self](auto fn) {
        return [self, fn] {
            if (self) fn(*self);
        };
    };
    StudioOutputMenu::Providers providers;
    providers.installCameraExtension = call([](OutputMenus& m) { m.submit(Request::install); });
    providers.uninstallCameraExtension = call([](OutputMenus& m) { m.submit(Request::uninstall); });
    providers.installVirtualMic = call([](OutputMenus& m) {
        // Looked up when the item is chosen, so setVirtualMic() may be called after install().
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
