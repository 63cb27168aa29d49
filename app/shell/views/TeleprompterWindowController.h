// Makes, shows and closes the floating teleprompter window. Its frame is kept in the
// user-defaults store under the frame name "teleprompter": restored when the window
// opens, saved on every move and resize. Owned by the window state while the window is
// open; closing the window tells the state, which then drops the controller.
#pragma once

#include "app/shell/views/TeleprompterWindow.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace vantle {

class Defaults;
class WindowState;

class TeleprompterWindowController : public QObject {
    Q_OBJECT
public:
    static const QString frameAutosaveName;   // "teleprompter"

    // Builds the window around the desktop teleprompter view and shows it.
    explicit TeleprompterWindowController(WindowState& windowState);
    ~TeleprompterWindowController() override;

    TeleprompterWindow* window() const { return window_; }

    // What the window shows: the desktop HUD unless the composition root installs a maker
    // of its own (the dashboard's, which adds the text box and mirroring). Empty resets.
    using ContentMaker = std::function<QWidget*()>;
    static void setContentMaker(ContentMaker maker);

    // The frame saved under `name`, when one is saved and still lies on a screen.
    static std::optional<QRect> savedFrame(const QString& name, const Defaults& store);
    static void saveFrame(const QString& name, const QRect& frame, Defaults& store);
    // Where a window without a saved frame opens: a strip across the upper part of the
    // primary screen, no smaller than `minimum` (the window's content's minimum).
    static QRect defaultFrame(const QSize& minimum = QSize());
    static QString frameKey(const QString& name);   // "window-frame-" + name

private:
    void windowWillClose();

    WindowState& windowState_;
    QPointer<TeleprompterWindow> window_;
    bool autosaving_ = false;
};

} // namespace vantle
