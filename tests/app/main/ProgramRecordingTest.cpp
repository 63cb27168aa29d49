// A recording made the way the user makes one: the program's parts running with the real
// camera helper and the recording service on a private PipeWire and session bus, a tone
// on the microphone the program picks, and the Record and Finish buttons. The movie must
// hold the program picture and the program sound.
#include "app/main/ProgramParts.h"

#include "app/audio/AudioState.h"
#include "app/audio/VirtualMic.h"
#include "app/output/Recorder.h"
#include "app/output/views/RecordingControls.h"
#include "app/output/views/RecordingInProgressControls.h"
#include "app/shell/AppState.h"
#include "app/shell/Settings.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "camera-extension/protocol/CameraProtocol.h"
#include "tests/app/audio/ProgramSoundSession.h"
#include "tests/recording-service/support/PrivateSessionBus.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace vantle {
namespace {

using test::spinUntil;

// Each test gets a PipeWire session with a sink and a tone microphone, plus the camera helper and
// the recording service as child processes. SetUp returns only when both are reachable, the helper
// by its socket and the service by its bus name. The test then clicks through the recording
// controls, waits for the movie file and has ffprobe and ffmpeg read it back. TearDown lets go of
// the recorder before it ends the processes.
class ProgramRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service's name on a bus of this process's own: other tests run one too.
        VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("dbus-daemon"), QStringLiteral("ffprobe"),
                                                      QStringLiteral("ffmpeg")}));
        ASSERT_FALSE(test::PrivateSessionBus::address().isEmpty()) << "no private session bus";
        const test::Readiness readiness = session_.start();
        VANTLE_REQUIRE_READY(readiness);
        // This process and the children get different video folders. The session variables are set
        // before the launches below, because a process takes its environment when it starts.
        qputenv("XDG_VIDEOS_DIR", videos_.path().toLocal8Bit());
        session_.setVariable(QStringLiteral("XDG_STATE_HOME"), session_.path(QStringLiteral("state")));
        session_.setVariable(QStringLiteral("XDG_VIDEOS_DIR"), session_.path(QStringLiteral("service-videos")));

        ASSERT_TRUE(session_.addDevice(QStringLiteral("test-headphones"), QStringLiteral("Audio/Sink")));
        ASSERT_TRUE(session_.addTone(QStringLiteral("tone-mic"), QStringLiteral("Tone Mic")));
        const QString socket = session_.path(QString::fromLatin1(camera::kSocketName));
        helper_ = session_.launch(QStringLiteral(VANTLE_CAMERA_HELPER), {});
        // The wait also ends when the helper exits, so a failed start is reported at once instead
        // of after 10 seconds. The state check that follows tells the two outcomes apart.
        ASSERT_TRUE(spinUntil([&] { return QFile::exists(socket) || helper_->state() == QProcess::NotRunning; }, 10000));
        ASSERT_EQ(helper_->state(), QProcess::Running) << "the camera helper did not start";
        service_ = session_.launch(QStringLiteral(VANTLE_REELKEEP), {});
        // Recording starts as soon as the test begins: the service must own its name by then
        // (a busy machine can take a while to start it).
        ASSERT_TRUE(spinUntil([&] {
            return service_->state() != QProcess::Running ||
                   QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("oskavel.Vantle.Reelkeep"));
        }, 10000));
        ASSERT_EQ(service_->state(), QProcess::Running) << "the recording service did not start";
    }
    void TearDown() override
    {
        // The shared state outlives the test, so the recorder is cleared here, and events are run
        // while the service and the helper are still up.
        AppState::shared().recorder = nullptr;
        test::spinEvents();
        // Both pointers are null when SetUp skipped or failed before the launches, since TearDown
        // runs even then.
        for (auto* process : {service_.get(), helper_.get()})
            if (process) test::PipeWireDaemon::end(process);
        qunsetenv("XDG_VIDEOS_DIR");
    }

    // If ffprobe fails or prints no JSON, the object is empty. The caller then finds no streams
    // and a duration of 0, and its expectations fail.
    QJsonObject probe(const QString& movie)
    {
        QProcess ffprobe;
        ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                                                  QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), movie});
        ffprobe.waitForFinished(30000);
        return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    }

    // The movie's sound as 48 kHz stereo samples.
    std::vector<float> soundOf(const QString& movie)
    {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), movie,
                                                QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-ac"), QStringLiteral("2"),
                                                QStringLiteral("-ar"), QStringLiteral("48000"), QStringLiteral("-f"),
                                                QStringLiteral("s16le"), QStringLiteral("-")});
        ffmpeg.waitForFinished(30000);
        const QByteArray raw = ffmpeg.readAllStandardOutput();
        // The output is raw 16-bit samples with left and right interleaved, so one second is 96000
        // values in 192000 bytes. No output gives an empty vector.
        std::vector<float> samples(size_t(raw.size()) / 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            std::int16_t s = 0;
            std::memcpy(&s, raw.constData() + 2 * i, 2);
            // Dividing by 32768 maps the samples into -1.0 up to just under 1.0: 16384 becomes 0.5
            // and -32768 becomes -1.0.
            samples[i] = float(s) / 32768.0f;
        }
        return samples;
    }

    // Declared first and so destroyed last, after the process handles and the video folder.
    test::ProgramSoundSession session_;
    QTemporaryDir videos_;
    std::unique_ptr<QProcess> helper_, service_;
};

TEST_F(ProgramRecordingTest, TheRecordButtonRecordsTheProgramPictureAndTheMicrophone)
{
    // Both settings are in place before the parts are built, so the parts start with the tone
    // microphone preferred and recording allowed.
    AudioState::shared().preferredAudioSourceIdentifier.set(QStringLiteral("tone-mic"));
    Settings::shared().allowRecording.set(true);
    ProgramParts parts;
    VirtualCameraRenderer::shared().start();   // as the application does once launched
    ASSERT_TRUE(session_.waitForNode(QString::fromLatin1(VirtualMic::defaultDeviceUID)));
    ASSERT_TRUE(session_.waitForNode(QStringLiteral("vantle-kestrune-stream")));
    // The nodes being up does not mean the microphone has been picked. Recording before this point
    // could miss the tone.
    ASSERT_TRUE(spinUntil([] { return AudioState::shared().selectedSource().id() == QStringLiteral("tone-mic"); }));

    output::RecordingControls controls;
    controls.show();
    controls.recordButton()->click();
    std::shared_ptr<output::Recorder> recorder;
    ASSERT_TRUE(spinUntil([&] {
        // The local pointer keeps the recorder alive to the end of the test, so its path and
        // failure text can still be read after recording has finished. A failure ends the wait as
        // well, and the next assertion prints its text.
        recorder = std::dynamic_pointer_cast<output::Recorder>(AppState::shared().recorder.get());
        return recorder && (recorder->recording.get() || !recorder->failure->isEmpty());
    }, 20000)) << "the recording did not start";
    ASSERT_TRUE(recorder->failure->isEmpty()) << recorder->failure->toStdString();

    // The condition is never true, so this runs the event loop for the full 3 seconds while the
    // recording goes on.
    spinUntil([] { return false; }, 3000);
    auto* running = qobject_cast<output::RecordingInProgressControls*>(controls.inProgressControls());
    ASSERT_TRUE(running);
    running->finishButton()->click();
    const QString movie = recorder->outputPath();
    // The file's existence is not enough, as it may appear before it is complete. The recorder
    // must also have dropped both its recording and its progress.
    ASSERT_TRUE(spinUntil([&] { return !recorder->recording.get() && !recorder->recordingProgress.get() && QFile::exists(movie); },
                          40000))
        << "no movie at " << movie.toStdString() << " " << recorder->failure->toStdString();

    const QJsonObject info = probe(movie);
    QStringList kinds;
    for (const auto& stream : info.value(QStringLiteral("streams")).toArray())
        kinds << stream.toObject().value(QStringLiteral("codec_type")).toString();
    EXPECT_TRUE(kinds.contains(QStringLiteral("video"))) << kinds.join(u',').toStdString();
    EXPECT_TRUE(kinds.contains(QStringLiteral("audio"))) << kinds.join(u',').toStdString();
    // ffprobe writes the duration as a JSON string, so it is read as text and then converted.
    // About 3 seconds were recorded, and the bounds of 2 and 8 leave room for slow starts and
    // stops.
    const double duration = info.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    EXPECT_GT(duration, 2.0);
    EXPECT_LT(duration, 8.0);

    const double level = test::ProgramSoundSession::levelDb(soundOf(movie), 1.0);
    std::printf("recorded sound %.2f dBFS over %.2f s\n", level, duration);
    // A level of -12 dBFS is about a quarter of full scale, so silence or faint noise cannot pass
    // for the tone.
    EXPECT_GT(level, -12.0) << "the tone is not in the recording";
}

} // namespace
} // namespace vantle
