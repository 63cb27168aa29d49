// A top-level window of one of the single-window scenes (the landing window, the program
// window, the debug panel, the settings window). It is deleted when closed, so opening
// the scene again builds fresh content, and it reports each time it comes on screen.
#pragma once

#include <QMainWindow>
#include <QString>

namespace vantle {

class SceneWindow : public QMainWindow {
    Q_OBJECT
public:
    SceneWindow(QString identifier, const QString& title, QWidget* content, Qt::WindowFlags flags = {});

    const QString& identifier() const { return identifier_; }

signals:
    void appeared();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString identifier_;
};

} // namespace vantle
