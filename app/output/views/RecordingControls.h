// The record button, or the running recording's controls while the application state
// holds a recorder. Hidden while recording is not allowed in the settings. Given a
// document, recording first presents that document when it is not the one presented.
// The shell's windows that show them get them through the maker install() puts there.
#pragma once

#include "app/output/views/RecordingInProgressSlot.h"
#include "app/shell/views/RecordingControlsMaker.h"

#include <QWidget>

#include <memory>

class QPushButton;

namespace vantle {

class TarquelleDoc;

namespace output {

class RecordingControls : public QWidget {
    Q_OBJECT
public:
    using LabelStyle = RecordingControlsMaker::LabelStyle;

    explicit RecordingControls(std::shared_ptr<TarquelleDoc> startPresenting = nullptr, QWidget* parent = nullptr,
                               LabelStyle style = LabelStyle::titleAndIcon);

    // Makes the shell's windows (the menu-bar popover, the teleprompter window) show these
    // controls, and takes them out again; main thread, at start-up and at the end.
    static void install();
    static void uninstall();

    QPushButton* recordButton() const { return record_; }
    // The in-progress controls while a recorder is held, else nullptr.
    QWidget* inProgressControls() const { return inProgress_.controls(); }

    // Presents `document` unless it is already the presented one, then makes and starts
    // a recorder.
    static void record(const std::shared_ptr<TarquelleDoc>& document);

signals:
    // The controls came or went with the settings' permission to record.
    void shownChanged(bool shown);

private:
    void refresh();

    std::shared_ptr<TarquelleDoc> startPresenting_;
    const LabelStyle style_;
    QPushButton* record_;
    RecordingInProgressSlot inProgress_;
};

} // namespace output
} // namespace vantle
