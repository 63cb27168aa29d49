// A camera list for the dashboard tests: no camera can be attached here, so the video
// sources are a small stand-in that keeps what the pads ask of it, with the main camera
// running or not as the test says.
#pragma once

#include "app/shell/VideoSourcesState.h"

#include <QStringList>

namespace vantle::test {

class DashboardCameras final : public VideoSourcesState {
public:
    void setMainCamera(const QString& name, bool persist, const std::optional<QString>& subsource) override
    {
        asked << QStringLiteral("main %1 %2 %3").arg(name, persist ? "persist" : "once", subsource.value_or("-"));
    }
    void toggleMainCamera() override { asked << QStringLiteral("toggle"); }
    void updateSources() override { asked << QStringLiteral("update"); }
    std::optional<QString> preferredCameraName() const override { return preferred; }
    std::optional<QString> preferredSubsourceName() const override { return preferredSubsource; }

    std::optional<QString> preferred;
    std::optional<QString> preferredSubsource;
    QStringList asked;
};

} // namespace vantle::test
