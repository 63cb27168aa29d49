// What the Stream Deck link reads of the running program and how it hands on the commands
// the plug-in sends. The composition root implements it over the presentation, the video
// sources, screen capture and the drawing-app client; tests implement it with plain
// values. Main thread only.
#pragma once

#include "app/link/NextActionButtonState.h"
#include "app/link/RunningApplication.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantle {

class StreamDeckProgramState : public QObject {
    Q_OBJECT
public:
    using Applications = std::vector<RunningApplication>;

    using QObject::QObject;
    ~StreamDeckProgramState() override = default;

    // Whether the program picture's arrangement is the aside layout.
    virtual bool asideLayout() const = 0;
    // What the next "next" would do now.
    virtual NextActionButtonState nextCardState() const = 0;
    // The display name of every video source, in list order.
    virtual QStringList videoSourceNames() const = 0;
    // The drawing app's live-title languages and tool images (base64 PNG texts); nothing
    // until the drawing app has sent them.
    virtual std::optional<QStringList> liveTitlesLanguages() const = 0;
    virtual std::optional<QStringList> toolImages() const = 0;
    // The running applications with whether a window stream of each shares its sound or
    // picture; nothing before screen capture has listed them.
    virtual std::optional<Applications> runningApplications() const = 0;

signals:
    // Each carries the new value: it may be announced before the source stores it.
    void asideLayoutChanged(bool aside);
    void nextCardStateChanged(vantle::NextActionButtonState state);
    void runningApplicationsChanged(const vantle::StreamDeckProgramState::Applications& applications);
};

} // namespace vantle
