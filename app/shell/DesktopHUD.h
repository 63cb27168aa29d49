// The desktop teleprompter view, the content of the floating teleprompter window. Until
// the presenting dashboard provides the full view with its controls, it shows the
// teleprompter's caption text in large light type, following every change.
#pragma once

#include <QWidget>

class QLabel;

namespace vantle {

class HUDService;

class DesktopHUD : public QWidget {
    Q_OBJECT
public:
    // Over the shared teleprompter text service.
    explicit DesktopHUD(QWidget* parent = nullptr);
    DesktopHUD(HUDService& hudService, QWidget* parent = nullptr);

    QString captionText() const;

private:
    QLabel* caption_;
};

} // namespace vantle
