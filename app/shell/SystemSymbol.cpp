#include "app/shell/SystemSymbol.h"

#include <QHash>

namespace vantle {

QStringList SystemSymbol::themeNames(const QString& symbolName)
{
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("display"), {QStringLiteral("video-display"), QStringLiteral("computer")}},
        {QStringLiteral("checkmark"), {QStringLiteral("object-select"), QStringLiteral("emblem-ok")}},
        {QStringLiteral("macwindow"), {QStringLiteral("window-new"), QStringLiteral("preferences-system-windows")}},
        {QStringLiteral("video"), {QStringLiteral("camera-video")}},
        {QStringLiteral("video.fill"), {QStringLiteral("camera-video")}},
        {QStringLiteral("camera"), {QStringLiteral("camera-photo"), QStringLiteral("camera-video")}},
        {QStringLiteral("iphone"), {QStringLiteral("phone")}},
        {QStringLiteral("ipad"), {QStringLiteral("tablet")}},
        {QStringLiteral("rectangle.on.rectangle"), {QStringLiteral("video-display")}},
        {QStringLiteral("mic"), {QStringLiteral("audio-input-microphone")}},
    };
    QStringList names = table.value(symbolName);
    names.append(symbolName);
    return names;
}

QIcon SystemSymbol::icon(const QString& symbolName)
{
    for (const QString& name : themeNames(symbolName))
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return {};
}

} // namespace vantle
