// What the "Welcome" window shows: a title row (the program's name, a back chevron in
// the live-camera dashboard), the welcome panel with the guide videos until it is closed
// for good ("seen-vantle-2.0-2"), the audio's restart warning while there is one, and
// either the "Get started" tiles (blank script, generate a script, live camera) with the
// recent scripts beside them, the brief panel, or the live-camera dashboard: movie
// controls, the camera preview and the production tools. The window switches to the
// dashboard when it becomes active while the camera-preview link asked for it.
// Main thread only; the view's state belongs to its window.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vantle {

class AudioState;
class Defaults;
class InstallationState;
class RecentScripts;

class StudioLandingContent : public QWidget {
    Q_OBJECT
public:
    static const QString seenVideosKey;   // "seen-vantle-2.0-2"
    static constexpr int minimumContentWidth = 800;
    static constexpr int spacing = 32;
    static constexpr int recentScriptsMinimumWidth = 300;

    // The form that collects a brief and generates a script; the landing shows what the
    // installed maker makes under its question, nothing without one.
    using ScriptFormMaker = std::function<QWidget*(QWidget* parent)>;
    static void setScriptFormMaker(ScriptFormMaker maker);

    // The landing observes the first-run checklist: making the first landing starts its
    // checks, which run until everything it asks for holds.
    StudioLandingContent(AudioState& audioState, InstallationState& installationState, RecentScripts& recentScripts,
                         Defaults& store, QWidget* parent = nullptr);

    // Makes the content of every landing window over the program's shared state.
    static void install();

    bool briefing() const { return briefing_; }
    bool dashboardMode() const { return dashboardMode_; }
    void setBriefing(bool briefing);
    void setDashboardMode(bool dashboardMode);
    bool seenVideos() const;

    // The parts a user meets, for the window and its tests.
    QAbstractButton* titleButton() const { return titleButton_; }
    QLabel* backChevron() const { return chevron_; }
    QWidget* welcomePanel() const { return welcome_; }
    QAbstractButton* welcomeCloseButton() const { return welcomeClose_; }
    QWidget* restartWarning() const { return warning_; }
    QLabel* restartText() const { return warningText_; }
    QWidget* getStartedPanel() const { return getStarted_; }
    QWidget* briefPanel() const { return brief_; }
    QAbstractButton* createBlankScriptButton() const { return createBlank_; }
    QAbstractButton* generateScriptButton() const { return generate_; }
    QAbstractButton* liveCameraButton() const { return liveCamera_; }
    QAbstractButton* briefBackButton() const { return briefBack_; }
    QWidget* recentScripts() const { return right_; }
    QWidget* leftColumn() const { return left_; }
    // The live-camera dashboard and its tools; null until the dashboard was first shown.
    QWidget* dashboardPanel() const { return dashboard_; }
    QWidget* dashboardTools() const { return tools_; }
    QHBoxLayout* mainRow() const { return mainRow_; }
    InstallationState& installationState() const { return installationState_; }

    // The welcome panel's heading, with the build's version: "Welcome to <name> <version>!".
    static QString welcomeTitle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeTitleRow();
    QWidget* makeWelcomePanel();
    QWidget* makeRestartWarning();
    QWidget* makeGetStartedPanel();
    QWidget* makeBriefPanel();
    void makeDashboard();
    void showRestartMessage(const std::optional<QString>& message);
    void watchWindow(QWidget* window);
    void refresh();

    InstallationState& installationState_;
    Defaults& store_;
    bool briefing_ = false;
    bool dashboardMode_ = false;
    QPointer<QWidget> window_;

    QAbstractButton* titleButton_ = nullptr;
    QLabel* chevron_ = nullptr;
    QWidget* welcome_ = nullptr;
    QAbstractButton* welcomeClose_ = nullptr;
    QWidget* warning_ = nullptr;
    QLabel* warningText_ = nullptr;
    QStackedWidget* panels_ = nullptr;
    QWidget* getStarted_ = nullptr;
    QWidget* brief_ = nullptr;
    QAbstractButton* createBlank_ = nullptr;
    QAbstractButton* generate_ = nullptr;
    QAbstractButton* liveCamera_ = nullptr;
    QAbstractButton* briefBack_ = nullptr;
    QWidget* left_ = nullptr;
    QWidget* right_ = nullptr;
    QHBoxLayout* mainRow_ = nullptr;
    QVBoxLayout* toolsRow_ = nullptr;
    QHBoxLayout* titleLayout_ = nullptr;
    QWidget* dashboard_ = nullptr;
    QWidget* tools_ = nullptr;
};

} // namespace vantle
