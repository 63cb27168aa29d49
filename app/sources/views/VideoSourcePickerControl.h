// The "Second Camera" pop-up of a card: the visible video sources by display name, each
// webcam-app camera followed by its sub-sources (tagged "camera/sub-source id"), an empty
// row for none, and the chosen name marked as missing when no row has it any more (a
// camera unplugged or renamed stays visible). Writes the choice into a binding.
#pragma once

#include "app/shell/Binding.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;

namespace vantle {

class Settings;
class VideoSources;

class VideoSourcePickerControl : public QWidget {
    Q_OBJECT
public:
    VideoSourcePickerControl(Binding<std::optional<QString>> cameraSourceName, VideoSources& state, Settings& settings,
                             QWidget* parent = nullptr);

    void setLabelHidden(bool hidden);
    // Rows as shown, and the tag of each (nothing for the empty row).
    QComboBox* comboBox() const { return combo_; }
    std::optional<QString> tag(int row) const;
    // Rebuilds the rows from the sources and settings and selects the bound name.
    void refresh();

private:
    void choose(int row);

    Binding<std::optional<QString>> cameraSourceName_;
    VideoSources& state_;
    Settings& settings_;
    QLabel* label_;
    QComboBox* combo_;
    bool refreshing_ = false;
    std::vector<QMetaObject::Connection> subsourceWatches_;
    QList<std::pair<QString, QString>> shownRows_;
    bool shownMissing_ = false;
};

} // namespace vantle
