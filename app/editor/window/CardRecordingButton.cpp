/*
 * Drives the application's single recorder from a card and passes the finished movie on to an
 * import. The look is worked out from the application state each time, so buttons on several cards
 * agree without knowing each other. A press with no recorder makes one; a press with one stops it,
 * and its completion runs handleFinishedRecording, which starts the import and lets the recorder
 * go at its end. That last part is static and carries all it needs, since the button may be gone
 * by then.
 */
#include "app/editor/window/CardRecordingButton.h"

#include "app/editor/inspector/MediaIngestion.h"
#include "app/model/Card.h"
#include "app/output/Recorder.h"
#include "app/shell/AppState.h"
#include "app/shell/SystemSymbol.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>

namespace vantle {

CardRecordingButton::CardRecordingButton(std::shared_ptr<Card> card, Binding<std::shared_ptr<MediaIngestion>> ingestion,
                                         std::shared_ptr<TarquelleDoc> doc, QWidget* parent)
    : CardRecordingButton(std::move(card), std::move(ingestion), std::move(doc), AppState::shared(), parent)
{
}

CardRecordingButton::CardRecordingButton(std::shared_ptr<Card> card, Binding<std::shared_ptr<MediaIngestion>> ingestion,
                                         std::shared_ptr<TarquelleDoc> doc, AppState& appState, QWidget* parent)
    : QWidget(parent), card_(std::move(card)), ingestion_(std::move(ingestion)), doc_(std::move(doc)),
      appState_(appState), button_(new QPushButton(this)), error_(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, style()->pixelMetric(QStyle::PM_LayoutBottomMargin));
    column->addWidget(button_);
    error_->setWordWrap(true);
    error_->setTextFormat(Qt::PlainText);
    error_->hide();
    column->addWidget(error_);
    connect(button_, &QPushButton::clicked, this, &CardRecordingButton::press);
    connect(card_.get(), &ObservableObject::changed, this, &CardRecordingButton::refresh);
    connect(&appState_, &ObservableObject::changed, this, [this] {
        // The watch moves to the new recorder first, then the label is drawn from it.
        followRecorder(appState_.recorder.get());
        refresh();
    });
    followRecorder(appState_.recorder.get());
    refresh();
}

CardRecordingButton::Look CardRecordingButton::look() const
{
    const auto& recorder = appState_.recorder.get();
    if (!recorder) return Look::idle;
    // Only output::Recorder has a preparing state; any other kind of recorder reads as recording
    // from the start.
    const auto* running = dynamic_cast<const output::Recorder*>(recorder.get());
    return running && running->preparing.get() ? Look::preparing : Look::recording;
}

void CardRecordingButton::followRecorder(const std::shared_ptr<Recorder>& recorder)
{
    // The label also follows the recorder's own "preparing", so "Get Ready..." turns into
    // "Finish & Save Here" as soon as the recording runs.
    disconnect(recorderWatch_);
    // With no recorder, or one of another kind, the old watch is dropped and none takes its place.
    if (auto* running = dynamic_cast<output::Recorder*>(recorder.get()))
        recorderWatch_ = connect(running, &ObservableObject::changed, this, &CardRecordingButton::refresh);
}

void CardRecordingButton::refresh()
{
    switch (look()) {
    case Look::idle:
        button_->setText(tr("Record video"));
        button_->setIcon(SystemSymbol::icon(QStringLiteral("circle.fill")));
        break;
    case Look::preparing:
        button_->setText(tr("Get Ready..."));
        // An empty icon clears the circle left over from the idle look.
        button_->setIcon(QIcon());
        break;
    case Look::recording:
        button_->setText(tr("Finish & Save Here"));
        button_->setIcon(SystemSymbol::icon(QStringLiteral("square.fill")));
        break;
    }
}

void CardRecordingButton::press()
{
    // A copy of the shared pointer keeps the recorder alive through this call, even when the
    // application state lets go of it below.
    const std::shared_ptr<Recorder> recorder = appState_.recorder.get();
    if (!recorder) {
        // A new recording clears the failure of the last import.
        error_->clear();
        error_->hide();
        appState_.makeRecorder();
        return;
    }
    auto* running = dynamic_cast<output::Recorder*>(recorder.get());
    if (!running) {
        // A recorder with no movie to hand over: stop it and let it go.
        recorder->stopRecording();
        appState_.recorder = nullptr;
        return;
    }
    // Everything is captured by value except the application state, which must outlive the
    // recording. The captured recorder stays alive until its movie has been handed over, and the
    // label is held by a guarded pointer that turns null when the button is destroyed.
    running->stopRecording([card = card_, ingestion = ingestion_, doc = doc_, &appState = appState_, recorder,
                            error = QPointer<QLabel>(error_)] {
        handleFinishedRecording(card, ingestion, doc, appState, recorder, error);
    });
}

void CardRecordingButton::handleFinishedRecording(std::shared_ptr<Card> card,
                                                  Binding<std::shared_ptr<MediaIngestion>> ingestion,
                                                  std::shared_ptr<TarquelleDoc> doc, AppState& appState,
                                                  std::shared_ptr<Recorder> recorder, QPointer<QLabel> error)
{
    const auto* running = dynamic_cast<const output::Recorder*>(recorder.get());
    if (!running) return;
    auto import = std::make_shared<MediaIngestion>(QUrl::fromLocalFile(running->outputPath()), false);
    // The binding receives the import before it starts, so whoever reads the binding can follow it
    // from the beginning.
    ingestion.set(import);
    // Shared with the sink below, so that the end is handled once even if it is reported again.
    auto done = std::make_shared<bool>(false);
    const QString path = running->outputPath();
    import->finished.sink(import.get(), [&appState, recorder, error, path, import = std::weak_ptr<MediaIngestion>(import),
                                         done](bool finished) {
        // Reports of "not finished" pass without effect. The exchange sets the flag and returns
        // its old value: false the first time, true from then on.
        if (!finished || std::exchange(*done, true)) return;
        // Cleared only if it is still this recorder, so a recording begun in the meantime is left
        // alone.
        if (appState.recorder.get() == recorder) appState.recorder = nullptr;
        // Held weakly, since the import's own sink must not keep it alive. If it is already gone,
        // no failure is shown.
        const auto ended = import.lock();
        const auto failure = ended ? ended->error.get() : std::nullopt;
        if (error) {
            // The message names the file, so the user can still find a recording that could not be
            // imported. Success empties and hides the label.
            error->setText(failure ? CardRecordingButton::tr("The recording stays in %1: %2").arg(path, *failure)
                                  : QString());
            error->setVisible(failure.has_value());
        }
    });
    import->ingest(doc, card, nullptr, std::numeric_limits<double>::infinity());
}

} // namespace vantle
