/*
 * Shows one recorder for the widget's whole life, turning its state into a text and a set of
 * buttons. The recorder's signals go to refresh(); those of ExtensionState go through
 * cameraStateChanged(), which may start a new recording instead. Cancelling and restarting both
 * work by changing the recorder in AppState, which makes the owner swap this widget for another or
 * remove it, so a handler that does either must do nothing afterwards.
 */
#include "app/output/views/RecordingInProgressControls.h"

#include "app/output/Recorder.h"
#include "app/shell/AppState.h"
#include "app/shell/ExtensionState.h"
#include "app/shell/FileReveal.h"
#include "recording-service/ReelkeepProtocol.h"

#include <QDBusConnection>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace vantle::output {

RecordingInProgressControls::RecordingInProgressControls(std::shared_ptr<Recorder> recorder, QWidget* parent,
                                                         LabelStyle style)
    : QWidget(parent), recorder_(std::move(recorder)), style_(style), time_(new QLabel(this)),
      finish_(new QPushButton(this)), reveal_(new QPushButton(this)), dismiss_(new QPushButton(this)),
      installCamera_(new QPushButton(tr("Install Virtual Camera"), this))
{
    label(finish_, tr("Finish"), QIcon::fromTheme(QStringLiteral("media-playback-stop")), style_);
    label(reveal_, tr("Show File"), QIcon::fromTheme(QStringLiteral("document-open-folder")), style_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(time_);
    layout->addWidget(finish_);
    layout->addWidget(reveal_);
    layout->addWidget(installCamera_);
    layout->addWidget(dismiss_);
    time_->setWordWrap(false);
    finish_->setFlat(true);
    reveal_->setFlat(true);
    dismiss_->setFlat(true);
    finish_->setStyleSheet(QStringLiteral("color: red;"));

    connect(finish_, &QPushButton::clicked, this, [this] { recorder_->stopRecording(std::function<void()>{}); });
    connect(reveal_, &QPushButton::clicked, this, [this] { revealFile(recorder_->outputPath()); });
    connect(dismiss_, &QPushButton::clicked, this, &RecordingInProgressControls::dismissOrCancel);
    connect(installCamera_, &QPushButton::clicked, this, &RecordingInProgressControls::installCamera);
    connect(recorder_.get(), &ObservableObject::changed, this, &RecordingInProgressControls::refresh);
    connect(&ExtensionState::shared(), &ObservableObject::changed, this, &RecordingInProgressControls::cameraStateChanged);
    refresh();
}

// installing_ is set before install(), so that a changed signal sent during that call is already
// taken as news of this request.
void RecordingInProgressControls::installCamera()
{
    installing_ = true;
    ExtensionState::shared().install();
    refresh();
}

// ExtensionState is shared, so an install counts here only if this widget asked for it. An error
// clears the flag and falls through to refresh(), which can then show the message and offer the
// install again. Progress that is neither an error nor an installed camera leaves the flag set,
// and the widget goes on waiting.
void RecordingInProgressControls::cameraStateChanged()
{
    if (installing_) {
        const ExtensionState& camera = ExtensionState::shared();
        if (camera.progress.get() == ExtensionState::Progress::error) {
            installing_ = false;
        } else if (camera.status.get() == ExtensionState::Status::installed) {
            // What the user asked for was a recording: it starts now, in place of the failed
            // one. Nothing may follow, since the new recorder replaces this widget.
            installing_ = false;
            AppState::shared().makeRecorder();
            return;
        }
    }
    refresh();
}

void RecordingInProgressControls::refresh()
{
    // A failed recording shows why instead of a time that no longer counts.
    QString shown = recorder_->failure.get().isEmpty() ? recorder_->formattedTime.get() : recorder_->failure.get();
    const ExtensionState& camera = ExtensionState::shared();
    const bool noCamera = recorder_->failure.get() == QLatin1String(ReelkeepProtocol::noCamera);
    // For a missing camera, a running install replaces the failure text. Otherwise the camera's
    // own error, if it has one, is appended: failure "F" with error "E" reads "F E".
    if (noCamera && installing_) shown = tr("Installing the virtual camera...");
    else if (noCamera && camera.errorMessage.get()) shown += QLatin1Char(' ') + *camera.errorMessage.get();
    time_->setText(shown);
    installCamera_->setVisible(noCamera && !installing_ && camera.status.get() != ExtensionState::Status::installed);
    finish_->setVisible(recorder_->recording.get());
    reveal_->setVisible(recorder_->recordingAvailable.get());
    const bool available = recorder_->recordingAvailable.get();
    // The caption depends on whether a movie is available, while dismissOrCancel() goes by whether
    // the recorder is still recording. A failed recording without a movie thus reads Cancel but is
    // dismissed without a question.
    label(dismiss_, available ? tr("OK") : tr("Cancel"),
          QIcon::fromTheme(available ? QStringLiteral("dialog-ok") : QStringLiteral("dialog-cancel")), style_);
}

void RecordingInProgressControls::label(QAbstractButton* button, const QString& title, const QIcon& icon, LabelStyle style)
{
    button->setIcon(icon);
    button->setText(style == LabelStyle::iconOnly && !icon.isNull() ? QString() : title);
    button->setToolTip(title);
    button->setAccessibleName(title);
}

// A recorder that is not recording is let go at once. Otherwise the question is opened without
// blocking, so the recorder's signals keep arriving meanwhile, and confirmation_ keeps a second
// click from opening a second box. The time in the question is that of the click and does not
// advance.
void RecordingInProgressControls::dismissOrCancel()
{
    if (!recorder_->recording.get()) {
        discard();
        return;
    }
    if (confirmation_) return;
    confirmation_ = new QMessageBox(QMessageBox::Question, tr("Cancel recording after %1?").arg(recorder_->formattedTime.get()),
                                    tr("Cancel recording after %1?").arg(recorder_->formattedTime.get()), QMessageBox::NoButton,
                                    this);
    auto* remove = confirmation_->addButton(tr("Delete Recording"), QMessageBox::DestructiveRole);
    confirmation_->addButton(tr("Continue Recording"), QMessageBox::RejectRole);
    confirmation_->setAttribute(Qt::WA_DeleteOnClose);
    connect(confirmation_, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* button) {
        // Cleared before discard(), because that call can lead to this widget being replaced.
        confirmation_ = nullptr;
        if (button == remove) discard();
    });
    connect(confirmation_, &QObject::destroyed, this, [this] { confirmation_ = nullptr; });
    confirmation_->open();
}

// Lets go of the recorder only if it is the one this widget shows. If AppState already holds
// another, that one stays and the call does nothing.
void RecordingInProgressControls::discard()
{
    // Releasing the recorder ends its recording without keeping the movie. This widget
    // is usually rebuilt by its owner in response, so nothing may follow.
    if (AppState::shared().recorder.get().get() == static_cast<vantle::Recorder*>(recorder_.get()))
        AppState::shared().recorder = nullptr;
}

void RecordingInProgressControls::revealFile(const QString& path) { revealFile(path, QDBusConnection::sessionBus()); }

void RecordingInProgressControls::revealFile(const QString& path, const QDBusConnection& bus)
{
    FileReveal::reveal(QUrl::fromLocalFile(path), bus);
}

} // namespace vantle::output
