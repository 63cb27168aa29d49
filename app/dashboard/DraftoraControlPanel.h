// The drawing app's remote commands, listed in the drawing-app button's popover: once the
// iPad holds a connection and has sent its first control message, one row per command
// (numbered commands with their number strip), "Unload Media" and, when the iPad reported
// a selected video, a row that loads it. Every row runs its "vantle://" command through
// the program's own URL handler; the panel itself sends nothing. Without a connection, or
// before the first control message, it shows nothing and takes no space. Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace vantle {

class ConnectionStatus;
class DraftoraClientImpl;
class URLCommandRow;

class DraftoraControlPanel : public QWidget {
    Q_OBJECT
public:
    // `client` may be null (no drawing-app client in this run): the panel stays empty.
    DraftoraControlPanel(DraftoraClientImpl* client, ConnectionStatus& status, QWidget* parent = nullptr);

    // Makes the panel of every drawing-app button's popover over the program's client.
    static void install(DraftoraClientImpl* client);

    // "Unload Media" shares no key with "Clear Drawing" ("x"): with both shown, one key
    // bound twice would run neither.
    static QKeySequence unloadMediaShortcut();
    // "ipad-video/" and the name percent-encoded as a URL path allows.
    static QString videoPath(const QString& selection);

    // Whether the command rows are shown (connection held and a control message received).
    bool showsCommands() const { return commands_ != nullptr; }
    QWidget* commandRows() const { return commands_; }
    // The selected video's row; null while the iPad reported none.
    URLCommandRow* selectedVideoRow() const { return videoRow_; }

private:
    void refresh();
    void showSelection(const std::optional<QString>& selection);

    QPointer<DraftoraClientImpl> client_;
    ConnectionStatus& status_;
    QVBoxLayout* layout_;
    QWidget* commands_ = nullptr;
    QLabel* videoHeading_ = nullptr;
    URLCommandRow* videoRow_ = nullptr;
    std::optional<QString> shownSelection_;
};

} // namespace vantle
