/*
 * Holds the process-wide presentation state and the steps that change it. A new shared transform
 * is stored at once and copied to the current card by a later main-queue task. Recorders come from
 * a replaceable factory; makeRecorder() brings the result to the main queue, settles what happens
 * to the previous recorder, then publishes and starts the new one.
 */
#include "app/shell/AppState.h"

#include "app/model/Card.h"
#include "app/shell/DelayCalculator.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "app/shell/Recorder.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

namespace vantle {

namespace {

// Until the recording service client is there, recordings only log what they were asked.
class LoggingRecorder final : public Recorder {
public:
    void startRecording(std::function<void()> completion) override
    {
        logLine(QStringLiteral("Recorder (not running): start recording"));
        // Completes at once, so a caller waiting for the start is not left hanging.
        if (completion) completion();
    }
    void stopRecording() override { logLine(QStringLiteral("Recorder (not running): stop recording")); }
    void appendCardLog(const Card& card) override
    {
        logLine(QStringLiteral("Recorder (not running): card log ") + card.id().toString(QUuid::WithoutBraces).toUpper());
    }
};

void makeLoggingRecorder(std::function<void(std::shared_ptr<Recorder>)> made) { made(std::make_shared<LoggingRecorder>()); }

AppState::RecorderFactory& recorderFactory()
{
    static AppState::RecorderFactory factory = makeLoggingRecorder;
    return factory;
}

} // namespace

AppState& AppState::shared()
{
    MainQueue::precondition("AppState");
    // Never deleted, so no destructor of it runs during process exit.
    static auto* instance = new AppState;
    return *instance;
}

void AppState::setSharedContentTransform(const AffineTransform& transform)
{
    sharedContentTransform_ = transform;
    applySharedContentTransformToCurrentCard();
}

void AppState::sinkSharedContentTransform(QObject* context, Published<AffineTransform>::Sink fn)
{
    sharedContentTransform_.sink(context, std::move(fn));
}

void AppState::applySharedContentTransformToCurrentCard()
{
    // Card and transform are both read when the task runs. After two quick assignments, both tasks
    // therefore copy the second transform.
    MainQueue::async([this] {
        const auto card = Presentation::shared().currentCard();
        if (card && card->sharedSourceName.get()) card->transform = sharedContentTransform();
    });
}

void AppState::resetSharedContentTransform()
{
    std::optional<AffineTransform> stored;
    // No host, no presentable or no saved zoom leaves this empty, and the identity is used.
    if (PresentingHost* host = Presentation::shared().currentPresentingHost())
        if (const auto source = host->presentable()) stored = source->savedZoom();
    setSharedContentTransform(stored.value_or(AffineTransform::identity()));
}

void AppState::makeRecorder(std::function<void()> done)
{
    recorderFactory()([this, done = std::move(done)](std::shared_ptr<Recorder> made) mutable {
        // The factory may answer on any thread, while `recorder` belongs to the main one.
        MainQueue::async([this, made = std::move(made), done = std::move(done)] {
            if (const auto previous = recorder.get()) {
                if (previous->isPreparing()) {
                    // The recording asked for moments ago is about to run: it stays.
                    logLine(QStringLiteral("A recording is already starting: no second one"));
                    // The new recorder is dropped unstarted, yet `done` still runs, so callers
                    // must not take it as proof of a new recording.
                    if (done) done();
                    return;
                }
                // A running recording, or one being stopped, is the user's: it is finished and
                // kept, never thrown away by the new one taking its place (releasing a recorder
                // discards its recording). It lives until its movie is in place.
                if (previous->isRecording() || previous->isStopping()) previous->finishRecording([previous]() mutable {
                    MainQueue::async([kept = std::move(previous)] {});
                });
            }
            recorder = made;
            if (const auto current = recorder.get()) {
                // Starting changes the recorder but not the published pointer, so observers are
                // told by hand.
                current->startRecording([this] {
                    emit willChange();
                    emit changed();
                });
            }
            // Runs after the start was requested, not after it completed, and also when the
            // factory made no recorder.
            if (done) done();
        });
    });
}

void AppState::startDelayCalculation(const AudioSourceSelection& source)
{
    auto calculator = std::make_shared<DelayCalculator>(source);
    delayCalculator = calculator;
    calculator->record(3.0);
}

void AppState::setRecorderFactory(RecorderFactory factory)
{
    recorderFactory() = factory ? std::move(factory) : RecorderFactory(makeLoggingRecorder);
}

} // namespace vantle
