// The panel in which a card's shared screen source is chosen. While the card shares
// nothing it lists the displays (the shared desktop's display checked), the applications
// and their windows, and asks screen capture for fresh lists each time the list shows;
// a click stores the row's name in the card ("Display W x H", the application's name,
// "Application: Title") as one undo step. While the card shares a source it shows the
// name with the icon of the application it names, a button that clears it (undoable
// too), the card's URL triggers and, for a phone or tablet source, the device frame
// chosen for it, stored per source name under "frame-for-" + name (not undoable). It
// keeps no state: every change of the card, the capture lists or the frame catalogue
// redraws it. Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vantle {

class AppLabel;
class Card;
class DeviceFrameCatalogue;
class ScreenCapture;
class UndoManager;

class ScreenCapturePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int nameRole = Qt::UserRole;          // the name a row writes
    static constexpr int opacityRole = Qt::UserRole + 1;   // 1.0 or 0.5
    static const QString frameKeyPrefix;                   // "frame-for-"

    // Which source names name a phone or tablet, in case-sensitive letters: the popover's
    // those holding "iPad" or "iPhone"; the inspector's those holding "iPad" or "Phone"
    // (a plain "Phone" too).
    enum class DeviceNames { iPadOrIPhone, iPadOrPhone };

    // Over the installed screen capture and device-frame catalogue.
    ScreenCapturePanel(std::shared_ptr<Card> card, UndoManager* undoManager, QWidget* parent = nullptr,
                       DeviceNames deviceNames = DeviceNames::iPadOrIPhone);
    ScreenCapturePanel(std::shared_ptr<Card> card, UndoManager* undoManager, ScreenCapture* state,
                       DeviceFrameCatalogue* deviceFrames, QWidget* parent = nullptr,
                       DeviceNames deviceNames = DeviceNames::iPadOrIPhone);

    // Whether a source name gets the device-frame picker.
    static bool namesDevice(const QString& sourceName, DeviceNames deviceNames = DeviceNames::iPadOrIPhone);

    bool showsList() const;
    QTreeWidget* list() const { return list_; }
    // The section header item of that title in the list; null when absent.
    QTreeWidgetItem* section(const QString& title) const;
    // The chosen source's label: its application's icon and its name.
    AppLabel* chosenLabel() const;
    QLabel* chosenName() const;
    QToolButton* clearButton() const { return clear_; }
    QComboBox* framePicker() const { return frames_; }
    QWidget* triggersEditor() const { return triggers_; }

    // Clicks the row as a user does.
    void choose(QTreeWidgetItem* row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw(const std::optional<QString>& sharedSourceName);
    void fillList();
    void fillChosen(const QString& name);
    void refreshLists();

    std::shared_ptr<Card> card_;
    QPointer<UndoManager> undoManager_;
    ScreenCapture* state_;
    DeviceFrameCatalogue* deviceFrames_;
    const DeviceNames deviceNames_;
    QStackedWidget* faces_;
    QTreeWidget* list_;
    QWidget* chosen_;
    QHBoxLayout* chosenRow_;
    QPointer<AppLabel> chosenLabel_;
    QToolButton* clear_;
    QComboBox* frames_;
    QWidget* triggers_ = nullptr;
    std::optional<QString> shownName_;
    bool listShown_ = false;
    bool filling_ = false;
};

} // namespace vantle
