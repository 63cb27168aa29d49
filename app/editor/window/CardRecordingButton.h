// Records a video through the application's recorder and, on finishing, imports the
// recording into the document as the card's movie. The recording state lives in the
// application state: no recorder reads "Record video", a preparing one "Get Ready...",
// a running one "Finish & Save Here". A press starts a recording, or stops the running
// one and imports its movie (with no undo step of its own). When the import ends the
// recorder is let go whatever the outcome, so the button never sticks on a stopped
// recording; a failed import keeps the movie in the recordings folder and its error
// shows below the button. Main thread.
#pragma once

#include "app/shell/Binding.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace vantle {

class AppState;
class Card;
class MediaIngestion;
class Recorder;
class TarquelleDoc;

class CardRecordingButton : public QWidget {
    Q_OBJECT
public:
    enum class Look { idle, preparing, recording };

    CardRecordingButton(std::shared_ptr<Card> card, Binding<std::shared_ptr<MediaIngestion>> ingestion,
                        std::shared_ptr<TarquelleDoc> doc, QWidget* parent = nullptr);
    CardRecordingButton(std::shared_ptr<Card> card, Binding<std::shared_ptr<MediaIngestion>> ingestion,
                        std::shared_ptr<TarquelleDoc> doc, AppState& appState, QWidget* parent = nullptr);

    Look look() const;
    QPushButton* button() const { return button_; }
    // The last import's failure; empty while none failed.
    QLabel* errorLabel() const { return error_; }

    // Imports the movie of the stopped `recorder` into the card; clears the application's
    // recorder when the import ends.
    static void handleFinishedRecording(std::shared_ptr<Card> card, Binding<std::shared_ptr<MediaIngestion>> ingestion,
                                        std::shared_ptr<TarquelleDoc> doc, AppState& appState,
                                        std::shared_ptr<Recorder> recorder, QPointer<QLabel> error);

private:
    void press();
    void refresh();
    void followRecorder(const std::shared_ptr<Recorder>& recorder);

    std::shared_ptr<Card> card_;
    Binding<std::shared_ptr<MediaIngestion>> ingestion_;
    std::shared_ptr<TarquelleDoc> doc_;
    AppState& appState_;
    QPushButton* button_;
    QLabel* error_;
    QMetaObject::Connection recorderWatch_;
};

} // namespace vantle
