// Single-window scenes whose content is made above the shell: the composition root
// names them before the application starts, and the application declares them after its
// own scenes, each window with the application's shortcuts.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace vantle {

class SceneContents {
public:
    struct Content {
        QString identifier;
        QString title;
        std::function<QWidget*()> makeContent;
    };
    // For every application made afterwards.
    static void set(QList<Content> contents);
    static const QList<Content>& all();
    // The content named so, for a scene the application declares itself (the debug panel);
    // nullptr when none was named.
    static const Content* find(const QString& identifier);
};

} // namespace vantle
