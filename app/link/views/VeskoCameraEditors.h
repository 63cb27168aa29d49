// The editors of a connected webcam-app device's sub-sources, one per sub-source in the
// device's order, following the device's reports: the column is made again when its
// name, its sub-sources or its selection change (value changes the controls view follows
// itself). `topPadding` sits above the column only while it holds an editor. Main
// thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace vantle {

class VeskoCameraEditor;
class VeskoControlsView;
class VeskoNetworkCamera;

class VeskoCameraEditors : public QWidget {
    Q_OBJECT
public:
    explicit VeskoCameraEditors(std::shared_ptr<VeskoNetworkCamera> camera, int topPadding = 0,
                                QWidget* parent = nullptr);
    ~VeskoCameraEditors() override;

    const std::vector<VeskoCameraEditor*>& editors() const { return editors_; }
    // The copy buttons of the rows, in the device's order.
    std::vector<QPushButton*> rows() const;
    // Below the selected sub-source's row; null while the device reports none selected.
    VeskoControlsView* controlsView() const;

private:
    void refresh();
    QString shownState() const;

    std::shared_ptr<VeskoNetworkCamera> camera_;
    int topPadding_;
    QVBoxLayout* layout_ = nullptr;
    std::vector<VeskoCameraEditor*> editors_;
    QString shown_;
};

} // namespace vantle
