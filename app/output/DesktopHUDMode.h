// What the desktop HUD's background shows: a transparent window, or the program feed of
// a named source ("virtual-camera" or a window's display name).
#pragma once

#include <QHashFunctions>
#include <QString>

namespace vantle {

struct DesktopHUDMode {
    enum class Kind { transparentWindow, programFeed };
    static constexpr const char* kVirtualCamera = "virtual-camera";

    Kind kind = Kind::programFeed;
    QString sourceName;   // programFeed only

    static DesktopHUDMode transparentWindow() { return {Kind::transparentWindow, {}}; }
    static DesktopHUDMode programFeed(QString name) { return {Kind::programFeed, std::move(name)}; }

    friend bool operator==(const DesktopHUDMode& a, const DesktopHUDMode& b)
    {
        return a.kind == b.kind && (a.kind != Kind::programFeed || a.sourceName == b.sourceName);
    }
};

inline size_t qHash(const DesktopHUDMode& mode, size_t seed = 0)
{
    return mode.kind == DesktopHUDMode::Kind::programFeed ? qHashMulti(seed, 1, mode.sourceName) : qHashMulti(seed, 0);
}

} // namespace vantle
