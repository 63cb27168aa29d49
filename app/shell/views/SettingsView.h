// The settings window's content: one scrolling list of titled sections whose controls
// write the settings at once (no Save or Cancel). OBS: its port, and its password, which
// goes to the keyring through the settings' secret storage and never to the settings file
// or the log; the OBS client answers with a new password from its next connection on.
// mimoLive: host and port. OSC: the command server's port (the running server takes a
// changed port when Escape or Ctrl+. is pressed in the field, or at the next launch) and
// the applications that card triggers address. The update feed's address, where
// recordings land, the summary consent, the virtual-microphone prompt and the companion
// devices the user has let in.
//
// Port fields read their text as a whole number, empty or other text giving the field's
// fallback (0 for OBS, 49999 for OSC, 8989 for mimoLive); a number outside 1 to 65535 is
// not stored and the field says so. Main thread.
#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vantle {

class OSCAppEditor;
class Settings;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(Settings& settings, QWidget* parent = nullptr);

    QCheckBox* summariesToggle() const { return summaries_; }
    QLineEdit* obsPortField() const { return obsPort_; }
    QLineEdit* obsPasswordField() const { return obsPassword_; }
    QLineEdit* mimoLiveHostField() const { return mimoLiveHost_; }
    QLineEdit* mimoLivePortField() const { return mimoLivePort_; }
    QLineEdit* oscPortField() const { return oscPort_; }
    QLineEdit* updateFeedField() const { return updateFeed_; }
    QCheckBox* virtualMicPromptToggle() const { return virtualMicPrompt_; }
    QPushButton* addAppButton() const { return addApp_; }
    QList<OSCAppEditor*> oscAppRows() const;
    // The delete button of row `index`, or null.
    QPushButton* deleteButton(int index) const;

    // As wide as the list of settings beside the vertical scroll bar, so that no line of it
    // needs a horizontal one; as tall as the whole list (the window's screen limits that).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* portField(const QString& title, int stored, qint64 fallback, std::function<void(int)> store,
                         QLabel** error);
    void showPassword(const QString& stored);
    void passwordEdited(const QString& text);
    void restartOSCServer();
    void rebuildOSCRows();
    void updateOSCApp(int index, const QString& entry);
    void removeOSCApp(int index);
    void addOSCApp();

    Settings& settings_;
    QScrollArea* scroll_ = nullptr;
    QCheckBox* summaries_ = nullptr;
    QLineEdit* obsPort_ = nullptr;
    QLineEdit* obsPassword_ = nullptr;
    QLineEdit* mimoLiveHost_ = nullptr;
    QLineEdit* mimoLivePort_ = nullptr;
    QLineEdit* oscPort_ = nullptr;
    QLineEdit* updateFeed_ = nullptr;
    QCheckBox* virtualMicPrompt_ = nullptr;
    QPushButton* addApp_ = nullptr;
    QVBoxLayout* oscRows_ = nullptr;
    QWidget* oscRowsBox_ = nullptr;
    // The password field was edited before the keyring's answer came: the answer must
    // not overwrite what the user typed.
    bool passwordTouched_ = false;
};

} // namespace vantle
