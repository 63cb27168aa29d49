// The live picture of a screen-capture source known only by its capture name (a display,
// an application on the shared desktop, a window), for the card preview of the deck slide
// editor. It runs a silent capture stream of its own for the name, restarts it when the
// name changes (with a busy indicator over the old picture meanwhile) and stops it when it
// goes. Reloads run one at a time and the latest name wins, so there is never more than
// one stream and every replaced stream is stopped. Main thread.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QProgressBar;

namespace vantle {

class SampleBufferPlayer;
class ScreenCapture;
class VideoSourcesState;
class WindowStream;

class CaptureNamePreview : public QWidget {
    Q_OBJECT
    // For the deck slide editor, which knows the preview only as a widget.
    Q_PROPERTY(QString name READ name WRITE setName)
public:
    // `cameras` is handed in for the views below and not read here.
    CaptureNamePreview(QString name, VideoSourcesState* cameras, ScreenCapture& screenCapture, QWidget* parent = nullptr);
    ~CaptureNamePreview() override;

    const QString& name() const { return name_; }
    // A name that differs as text restarts the stream; the same text does nothing.
    void setName(const QString& name);

    const std::shared_ptr<WindowStream>& stream() const { return stream_; }
    bool changing() const { return changing_; }
    SampleBufferPlayer* player() const { return player_; }   // null while there is no stream
    QProgressBar* busyIndicator() const { return busy_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void load(const QString& name);
    void stop();
    void reload();
    void showStream();

    QString name_;
    VideoSourcesState* cameras_;
    ScreenCapture& screenCapture_;
    std::shared_ptr<WindowStream> stream_;
    bool changing_ = false;
    bool loaded_ = false;
    bool reloadQueued_ = false;
    SampleBufferPlayer* player_ = nullptr;
    QProgressBar* busy_;
};

} // namespace vantle
