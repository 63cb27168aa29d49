// The recording controls follow the held recorder's state, cancelling asks first only
// while a recording runs, and Show File never holds the program up while the desktop's
// file manager takes its time.
#include "app/output/Recorder.h"
#include "app/output/views/RecordingControls.h"
#include "app/output/views/RecordingInProgressControls.h"
#include "app/output/views/ToolbarRecordingControls.h"
#include "app/shell/AppState.h"
#include "app/shell/ExtensionState.h"
#include "app/shell/Settings.h"
#include "recording-service/ReelkeepProtocol.h"
#include "tests/support/OpenedURLs.h"
#include "tests/support/ServicelessBus.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <mutex>

#include <gtest/gtest.h>

namespace vantle::output {
namespace {

using test::spinEvents;

class RecordingControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_VIDEOS_DIR", videos_.path().toLocal8Bit());
        Settings::shared().allowRecording.set(true);
    }
    void TearDown() override
    {
        AppState::shared().recorder = nullptr;
        spinEvents();
        Settings::shared().allowRecording.set(false);
        qunsetenv("XDG_VIDEOS_DIR");
    }
    std::shared_ptr<Recorder> hold()
    {
        auto recorder = std::make_shared<Recorder>();
        AppState::shared().recorder = recorder;
        spinEvents();
        return recorder;
    }
    QTemporaryDir videos_;
};

TEST_F(RecordingControlsTest, TheSettingHidesOnlyTheDeckControls)
{
    Settings::shared().allowRecording.set(false);
    QWidget window;
    auto* controls = new RecordingControls(nullptr, &window);
    auto* toolbar = new ToolbarRecordingControls(&window);
    window.show();
    EXPECT_FALSE(controls->isVisible());
    // The toolbar keeps its button in place, but it records nothing until allowed.
    EXPECT_TRUE(toolbar->recordButton()->isVisible());
    EXPECT_FALSE(toolbar->recordButton()->isEnabled());
    Settings::shared().allowRecording.set(true);
    EXPECT_TRUE(controls->isVisible());
    EXPECT_TRUE(controls->recordButton()->isVisible());
    EXPECT_TRUE(toolbar->recordButton()->isEnabled());
}

// Counts install requests; the test decides how they end.
class CountingCamera final : public ExtensionState {
public:
    void install() override { ++installs; }
    int installs = 0;
};

TEST_F(RecordingControlsTest, ARecordingWithoutTheCameraOffersItsInstallAndThenRecords)
{
    CountingCamera camera;
    camera.status.set(ExtensionState::Status::notInstalled);
    ExtensionState::install(&camera);
    RecordingControls controls;
    controls.show();
    const auto failed = hold();
    auto* progress = qobject_cast<RecordingInProgressControls*>(controls.inProgressControls());
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->installCameraButton()->isVisible());

    // Only the camera's absence is mended by installing it.
    failed->failure = QStringLiteral("Unable to access the microphone.");
    EXPECT_FALSE(progress->installCameraButton()->isVisible());
    failed->failure = QString::fromLatin1(ReelkeepProtocol::noCamera);
    ASSERT_TRUE(progress->installCameraButton()->isVisible());

    progress->installCameraButton()->click();
    EXPECT_EQ(camera.installs, 1);
    EXPECT_FALSE(progress->installCameraButton()->isVisible());
    EXPECT_EQ(progress->timeLabel()->text(), QStringLiteral("Installing the virtual camera..."));
    // A failed install says why, and can be tried again.
    camera.errorMessage.set(QStringLiteral("The camera helper is missing"));
    camera.progress.set(ExtensionState::Progress::error);
    EXPECT_TRUE(progress->timeLabel()->text().endsWith(QStringLiteral("The camera helper is missing")))
        << progress->timeLabel()->text().toStdString();
    ASSERT_TRUE(progress->installCameraButton()->isVisible());
    progress->installCameraButton()->click();
    EXPECT_EQ(camera.installs, 2);

    // Installed: the recording the user asked for starts in place of the failed one.
    camera.progress.set(std::nullopt);
    camera.status.set(ExtensionState::Status::installed);
    ASSERT_TRUE(test::spinUntil([&] { return AppState::shared().recorder.get() && AppState::shared().recorder.get() != failed; }));
    ExtensionState::install(nullptr);
}

TEST_F(RecordingControlsTest, ControlsFollowTheRecordersStates)
{
    RecordingControls controls;
    controls.show();
    const auto recorder = hold();
    ASSERT_NE(controls.inProgressControls(), nullptr);
    EXPECT_FALSE(controls.recordButton()->isVisible());
    auto* progress = qobject_cast<RecordingInProgressControls*>(controls.inProgressControls());
    ASSERT_NE(progress, nullptr);

    const struct {
        bool recording, available;
        const char* time;
        bool finish, reveal;
        const char* third;
    } states[] = {
        {false, false, "Get Ready...", false, false, "Cancel"},   // created or preparing
        {true, false, "0:12", true, false, "Cancel"},             // recording
        {false, false, "0:12", false, false, "Cancel"},           // stopping
        {false, true, "0:12", false, true, "OK"},                 // available
    };
    for (const auto& s : states) {
        recorder->formattedTime = QString::fromLatin1(s.time);
        recorder->recording = s.recording;
        recorder->recordingAvailable = s.available;
        EXPECT_EQ(progress->timeLabel()->text(), QString::fromLatin1(s.time));
        EXPECT_EQ(progress->finishButton()->isVisible(), s.finish) << s.time << s.recording;
        EXPECT_EQ(progress->revealButton()->isVisible(), s.reveal) << s.available;
        EXPECT_EQ(progress->dismissButton()->text(), QString::fromLatin1(s.third));
    }

    recorder->failure = QStringLiteral("Unable to access the camera.");
    EXPECT_EQ(progress->timeLabel()->text(), QStringLiteral("Unable to access the camera."));
}

TEST_F(RecordingControlsTest, CancellingARunningRecordingAsksFirst)
{
    RecordingControls controls;
    controls.show();
    auto recorder = hold();
    auto* progress = qobject_cast<RecordingInProgressControls*>(controls.inProgressControls());
    ASSERT_NE(progress, nullptr);
    recorder->recording = true;
    recorder->formattedTime = QStringLiteral("0:12");

    progress->dismissButton()->click();
    ASSERT_NE(progress->confirmation(), nullptr);
    EXPECT_EQ(progress->confirmation()->text(), QStringLiteral("Cancel recording after 0:12?"));
    auto button = [&](const QString& text) -> QAbstractButton* {
        for (auto* b : progress->confirmation()->buttons())
            if (b->text() == text) return b;
        return nullptr;
    };
    ASSERT_NE(button(QStringLiteral("Continue Recording")), nullptr);
    button(QStringLiteral("Continue Recording"))->click();
    spinEvents();
    EXPECT_EQ(AppState::shared().recorder.get(), recorder);

    progress->dismissButton()->click();
    ASSERT_NE(progress->confirmation(), nullptr);
    button(QStringLiteral("Delete Recording"))->click();
    spinEvents();
    EXPECT_EQ(AppState::shared().recorder.get(), nullptr);
    EXPECT_TRUE(controls.recordButton()->isVisible());
    EXPECT_EQ(controls.inProgressControls(), nullptr);

    // Not recording (preparing, stopping, available): discarded without a question.
    recorder = hold();
    progress = qobject_cast<RecordingInProgressControls*>(controls.inProgressControls());
    ASSERT_NE(progress, nullptr);
    progress->dismissButton()->click();
    spinEvents();
    EXPECT_EQ(AppState::shared().recorder.get(), nullptr);
}

// A file manager on the test's own bus that takes ShowItems calls and answers each only
// when the test says so. Calls may reach it on the bus's own thread.
class HeldFileManager final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("ShowItems")) return false;
        std::lock_guard lock(mutex_);
        held_.append({message, connection});
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    // The items of the calls it holds, unanswered.
    QStringList heldItems()
    {
        std::lock_guard lock(mutex_);
        QStringList items;
        for (const auto& [call, connection] : held_) items += call.arguments().value(0).toStringList();
        return items;
    }
    void answerAll()
    {
        std::lock_guard lock(mutex_);
        for (auto& [call, connection] : held_) connection.send(call.createReply());
        held_.clear();
    }

private:
    std::mutex mutex_;
    QList<std::pair<QDBusMessage, QDBusConnection>> held_;
};

class RevealFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_REQUIRE_READY(bus_.start());
        caller_ = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("reveal-caller"));
        ASSERT_TRUE(caller_.isConnected());
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(caller_.name());
        QDBusConnection::disconnectFromBus(fileManagerBus_.name());
    }
    // Puts the held file manager on the bus, under its well-known name.
    void offerFileManager()
    {
        fileManagerBus_ = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("reveal-file-manager"));
        ASSERT_TRUE(fileManagerBus_.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager_));
        ASSERT_TRUE(fileManagerBus_.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }

    test::ServicelessBus bus_;
    QDBusConnection caller_{QString()};
    QDBusConnection fileManagerBus_{QString()};
    HeldFileManager fileManager_;
    test::OpenedURLs opened_{{QStringLiteral("file")}};
    const QString path_ = QStringLiteral("/tmp/Recordings/Take 1.mp4");
    const QUrl folder_ = QUrl::fromLocalFile(QStringLiteral("/tmp/Recordings"));
};

// The call returns at once and the main thread keeps turning while the file manager holds
// the request; its answer, however late, means the folder is not opened as well.
TEST_F(RevealFileTest, ASlowFileManagerHoldsNothingUpAndItsLateAnswerIsEnough)
{
    offerFileManager();
    RecordingInProgressControls::revealFile(path_, caller_);
    EXPECT_TRUE(opened_.urls.isEmpty()) << "the folder was opened before the file manager could answer";

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    ASSERT_TRUE(test::spinUntil([&] { return !fileManager_.heldItems().isEmpty() && ticks >= 5; }))
        << "held items: " << fileManager_.heldItems().join(u' ').toStdString() << ", ticks: " << ticks;
    EXPECT_EQ(fileManager_.heldItems(), QStringList{QUrl::fromLocalFile(path_).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(opened_.urls.isEmpty());

    fileManager_.answerAll();
    // The reply is taken once it arrives; a second reveal then shows that the first left
    // nothing behind to open the folder later.
    RecordingInProgressControls::revealFile(path_, caller_);
    ASSERT_TRUE(test::spinUntil([&] { return !fileManager_.heldItems().isEmpty(); }));
    fileManager_.answerAll();
    test::spinEvents();
    EXPECT_TRUE(opened_.urls.isEmpty()) << opened_.urls.first().toString().toStdString();
}

// No file manager on the bus, or one that never answers: the folder opens instead, the
// first at once, the second once the call times out, and the program turns meanwhile.
TEST_F(RevealFileTest, WithoutAnAnswerTheFolderOpensInstead)
{
    RecordingInProgressControls::revealFile(path_, caller_);
    ASSERT_TRUE(test::spinUntil([&] { return !opened_.urls.isEmpty(); }));
    EXPECT_EQ(opened_.urls, QList<QUrl>{folder_});

    opened_.urls.clear();
    offerFileManager();
    RecordingInProgressControls::revealFile(path_, caller_);
    EXPECT_TRUE(opened_.urls.isEmpty()) << "the call waited for the file manager";
    ASSERT_TRUE(test::spinUntil([&] { return !fileManager_.heldItems().isEmpty(); }));
    ASSERT_TRUE(test::spinUntil([&] { return !opened_.urls.isEmpty(); }, 20000)) << "the unanswered call never gave up";
    EXPECT_EQ(opened_.urls, QList<QUrl>{folder_});
}


} // namespace
} // namespace vantle::output
