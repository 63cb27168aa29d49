// The two outputs of the mix: the virtual microphone (meter, mute, its popover with the
// full meter and the Active/Disabled switch, or the set-up row while it is not up) and
// headphone monitoring (mute, the device picker with its volume fader). Owns no audio
// state: everything is read from and written to the shared audio state. In the pad layout
// the two are tiles with deep-link context menus. Main thread.
#pragma once

#include "app/audio/views/AudioPadLayout.h"
#include "app/audio/views/QueuedRefresh.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QToolButton;

namespace vantle {

class AEAudioDevice;
class AudioState;

class AudioOutputsView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* virtualMicDeepLink = "vantle://virtual-mic/toggle-mute";
    static constexpr const char* headphonesDeepLink = "vantle://audio-monitoring/toggle";
    static constexpr const char* installingText = "Installing virtual mic...";
    // The installer publishes the node itself, so its success needs no restart.
    static constexpr const char* installedText = "Virtual mic installed";
    static constexpr const char* failedText = "Installation cancelled.";

    AudioOutputsView(AudioPadLayout layout, AudioState& audioState, QWidget* parent = nullptr);
    ~AudioOutputsView() override;

    AudioPadLayout padLayout() const { return layout_; }
    bool showingHeadphonePopover() const { return showingHeadphonePopover_; }
    bool showingVirtualMicPopover() const { return showingVirtualMicPopover_; }
    void setShowingHeadphonePopover(bool showing);
    void setShowingVirtualMicPopover(bool showing);

    // What the set-up row shows for an installer status.
    struct SetUpRow {
        bool menu;          // "Please set up Virtual Mic" with "Install Virtual Mic..."
        QString status;     // shown in bold; empty: none
        enum class Symbol { progress, restart, warning } symbol;
    };
    static SetUpRow setUpRow(const std::optional<QString>& restartMessage);
    // Whether the virtual microphone's control (not the set-up row) is shown.
    bool showsVirtualMicControl() const;

    // The headphone output picker's rows: every output but the virtual microphone, the
    // one(s) named like the current device ticked; and, when no device carries the
    // preferred name, a last inactive "<name> (Not found)" row.
    struct PickerRow {
        QString title;
        QString uid;       // empty for the "not found" row
        bool checked;
        bool enabled;
    };
    std::vector<PickerRow> pickerRows() const;
    // The name of the headphone output's current device (empty without one).
    QString headphoneDeviceName() const;

    // The user's actions.
    void toggleHeadphones();
    void chooseOutput(const QString& uid);
    void toggleVirtualMicMuted();
    void installVirtualMic();

    // The widgets, for the embedding view and tests (none where the layout has none).
    QWidget* virtualMicControl() const { return virtualMicControl_; }
    QWidget* setUpRowWidget() const { return setUp_; }
    QWidget* headphoneButton() const { return headphoneButton_; }
    QToolButton* headphonePicker() const { return headphonePicker_; }
    QWidget* virtualMicPopover() const { return virtualMicPopover_; }
    QWidget* headphonePopover() const { return headphonePopover_; }
    // The context menu a secondary click at `pos` (in this view) offers; none without one.
    QMenu* contextMenuAt(QPoint pos);

    void refresh();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void build();
    void clear();
    QWidget* makeVirtualMicSection();
    QWidget* makeSetUpRow();
    QWidget* makeHeadphonePad();
    QWidget* makeVirtualMicPopover();
    QWidget* makeHeadphonePopover();
    QWidget* makeHeadphoneControls();
    void scheduleRefresh();

    AudioPadLayout layout_;
    AudioState& audioState_;
    bool showingHeadphonePopover_ = false;
    bool showingVirtualMicPopover_ = false;
    QWidget* virtualMicControl_ = nullptr;
    QWidget* setUp_ = nullptr;
    QWidget* headphoneButton_ = nullptr;
    QToolButton* headphonePicker_ = nullptr;
    QWidget* virtualMicPopover_ = nullptr;
    QWidget* headphonePopover_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    QObject* virtualMicWatch_ = nullptr;
    QueuedRefresh queuedRefresh_{this, [this] { refresh(); }};
};

} // namespace vantle
