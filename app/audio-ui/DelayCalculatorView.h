// The face of a delay calibration over a video preview, following the run's state: "Get
// Ready..." with two raised hands while the recorder starts, the clap prompt while it
// records, and once recorded a transparent layer with the marking sheet open on the
// preview's window (one sheet per run however many previews show it; Escape does not
// close it). Main thread.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;

namespace vantle {

class DelayCalculator;
class DelayCalculatorMarkupView;

class DelayCalculatorView : public QWidget {
    Q_OBJECT
public:
    explicit DelayCalculatorView(std::shared_ptr<DelayCalculator> delayCalculator, QWidget* parent = nullptr);
    ~DelayCalculatorView() override;

    static constexpr const char* getReadyText = "Get Ready...";
    static constexpr const char* clapText = "Clap and keep your hands together";

    // The text of the face shown now; empty once recorded.
    QString faceText() const;
    // The marking sheet while this view holds it open.
    QDialog* sheet() const { return qobject_cast<QDialog*>(sheet_.data()); }
    DelayCalculatorMarkupView* markupView() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void openSheet();

    std::shared_ptr<DelayCalculator> delayCalculator_;
    QStackedLayout* faces_;
    QWidget* getReady_;
    QWidget* clap_;
    QWidget* recorded_;
    // As a QObject: events reach the filter while the dialog is being destroyed.
    QPointer<QObject> sheet_;
};

} // namespace vantle
