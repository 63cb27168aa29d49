// The "Present" menu: start or advance, go back, end, the aside-3D layout and its side,
// desktop sharing and the display it shares. It holds no state of its own: each entry
// shows and changes the shared presentation, settings and screen capture. The menu is
// there only while a script can be presented: the focused document's, else the live
// document's; its titles follow that script, while start, next and back always act on
// the presentation as a whole.
#pragma once

#include <QList>
#include <QMenu>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;

namespace vantle {

class FocusedDocument;
class Presentation;
class Script;

class PresentMenu : public QObject {
    Q_OBJECT
public:
    PresentMenu(Presentation& presentation, FocusedDocument& document, QObject* parent = nullptr);
    ~PresentMenu() override;

    // The display names ("Display W x H") of the screen capture's display list, in its
    // order; none while it has listed no displays. The screen capture installs this when
    // the program starts (an empty function for none); the menu reads it on every
    // refresh, and refreshes whenever the shared screen-capture state changes.
    using DisplayNames = std::function<std::optional<std::vector<QString>>()>;
    static void setDisplayNames(DisplayNames names);

    // The menus this set adds to the menu bar: the one "Present" menu.
    const QList<QMenu*>& menus() const { return menus_; }
    QMenu* menu() const { return menu_.get(); }

    // The script the menu reflects; none when there is no menu.
    std::shared_ptr<Script> script() const;

    // The entries, in menu order.
    QAction* next() const { return next_; }
    QAction* back() const { return back_; }
    QAction* endPresentation() const { return end_; }
    QAction* aside3D() const { return aside3D_; }
    QAction* switchAside3DSide() const { return switchSide_; }
    QAction* shareDesktop() const { return shareDesktop_; }
    QMenu* sharedDesktop() const { return sharedDesktop_; }

    // Brings titles, states and presence up to date; runs on every change of what the
    // menu observes.
    void refresh();

private:
    void observe(const std::shared_ptr<Script>& script);
    void rebuildDisplayChoices();

    Presentation& presentation_;
    FocusedDocument& document_;
    std::unique_ptr<QMenu> menu_;
    QList<QMenu*> menus_;
    std::weak_ptr<Script> observed_;
    QMetaObject::Connection scriptConnection_;

    QAction* next_;
    QAction* back_;
    QAction* end_;
    QAction* aside3D_;
    QAction* switchSide_;
    QAction* shareDesktop_;
    QMenu* sharedDesktop_;
};

} // namespace vantle
