// The application's menu-bar commands. One set of menus serves every window that shows
// a menu bar (the landing window and the document windows); actions that need a
// document act on the focused one and are disabled without it.
#pragma once

#include "app/shell/views/DebugSupportMenu.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace vantle {

class CardMenu;
class CopyAllCommand;
class DesktopHUDMenu;
class DocumentController;
class FocusedDocument;
class KeyboardShortcutRecordingState;
class PresentMenu;
class Settings;
class SlidesMenu;
class StudioOutputMenu;
class StudioViewMenu;
class UndoManager;
class Updater;
class Vantle_2_0_VideoButtons;

class AppCommands : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        FocusedDocument& document;
        KeyboardShortcutRecordingState& keyboardShortcutRecordingState;
        Updater& updater;
        Settings& settings;
        DocumentController& documents;
        // Opens (or brings forward) the window of a scene: "landing", "program-window",
        // "debug-panel", "settings".
        std::function<void(const QString& identifier)> openWindow;
        DebugSupportMenu::SceneCapture captureScene;
    };

    explicit AppCommands(Dependencies dependencies, QObject* parent = nullptr);
    ~AppCommands() override;

    // Gives `window` a menu bar with every menu.
    void install(QMainWindow* window);
    // Lets a window without a menu bar take the application-wide shortcuts (opening the
    // scenes, new script).
    void installShortcuts(QWidget* window);

    const QList<QMenu*>& menus() const { return menus_; }

    QAction* textSizeLabel() const { return textSizeLabel_; }
    QAction* increaseTextSize() const { return increase_; }
    QAction* decreaseTextSize() const { return decrease_; }
    QAction* resetTextSize() const { return reset_; }
    QAction* copyAll() const;
    QAction* newScript() const { return newScript_; }
    QAction* save() const { return save_; }
    QAction* checkForUpdates() const { return checkForUpdates_; }
    QAction* installStreamDeckPlugin() const { return streamDeck_; }
    QAction* openProgramWindow() const { return programWindow_; }
    PresentMenu* presentMenu() const { return presentMenu_; }
    StudioViewMenu* studioViewMenu() const { return studioViewMenu_; }
    DesktopHUDMenu* desktopHUDMenu() const { return desktopHUDMenu_; }

private:
    QMenu* makeMenu(const QString& title);
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildWindowMenu();
    void buildHelpMenu();
    void refreshTextSize();
    void refreshDocumentActions();
    void open();
    void saveFocused(bool asNew);
    void closeFocused();
    static void sendToFocusWidget(const char* slot);

    Dependencies deps_;
    std::vector<std::unique_ptr<QMenu>> ownedMenus_;   // shared by every menu bar
    QList<QMenu*> menus_;                              // menu-bar order

    QAction* textSizeLabel_ = nullptr;
    QAction* increase_ = nullptr;
    QAction* decrease_ = nullptr;
    QAction* reset_ = nullptr;
    CopyAllCommand* copyAll_ = nullptr;
    QAction* newScript_ = nullptr;
    QAction* save_ = nullptr;
    QAction* saveAs_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* checkForUpdates_ = nullptr;
    QAction* streamDeck_ = nullptr;
    QAction* programWindow_ = nullptr;
    QList<QAction*> windowActions_;
    QPointer<UndoManager> followedUndo_;
    QMetaObject::Connection undoConnection_;

    CardMenu* cardMenu_ = nullptr;
    SlidesMenu* slidesMenu_ = nullptr;
    PresentMenu* presentMenu_ = nullptr;
    StudioOutputMenu* outputMenu_ = nullptr;
    StudioViewMenu* studioViewMenu_ = nullptr;
    DesktopHUDMenu* desktopHUDMenu_ = nullptr;
    Vantle_2_0_VideoButtons* videoButtons_ = nullptr;
};

} // namespace vantle
