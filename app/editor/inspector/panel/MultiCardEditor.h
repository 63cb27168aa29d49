// The inspector's "Multiple cards selected" section: the layout, second camera, shared
// source, picture in picture and demo mode of every selected card at once. Each control
// shows the value the cards share, or none (off for the toggles) when they differ, and
// the layout picker and the toggles are dimmed to half opacity then. A change writes the
// value into every selected card as one undo step that gives each card back its own old
// value. It keeps no state and shows the cards' values again whenever one changes. No
// change here recomputes the program layout. Main thread.
#pragma once

#include "app/model/SlideLayout.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QCheckBox;
class QPushButton;
class QToolButton;

namespace vantle {

class Card;
class DocumentWindowState;
class Presentation;
class SegmentedControl;
class TarquelleDoc;
class UndoManager;

class MultiCardEditor : public QWidget {
    Q_OBJECT
public:
    static const QString multipleValuesText;   // "Multiple values selected"

    MultiCardEditor(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                    Presentation& presentation, QWidget* parent = nullptr);
    ~MultiCardEditor() override;

    // The value all cards share, none when they differ (or share none).
    static std::optional<SlideLayout> commonLayout(const std::vector<std::shared_ptr<Card>>& cards);
    static std::optional<QString> commonCameraSource(const std::vector<std::shared_ptr<Card>>& cards);
    static std::optional<QString> commonSharedSource(const std::vector<std::shared_ptr<Card>>& cards);
    // Off when the cards differ.
    static bool commonFlag(const std::vector<std::shared_ptr<Card>>& cards, bool (*read)(const Card&));
    // How many distinct values the cards hold for the field (a card without a slide counts
    // as a layout of none).
    static size_t distinctLayouts(const std::vector<std::shared_ptr<Card>>& cards);
    static size_t distinctSharedSources(const std::vector<std::shared_ptr<Card>>& cards);
    static size_t distinctFlags(const std::vector<std::shared_ptr<Card>>& cards, bool (*read)(const Card&));

    SegmentedControl* layoutPicker() const { return layout_; }
    QWidget* cameraPicker() const { return camera_; }
    QToolButton* sharedSourceMenuButton() const { return shared_; }
    QCheckBox* pictureInPictureToggle() const { return pip_; }
    QCheckBox* demoModeToggle() const { return demo_; }
    QPushButton* deleteAllButton() const { return deleteAll_; }
    // The opacity a control is drawn with (1.0, or 0.5 while the cards differ).
    static double opacity(const QWidget* control);
    // Whether the shared-source selector puts its choice live at once: the presented card
    // is one of the selected cards.
    bool appliesSharedSourceNow() const;

    void writeLayout(std::optional<SlideLayout> layout);
    void writeCameraSource(const std::optional<QString>& name);
    void writeSharedSource(const std::optional<QString>& name);
    void writePictureInPicture(bool on);
    void writeDemoMode(bool on);
    // Shows the cards' values again.
    void refresh();

private:
    std::vector<std::shared_ptr<Card>> cards() const;
    UndoManager* undoManager() const;
    // Sends the window state's will-change notification, while the window state lives.
    std::function<void()> notifier() const;
    void followCards();
    void fillSharedSourceMenu();

    std::shared_ptr<TarquelleDoc> document_;
    DocumentWindowState& windowState_;
    Presentation& presentation_;
    SegmentedControl* layout_;
    QWidget* camera_ = nullptr;
    QToolButton* shared_;
    QCheckBox* pip_;
    QCheckBox* demo_;
    QPushButton* deleteAll_;
    std::vector<QMetaObject::Connection> cardConnections_;
};

} // namespace vantle
