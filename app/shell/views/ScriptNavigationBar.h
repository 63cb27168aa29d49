// The script navigation controls: start (or next), the countdown-timer settings,
// previous, next and stop, for one document's script. The compact form shows icons
// only. Until the presenting dashboard provides the full bar, this one drives the shared
// presentation and nothing else. Without a document window's state (as in the menu-bar
// popover) the countdown-timer button does nothing.
#pragma once

#include <QStyle>
#include <QWidget>

#include <memory>

class QToolButton;

namespace vantle {

class DocumentWindowState;
class Presentation;
class Script;
class TarquelleDoc;

class ScriptNavigationBar : public QWidget {
    Q_OBJECT
public:
    ScriptNavigationBar(std::shared_ptr<TarquelleDoc> document, bool compact, Presentation& presentation,
                        DocumentWindowState* windowState = nullptr, QWidget* parent = nullptr);

    QToolButton* startButton() const { return start_; }
    QToolButton* countdownButton() const { return countdown_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QToolButton* stopButton() const { return stop_; }

private:
    void refresh();
    QToolButton* addButton(const QString& title, QStyle::StandardPixmap icon, const char* name);

    std::shared_ptr<TarquelleDoc> document_;
    bool compact_;
    Presentation& presentation_;
    DocumentWindowState* windowState_;
    QToolButton* start_;
    QToolButton* countdown_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* stop_;
};

} // namespace vantle
