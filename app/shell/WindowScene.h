// One single-window scene of the application: its identifier, title, the keyboard
// shortcut that opens it, the external-event targets it claims, and how its window is
// made. The application keeps at most one window per scene.
#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace vantle {

class SceneWindow;

struct WindowScene {
    QString identifier;
    QString title;
    QStringList matchStrings;
    QKeySequence shortcut;
    std::function<SceneWindow*()> makeWindow;

    // An external event belongs to the scene when its target names one of the match
    // strings: for a "vantle" URL, its host equals one of them exactly. A command word
    // or a card link never opens a window by accident, even if the name of a camera in
    // it contains such a word.
    bool matches(const QUrl& url) const
    {
        return url.scheme().compare(QLatin1String("vantle"), Qt::CaseInsensitive) == 0 &&
               matchStrings.contains(url.host(QUrl::FullyDecoded));
    }
};

} // namespace vantle
