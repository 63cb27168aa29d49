/*
 * Offers one item that captures the scene and one that flips a stored setting. The capture answers
 * through a continuation, which copies the file once it is called with a path. The setting is the
 * one source for the check mark: a click writes to it, and its sink updates the mark.
 */
#include "app/shell/views/DebugSupportMenu.h"

#include "app/shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantle {

DebugSupportMenu::DebugSupportMenu(Settings& settings, SceneCapture capture, QWidget* parent)
    : QMenu(QStringLiteral("&Support / Debug"), parent), settings_(settings), capture_(std::move(capture))
{
    addAction(QStringLiteral("&Capture 3D Scene"), this, &DebugSupportMenu::captureScene);

    QAction* debugRenderer = addAction(QStringLiteral("&Debug Scene Renderer"));
    debugRenderer->setCheckable(true);
    debugRenderer->setChecked(settings_.debugSceneRenderer.get());
    // The setting is announced before it is stored: take the value handed over.
    settings_.debugSceneRenderer.sink(debugRenderer, [debugRenderer](const bool& on) { debugRenderer->setChecked(on); });
    // setChecked() does not emit triggered, so the sink above cannot flip the setting again, as it
    // would with toggled.
    connect(debugRenderer, &QAction::triggered, this,
            [this] { settings_.debugSceneRenderer = !settings_.debugSceneRenderer.get(); });
}

void DebugSupportMenu::captureScene()
{
    if (!capture_) return;
    // The continuation captures nothing and calls only static functions, so it can run after the
    // menu is gone.
    capture_([](std::optional<QString> capturedFile) {
        if (capturedFile) copyToDesktop(*capturedFile, desktopFolder());
    });
}

QString DebugSupportMenu::desktopFolder() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

void DebugSupportMenu::copyToDesktop(const QString& capturedFile, const QString& folder)
{
    // QFile::copy never overwrites, which is what keeps an existing file of that name.
    QFile::copy(capturedFile, QDir(folder).filePath(QFileInfo(capturedFile).fileName()));
}

} // namespace vantle
