// The root of a document window's content once its window state exists: hosts the deck
// editor window and does the per-window plumbing the rest of the window relies on. It
// hands the window's undo manager to the document, registers the document with the
// presentation each time the window is shown, points the presentation's focused document
// at this document whenever its window becomes active (never clearing it on
// deactivation), mirrors the keyboard focus among card text editors into the window
// state's focusedCard, gives the window the brand accent colour (its controls keep the
// system font; the text size setting is the card text's), and asks the mimoLive client to
// refresh whenever the application becomes active. Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vantle {

class Card;
class DeckEditorWindow;
class DocumentWindowState;
class Presentation;
class Settings;
class TarquelleDoc;
class UndoManager;
class WindowSceneStorage;

class DocumentWindowRoot : public QWidget {
    Q_OBJECT
public:
    DocumentWindowRoot(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                       UndoManager* undoManager, Presentation& presentation, Settings& settings,
                       QWidget* parent = nullptr);
    ~DocumentWindowRoot() override;

    DeckEditorWindow* deckEditorWindow() const { return editor_; }
    DocumentWindowState& windowState() const { return windowState_; }
    WindowSceneStorage& sceneStorage() const { return *sceneStorage_; }

    // The accent colour of the window's highlighted controls.
    static QColor accentColor();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyAccent();

    std::shared_ptr<TarquelleDoc> document_;
    DocumentWindowState& windowState_;
    Presentation& presentation_;
    std::unique_ptr<WindowSceneStorage> sceneStorage_;
    DeckEditorWindow* editor_ = nullptr;
    QPointer<QWidget> watchedWindow_;
};

} // namespace vantle
