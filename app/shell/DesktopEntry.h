// Reads a value of a freedesktop desktop entry (an installed application's .desktop
// file): the key of the "[Desktop Entry]" group, never one of an action's groups. The
// text comes from files anyone may install, so any bytes give a value or nothing.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vantle {

class DesktopEntry {
public:
    // Entries are small; a larger file is read only this far.
    static constexpr qint64 maximumSize = 1 << 20;

    // The trimmed value of `key` in the main group; nothing when absent or empty.
    static std::optional<QString> mainGroupValue(const QByteArray& contents, const QString& key);
    // The same for the file at `path`; nothing when it cannot be read.
    static std::optional<QString> mainGroupValueOfFile(const QString& path, const QString& key);
};

} // namespace vantle
