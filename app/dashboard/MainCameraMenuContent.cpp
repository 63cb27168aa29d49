/*
 * Turns the current video sources and the remembered camera into menu actions. fill() makes one
 * pass over the sources, adding entries and noting whether the remembered camera turned up, and
 * uses that note at the end. The actions keep the camera's name and look nothing up until chosen,
 * when they hand it to the video sources state.
 */
#include "app/dashboard/MainCameraMenuContent.h"

#include "app/link/VeskoCamera.h"
#include "app/shell/Settings.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/VideoSourcesState.h"

#include <QMenu>

namespace vantle {

void MainCameraMenuContent::fill(QMenu& menu, VideoSourcesState& videoSourcesState, Settings& settings)
{
    // Clearing deletes the actions this menu owns, and their connections go with them, so repeated
    // fills do not pile up.
    menu.clear();
    const std::optional<QString> remembered = videoSourcesState.preferredCameraName();
    const auto configurations = settings.sources.get();
    bool rememberedPresent = false;
    for (const SourceSelection& source : videoSourcesState.videoSources.get()) {
        const QString name = source.displayName();
        if (remembered && *remembered == name) rememberedPresent = true;   // hidden ones count as present
        // Only an existing configuration marked hidden skips the source; a camera with no entry,
        // or a null one, is listed.
        if (const auto found = configurations.find(name);
            found != configurations.end() && found->second && found->second->isHidden.get())
            continue;
        const auto& camera = source.veskoCameraObject();
        if (camera) menu.addSeparator();
        QAction* entry = menu.addAction(name);
        entry->setCheckable(true);
        entry->setChecked(remembered && *remembered == name);
        // Either way the entry asks for this camera, so a checked entry stays checked.
        QObject::connect(entry, &QAction::triggered, &menu, [&videoSourcesState, name] {
            // The camera's own entry names no sub-source; the entries below pass their id instead.
            videoSourcesState.setMainCamera(name, true, std::nullopt);
        });
        if (!camera) continue;
        const std::optional<QString> rememberedSubsource = videoSourcesState.preferredSubsourceName();
        for (const VideoSourceProxy& subsource : camera->sources()) {
            // Filled only when both the camera and its sub-source are the remembered ones.
            const bool chosen = remembered && *remembered == name && rememberedSubsource == subsource.id;
            const QString symbol = chosen ? QStringLiteral("smallcircle.fill.circle") : QStringLiteral("circle");
            QAction* button = menu.addAction(SystemSymbol::icon(symbol), subsource.title);
            button->setProperty("symbol", symbol);
            QObject::connect(button, &QAction::triggered, &menu, [&videoSourcesState, name, id = subsource.id] {
                videoSourcesState.setMainCamera(name, true, id);
            });
        }
    }
    // A remembered camera that is connected but hidden gets neither an entry nor this warning,
    // because it was counted before the hidden test.
    if (remembered && !rememberedPresent) {
        QAction* missing = menu.addAction(SystemSymbol::icon(QStringLiteral("exclamationmark.triangle.fill")), *remembered);
        missing->setObjectName(QStringLiteral("missing camera"));
        // No action: it only says which remembered camera is not connected.
    }
}

void MainCameraMenuContent::follow(QMenu& menu, VideoSourcesState& videoSourcesState, Settings& settings)
{
    // The state and settings are captured by reference and must outlive the menu. Call this once
    // per menu: every call adds another connection, and each would refill it.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu,
                     [&menu, &videoSourcesState, &settings] { fill(menu, videoSourcesState, settings); });
    // Filled at once too, so the menu has its entries before it is first opened.
    fill(menu, videoSourcesState, settings);
}

} // namespace vantle
