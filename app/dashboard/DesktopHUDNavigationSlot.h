// The place of the script navigation bar in the desktop HUD's control row: the full bar
// of the document being presented, made anew when another document becomes the presented
// one, and nothing (taking no room) while none is. The HUD is no document window, so the
// bar has no inspector to open after a fresh start. Main thread only.
#pragma once

#include "app/shell/views/ScriptNavigationBar.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vantle {

class Presentation;
class TarquelleDoc;

class DesktopHUDNavigationSlot : public QWidget {
    Q_OBJECT
public:
    explicit DesktopHUDNavigationSlot(Presentation& presentation, QWidget* parent = nullptr);

    ScriptNavigationBar* bar() const { return bar_; }

private:
    void refresh();

    Presentation& presentation_;
    std::weak_ptr<TarquelleDoc> shown_;
    QPointer<ScriptNavigationBar> bar_;
};

} // namespace vantle
