// The Help menu's "Support / Debug" submenu: capture the program scene to a file on the
// Desktop, and switch the scene renderer's debug display.
#pragma once

#include <QMenu>
#include <QString>

#include <functional>
#include <optional>

namespace vantle {

class Settings;

class DebugSupportMenu : public QMenu {
    Q_OBJECT
public:
    // Captures the program scene into a temporary file and hands its path (nothing on
    // failure) to the continuation, on the main thread, possibly later.
    using SceneCapture = std::function<void(std::function<void(std::optional<QString> capturedFile)>)>;

    // Without a capture (no scene renderer in this process) capturing fails silently.
    explicit DebugSupportMenu(Settings& settings, SceneCapture capture = {}, QWidget* parent = nullptr);

    // Copies the captured file into `desktopFolder` under its own name. An existing file
    // of that name stays and the copy is dropped; nothing is reported either way.
    static void copyToDesktop(const QString& capturedFile, const QString& desktopFolder);
    static QString desktopFolder();

private:
    void captureScene();

    Settings& settings_;
    SceneCapture capture_;
};

} // namespace vantle
