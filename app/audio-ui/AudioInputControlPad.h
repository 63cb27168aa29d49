// The tile of one audio source in the dashboard's grid of inputs: a rose header with the
// source's name and whether it is monitored, which flips the caller's `open` flag, and a
// body with the caller's accessory, the source's meter and a detail line, which flips the
// caller's `muted`. It draws no mute state itself (its caller dims it) and keeps no state
// of its own; the caller makes a new tile when its values change. Main thread.
#pragma once

#include "app/shell/Binding.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace vantle {

class LUFSMeterView;
class LUFSMeterable;
class PadButton;

class AudioInputControlPad : public QWidget {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 8;
    static constexpr int headerImageHeight = 14;

    // The tile takes `accessory` (may be null) into its body.
    AudioInputControlPad(QString name, QString details, bool monitoringEnabled, Binding<bool> muted,
                         Binding<bool> open, std::shared_ptr<const LUFSMeterable> meter, QWidget* accessory,
                         QWidget* parent = nullptr);

    // The header's image name for the monitoring flag: "headphones" or "headphones.slash".
    static QString headerImageName(bool monitoringEnabled);

    PadButton* header() const { return header_; }
    PadButton* body() const { return body_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* headerImage() const { return headerImage_; }
    QLabel* detailsLabel() const { return details_; }
    QWidget* accessory() const { return accessory_; }
    LUFSMeterView* meterView() const { return meterView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elideDetails();

    QString detailsText_;
    Binding<bool> muted_;
    Binding<bool> open_;
    PadButton* header_;
    PadButton* body_;
    QLabel* name_;
    QLabel* headerImage_;
    QLabel* details_;
    QWidget* accessory_;
    LUFSMeterView* meterView_ = nullptr;
    QWidget* outline_ = nullptr;
};

} // namespace vantle
