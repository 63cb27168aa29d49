// A warning over an area when the program audio gets loud: from -20 LUFS short-term the
// area is framed in orange, from -14 in red, and above -14 a message says the audio
// could be clipping. Transparent and click-through; reads its meter twice a second.
// Main thread.
#pragma once

#include <QWidget>

#include <memory>

namespace vantle {

class LUFSMeterable;
class MeterRefresh;

class LUFSWarningsOverlay : public QWidget {
    Q_OBJECT
public:
    enum class Warning { none, orangeFrame, redFrame, redFrameAndMessage };

    explicit LUFSWarningsOverlay(std::shared_ptr<const LUFSMeterable> meter, QWidget* parent = nullptr);

    static Warning warning(float shortTerm);
    static QString message() { return tr("Your audio could be clipping"); }
    Warning currentWarning() const;
    MeterRefresh& refresh() const { return *refresh_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const LUFSMeterable> meter_;
    MeterRefresh* refresh_;
};

} // namespace vantle
