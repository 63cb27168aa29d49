// The window that lists the program's "vantle://" commands as rows that run them: the
// presentation's commands, the audio switches, one row per camera and the drawing app's
// commands (the numbered ones with their number strips). Each row runs its URL on the
// road every opener's URL takes and copies it from its context menu, so the window is
// also where a user finds the links to paste into other tools. The camera rows follow
// the camera list. Main thread.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace vantle {

class URLCommandRow;

class URLCommandReference : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* identifier = "url-commands";
    static constexpr const char* windowTitleText = "URL Commands";

    explicit URLCommandReference(QWidget* parent = nullptr);

    // Every row (the numbered drawing-app rows by their inner row).
    QList<URLCommandRow*> rows() const;

public slots:
    void refreshCameras();

private:
    QVBoxLayout* cameras_;
};

} // namespace vantle
