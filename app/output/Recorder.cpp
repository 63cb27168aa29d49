#include "app/output/Recorder.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/RecorderMovieCopy.h"
#include "app/output/RecordingServiceStarter.h"
#include "app/shell/ExtensionState.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/core/RecordingsFolder.h"
#include "platform/dispatch/MainQueue.h"
#include "recording-service/ReelkeepProtocol.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

namespace vantle::output {

namespace {

int startTimeoutMs = 10000;
int stopTimeoutMs = 30000;

Recorder::ScriptSummarizer& summarizer()
{
    static Recorder::ScriptSummarizer instance;
    return instance;
}

QString withTextExtension(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
}

} // namespace

Recorder::Recorder(std::optional<QString> outputPath, QObject* parent) : ObservableObject(parent)
{
    MainQueue::precondition("Recorder");
    if (outputPath) {
        outputPath_ = *outputPath;
        uniqueCopy_ = false;
    } else {
        const QString folder = recordingsFolder();
        // The copy tries again and reports it; the card log only logs.
        if (!QDir().mkpath(folder)) logLine(QStringLiteral("Cannot make the recordings folder ") + folder);
        QString base = QStringLiteral("Vantle Recording");
        if (const auto document = Presentation::shared().latestDoc.get())
            if (document->lastKnownURL && document->lastKnownURL->isLocalFile())
                base = QFileInfo(document->lastKnownURL->toLocalFile()).completeBaseName();
        const QString name = base + QStringLiteral(" - ") +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QStringLiteral(".mov");
        outputPath_ = RecordingsFolder::freePath(QDir(folder).filePath(name));
    }
    metadataOutputPath_ = withTextExtension(outputPath_);
    logLine(QStringLiteral("Created recorder with output ") + outputPath_);
}

Recorder::~Recorder()
{
    if (timer_) timer_->stop();
    if (RecorderMovieCopy::quitting()) {
        // The program quits: its copy was ended, and the movie is in its place or still
        // with the service, which hands it to the user once the program leaves the bus.
        copy_.reset();
        return;
    }
    // Released before its movie was handed over (the user cancelled the recording, in
    // whatever state it was): the copy stops, a copy that landed as it was thrown away
    // goes, and the service throws its movie away too.
    if (copy_) {
        const auto landed = copy_->stop().path;
        if (landed && !QFile::remove(*landed)) logLine(QStringLiteral("Cannot remove the discarded recording ") + *landed);
        copy_.reset();
    }
    discardSession();
}

QString Recorder::recordingsFolder() { return RecordingsFolder::path(); }

QString Recorder::formatTime(int seconds)
{
    return QString::asprintf("%i:%02d", seconds / 60, seconds % 60);
}

void Recorder::setReplyTimeouts(int startMs, int stopMs)
{
    startTimeoutMs = startMs;
    stopTimeoutMs = stopMs;
}

void Recorder::setScriptSummarizer(ScriptSummarizer instance) { summarizer() = std::move(instance); }

void Recorder::call(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments,
                    int timeoutMs, std::function<void(const QDBusMessage&)> replied)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromLatin1(ReelkeepProtocol::serviceName), path, interface, method);
    message.setArguments(arguments);
    // The bus ends the call with an error when the deadline passes, so a reply that
    // never comes still ends the wait.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, replied = std::move(replied)] {
        watcher->deleteLater();
        replied(watcher->reply());
    });
}

void Recorder::startRecording(std::function<void()> completion)
{
    MainQueue::precondition("Recorder");
    if (startCompletion_ || !sessionPath_.isEmpty() || recording.get()) {
        // One recording per recorder: a second start only reports back.
        if (completion) MainQueue::async(std::move(completion));
        return;
    }
    startCompletion_ = completion ? std::move(completion) : [] {};
    preparing = true;
    recordingProgress = true;
    if (Settings::shared().allowChatGPTSummaries.get()) startSummary();

    RecordingServiceStarter::ensure(this, startTimeoutMs, [this](const QString& error) {
        if (!error.isEmpty()) {
            logLine(error);
            fail(error);
            return;
        }
        if (stopped_) {
            if (auto done = std::exchange(startCompletion_, {})) done();
            return;
        }
        openSession();
    });
}

void Recorder::openSession()
{
    call(QString::fromLatin1(ReelkeepProtocol::objectPath), QString::fromLatin1(ReelkeepProtocol::interfaceName),
         QStringLiteral("OpenSession"), {}, startTimeoutMs, [this](const QDBusMessage& reply) {
             if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                 logLine(QStringLiteral("Cannot reach the recording service: ") + logExcerpt(reply.errorMessage()));
                 fail(reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
                          ? QString::fromLatin1(noAnswerText)
                          : reply.errorMessage());
                 return;
             }
             sessionPath_ = qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
             if (stopped_) {
                 closeSession();
                 if (auto done = std::exchange(startCompletion_, {})) done();
                 return;
             }
             logLine(QStringLiteral("We got a connection to the remote service ") + sessionPath_);
             askToStart(QDeadlineTimer(startTimeoutMs));
         });
}

void Recorder::askToStart(QDeadlineTimer deadline)
{
    call(sessionPath_, QString::fromLatin1(ReelkeepProtocol::sessionInterfaceName), QStringLiteral("StartRecording"),
         {QString::fromLatin1(audioDeviceUID)}, startTimeoutMs, [this, deadline](const QDBusMessage& answer) {
             if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
                 logLine(QStringLiteral("Recording did not start: ") + logExcerpt(answer.errorMessage()));
                 fail(answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
                          ? QString::fromLatin1(noAnswerText)
                          : answer.errorMessage());
                 closeSession();
                 return;
             }
             const QString reply = answer.arguments().first().toString();
             // A camera helper that was just installed publishes its camera moments after it
             // starts: while it is installed, look again until the start's deadline.
             if (reply == QLatin1String(ReelkeepProtocol::noCamera) && !stopped_ && !deadline.hasExpired() &&
                 ExtensionState::shared().status.get() == ExtensionState::Status::installed) {
                 QPointer<Recorder> self(this);
                 MainQueue::asyncAfter(250, [self, deadline] {
                     if (self && !self->sessionPath_.isEmpty()) self->askToStart(deadline);
                 });
                 return;
             }
             startReplied(reply);
         });
}

void Recorder::startReplied(const QString& reply)
{
    logLine(QStringLiteral("Result of proxy.startRecording(audioDeviceUUID: ") + QLatin1String(audioDeviceUID) +
            QStringLiteral(") string was: ") + reply);
    if (reply != QLatin1String(ReelkeepProtocol::recordingReply)) {
        // A failure text: the recording is not running, whatever else the reply says.
        fail(reply);
        closeSession();
        return;
    }
    if (stopped_) {
        // Stopped while the start was on its way: the stop's answer ends it.
        preparing = false;
        if (auto done = std::exchange(startCompletion_, {})) done();
        return;
    }
    recording = true;
    if (!timer_) {
        timer_ = new QTimer(this);
        timer_->setTimerType(Qt::PreciseTimer);
        connect(timer_, &QTimer::timeout, this, &Recorder::tick);
    }
    timer_->start(1000);
    formattedTime = QStringLiteral("0:00");
    recordingProgress = false;
    preparing = false;
    if (auto done = std::exchange(startCompletion_, {})) done();
}

void Recorder::fail(const QString& text)
{
    recording = false;
    preparing = false;
    recordingProgress = false;
    if (timer_) timer_->stop();
    failure = text.isEmpty() ? QString::fromLatin1(noAnswerText) : text;
    if (auto done = std::exchange(startCompletion_, {})) done();
    if (auto done = std::exchange(stopCompletion_, {})) done();
}

void Recorder::tick()
{
    timeRecorded = timeRecorded.get() + 1;
    formattedTime = formatTime(int(timeRecorded.get()));
}

void Recorder::stopRecording(std::function<void()> completion)
{
    MainQueue::precondition("Recorder");
    if (!completion) completion = [] {};
    if (stopCompletion_) {
        // Already stopping: the first request's answer serves this one too.
        stopCompletion_ = [first = std::move(stopCompletion_), second = std::move(completion)] {
            first();
            second();
        };
        return;
    }
    stopped_ = true;
    recordingProgress = true;
    recording = false;
    if (timer_) timer_->stop();
    if (sessionPath_.isEmpty() || recordingAvailable.get()) {
        completion();
        return;
    }
    stopCompletion_ = std::move(completion);
    call(sessionPath_, QString::fromLatin1(ReelkeepProtocol::sessionInterfaceName), QStringLiteral("StopRecording"), {},
         stopTimeoutMs, [this](const QDBusMessage& answer) {
             if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() < 2) {
                 logLine(QStringLiteral("Recording did not stop: ") + logExcerpt(answer.errorMessage()));
                 fail(answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
                          ? QString::fromLatin1(noAnswerText)
                          : answer.errorMessage());
                 // Whatever the service finishes is kept there and brought to the user by it.
                 closeSession();
                 return;
             }
             stopReplied(answer.arguments().at(0).toString(), answer.arguments().at(1).toString());
         });
}

void Recorder::stopReplied(const QString& url, const QString& error)
{
    const QString source = url.isEmpty() ? QString() : QUrl(url).toLocalFile();
    logLine(QStringLiteral("Saved to ") + source + QLatin1Char(' ') + error);
    if (source.isEmpty() || source == outputPath_) {
        if (!error.isEmpty()) failure = error;
        stopEnded(source, source.isEmpty() ? std::nullopt : std::optional<QString>(source), {});
        return;
    }
    // Movies are large: copy off the main thread and come back with where it landed.
    QPointer<Recorder> self(this);
    copy_ = std::make_unique<RecorderMovieCopy>(source, outputPath_, !uniqueCopy_, metadataOutputPath_, [self] {
        MainQueue::async([self] {
            if (self) self->copyEnded();
        });
    });
}

void Recorder::copyEnded()
{
    if (!copy_ || RecorderMovieCopy::quitting()) return;
    const auto copied = copy_->wait();
    const QString source = copy_->source();
    // The recorder owns the service's working copy once it has a verified copy of its
    // own; a failed copy leaves it for the service to bring back.
    if (copied.path) copy_->releaseSource();
    copy_.reset();
    if (!copied.path) logLine(QStringLiteral("Copying ") + source + QStringLiteral(" failed: ") + copied.error);
    stopEnded(source, copied.path, copied.error);
}

void Recorder::stopEnded(const QString& source, const std::optional<QString>& landed, const QString& copyError)
{
    if (landed) {
        if (*landed != outputPath_) keepCardLogBeside(*landed);
        outputPath_ = *landed;
    } else if (failure.get().isEmpty()) {
        QString text = QStringLiteral("The movie could not be copied to ") + outputPath_;
        // Where the movie still is, so the user can fetch it before the service does.
        if (!source.isEmpty()) text += QStringLiteral(" (") + copyError + QStringLiteral("); it is kept at ") + source;
        failure = text;
    }
    recordingProgress = false;
    recordingAvailable = true;
    // The movie is either in its place or still where the service wrote it (which the
    // service brings into the recordings folder when it next starts): ending the session
    // loses neither.
    closeSession();
    if (auto done = std::exchange(stopCompletion_, {})) done();
}

void Recorder::keepCardLogBeside(const QString& movie)
{
    // The movie took another name than the one it was promised: its card log follows, so
    // the two keep one name.
    const QString log = withTextExtension(movie);
    if (QFileInfo::exists(metadataOutputPath_) && !QFile::rename(metadataOutputPath_, log)) {
        logLine(QStringLiteral("Cannot rename the card log ") + metadataOutputPath_ + QStringLiteral(" to ") + log);
        return;
    }
    metadataOutputPath_ = log;
}

namespace {

void endSession(const QString& path, const QString& method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(ReelkeepProtocol::serviceName), path,
                                                          QString::fromLatin1(ReelkeepProtocol::sessionInterfaceName), method);
    message.setAutoStartService(false);
    QDBusConnection::sessionBus().send(message);
}

} // namespace

void Recorder::closeSession()
{
    if (sessionPath_.isEmpty()) return;
    endSession(std::exchange(sessionPath_, {}), QStringLiteral("Close"));
}

void Recorder::discardSession()
{
    if (sessionPath_.isEmpty()) return;
    endSession(std::exchange(sessionPath_, {}), QStringLiteral("Discard"));
}

void Recorder::appendCardLog(const Card& card)
{
    const auto slide = card.slide.get();
    if (!slide || !slide->title.get()) return;
    appendEntry(formattedTime.get() + QLatin1Char(' ') + *slide->title.get());
}

void Recorder::startSummary()
{
    const auto document = Presentation::shared().latestDoc.get();
    if (!document || !document->script() || !summarizer()) return;
    QPointer<Recorder> self(this);
    summarizer()(document->script()->fullText(), [self](std::optional<QString> summary) {
        if (!summary) return;
        // Card entries are appended on the main thread; so is this one, so they never mix.
        MainQueue::async([self, text = summary->trimmed() + QStringLiteral("\n\n")] {
            if (self) self->appendEntry(text);
        });
    });
}

void Recorder::appendEntry(const QString& entry)
{
    MainQueue::precondition("Recorder card log");
    const QByteArray bytes = (entry + QLatin1Char('\n')).toUtf8();
    if (!QFileInfo::exists(metadataOutputPath_)) {
        QSaveFile file(metadataOutputPath_);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            logLine(QStringLiteral("Error creating file: ") + file.errorString());
        return;
    }
    QFile file(metadataOutputPath_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
        logLine(QStringLiteral("Error appending to file: ") + file.errorString());
}

} // namespace vantle::output
