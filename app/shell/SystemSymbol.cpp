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
        {QStringLiteral("mic.fill"), {QStringLiteral("audio-input-microphone"), QStringLiteral("audio-input-microphone-symbolic")}},
        {QStringLiteral("mic.slash.fill"), {QStringLiteral("microphone-sensitivity-muted-symbolic"), QStringLiteral("microphone-disabled-symbolic")}},
        {QStringLiteral("mic.and.signal.meter.fill"), {QStringLiteral("audio-input-microphone"), QStringLiteral("audio-input-microphone-symbolic")}},
        {QStringLiteral("headphones"), {QStringLiteral("audio-headphones"), QStringLiteral("audio-headphones-symbolic")}},
        {QStringLiteral("exclamationmark.triangle.fill"), {QStringLiteral("dialog-warning"), QStringLiteral("dialog-warning-symbolic")}},
        {QStringLiteral("exclamationmark.triangle"), {QStringLiteral("dialog-warning-symbolic"), QStringLiteral("dialog-warning")}},
        {QStringLiteral("arrow.triangle.2.circlepath"), {QStringLiteral("view-refresh"), QStringLiteral("view-refresh-symbolic")}},
        {QStringLiteral("chevron.down"), {QStringLiteral("pan-down-symbolic"), QStringLiteral("go-down")}},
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
