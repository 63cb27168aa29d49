// The sources the desktop's ScreenCast portal shared (a Wayland session, where the
// program cannot list screens and windows), as the program's lists name them, each with
// the token that shares the same source again without the desktop's dialog. Kept in the
// settings under "screen-cast-sources", an object from capture name to
// {"source-type": 1|2|4, "restore-token": "…"}; the token is replaced each time the portal
// gives one, and dropped when it gave none (a token serves once).
//
// The names are "Shared Screen N", "Shared Window N" and "Shared Virtual Screen N" (N the
// first number no stored source has): an X11 capture name is "Display W x H", an
// application's name or "App: Title", so a share from the portal never takes the name of
// a display or a window.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantle {

class Defaults;

class ScreenCastSources {
public:
    static const QString settingsKey;

    struct Source {
        QString name;
        std::uint32_t sourceType = 1;   // as the portal counts: 1 monitor, 2 window, 4 virtual
        std::optional<QString> restoreToken;
        friend bool operator==(const Source&, const Source&) = default;
    };

    explicit ScreenCastSources(Defaults& defaults);

    // In name order; entries of the wrong shape are left out.
    std::vector<Source> all() const;
    std::optional<Source> find(const QString& name) const;
    // The name for a new share of that source type.
    QString newName(std::uint32_t sourceType) const;
    // Stores (or replaces) the source and its token.
    void remember(const Source& source);

private:
    Defaults& defaults_;
};

} // namespace vantle
