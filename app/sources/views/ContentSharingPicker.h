// The dialog from which the user picks what a card shares: the displays, applications
// or windows the screen capture lists. It only picks a capture name; nothing starts
// until the card goes live.
#pragma once

#include "app/sources/ScreenCapture.h"

#include <QDialog>

class QListWidget;

namespace vantle {

class ContentSharingPicker : public QDialog {
    Q_OBJECT
public:
    ContentSharingPicker(ScreenCapture& state, ScreenCapture::ShareType type, QWidget* parent = nullptr);

    // Shows a picker each time `state` asks for one and hands it the answer, and a notice
    // each time a share the user asked for was refused.
    static void serve(ScreenCapture& state);

    // The capture names offered, in the order shown.
    QStringList names() const;
    // Picks the row showing `name` and accepts; false when no row shows it.
    bool pick(const QString& name);

signals:
    void picked(const QString& captureName);
    void cancelled();

private:
    void fill();

    ScreenCapture& state_;
    ScreenCapture::ShareType type_;
    QListWidget* list_;
};

} // namespace vantle
