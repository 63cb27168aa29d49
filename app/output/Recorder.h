// One recording, on the application's side: names the movie and its card log, asks the
// recording service (over the session bus) to record the virtual camera with the virtual
// microphone, counts the elapsed time for the controls, writes the card log, and copies
// the finished movie to its place. Every request has a deadline, so a service that is
// missing, lost or silent leaves the recorder failed rather than waiting; each completion
// runs once, on the main thread. Main thread only.
#pragma once

#include "app/shell/Recorder.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QDeadlineTimer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QDBusMessage;
class QTimer;

namespace vantle {

class Card;

namespace output {

class RecorderMovieCopy;

class Recorder final : public ObservableObject, public vantle::Recorder {
    Q_OBJECT
public:
    // The virtual microphone the service records.
    static constexpr const char* audioDeviceUID = "VantleAudioDevice_UID";
    // Shown while a failed recorder has no time to show.
    static constexpr const char* noAnswerText = "The recording service did not answer.";

    // With no output path the movie goes to the recordings folder under a name made of
    // the latest presented document and the time, never over an existing file.
    explicit Recorder(std::optional<QString> outputPath = std::nullopt, QObject* parent = nullptr);
    ~Recorder() override;

    Published<bool> recording{this, false};
    // A start or stop request is on its way.
    Published<bool> recordingProgress{this, false};
    Published<bool> recordingAvailable{this, false};
    Published<double> timeRecorded{this, 0.0};
    Published<QString> formattedTime{this, QStringLiteral("Get Ready...")};
    Published<bool> preparing{this, false};
    // Why the recording failed (a service failure text, no answer in time); empty while
    // nothing failed.
    Published<QString> failure{this};

    const QString& outputPath() const { return outputPath_; }
    const QString& metadataOutputPath() const { return metadataOutputPath_; }

    void startRecording(std::function<void()> completion) override;
    void stopRecording() override { stopRecording({}); }
    // `completion` runs after the movie is at outputPath() (or at once when there is
    // nothing to stop, or when the service does not answer in time).
    void stopRecording(std::function<void()> completion);
    void finishRecording(std::function<void()> completion) override { stopRecording(std::move(completion)); }
    bool isRecording() const override { return recording.get(); }
    void appendCardLog(const Card& card) override;
    bool isPreparing() const override { return preparing.get(); }
    bool isStopping() const override { return bool(stopCompletion_); }
    ObservableObject* changes() override { return this; }

    // "$XDG_VIDEOS_DIR/Vantle Kestrune Recordings" (the environment, then the user's
    // user-dirs.dirs, else ~/Videos).
    static QString recordingsFolder();
    // "m:ss" for whole seconds.
    static QString formatTime(int seconds);

    // Deadlines for the service's answers; tests shorten them.
    static void setReplyTimeouts(int startMs, int stopMs);

    // Asks the web service for a summary of a script's text; `done` gets the summary,
    // or nothing on failure, on any thread. Until one is installed no summary is made.
    using ScriptSummarizer =
        std::function<void(const QString& fullText, std::function<void(std::optional<QString> summary)> done)>;
    static void setScriptSummarizer(ScriptSummarizer summarizer);

private:
    void startSummary();
    void openSession();
    // Asks the session to record; a camera that is installed but not there yet is asked
    // for again until `deadline`.
    void askToStart(QDeadlineTimer deadline);
    void startReplied(const QString& reply);
    void keepCardLogBeside(const QString& movie);
    void stopReplied(const QString& url, const QString& error);
    void copyEnded();
    // The stop's end: the movie is at `landed`, or still at `source` (empty: there is none).
    void stopEnded(const QString& source, const std::optional<QString>& landed, const QString& copyError);
    void fail(const QString& text);
    void tick();
    void appendEntry(const QString& entry);
    // Ends the session at the service, which keeps the movie it still holds.
    void closeSession();
    // Ends the session at the service, which throws the recording away.
    void discardSession();
    // Starts a session-bus call; `replied` runs with the reply message, or an error
    // message when the deadline passes first.
    void call(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments,
              int timeoutMs, std::function<void(const QDBusMessage&)> replied);

    QString outputPath_;
    QString metadataOutputPath_;
    bool uniqueCopy_ = true;
    bool stopped_ = false;   // a stop was asked for: a late start answer starts nothing   // a chosen name is unique; a given path is replaced
    QTimer* timer_ = nullptr;
    QString sessionPath_;
    std::function<void()> startCompletion_;
    std::function<void()> stopCompletion_;
    std::unique_ptr<RecorderMovieCopy> copy_;
};

} // namespace output
} // namespace vantle
