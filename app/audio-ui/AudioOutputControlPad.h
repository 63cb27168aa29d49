// The tile of one audio output (headphone monitoring, the virtual microphone) in the
// dashboard's outputs: the output's symbol, struck through while muted, its meter, and,
// with a title, a drop-down button that flips the caller's `open` flag; a help button in
// the top trailing corner opens the caller's help text in a popup. The tile changes
// nothing in the audio model; while muted it is drawn at half opacity, help included.
// The caller makes a new tile when its values change. Main thread.
#pragma once

#include "app/shell/Binding.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QToolButton;

namespace vantle {

class LUFSMeterView;
class LUFSMeterable;

class AudioOutputControlPad : public QWidget {
    Q_OBJECT
public:
    static constexpr int tileHeight = 75;
    static constexpr int iconRowHeight = 40;
    static constexpr int iconExtent = 28;
    static constexpr double strikeScale = 1.4;

    using HelpContent = std::function<QWidget*()>;

    // The tile takes `warning` (may be null) beside its drop-down button.
    AudioOutputControlPad(QPixmap image, std::optional<QString> title, std::shared_ptr<const LUFSMeterable> meter,
                          QWidget* warning, bool muted, Binding<bool> open, bool showingHelp, bool hoveringOnDropdown,
                          bool hoveringOnHelp, HelpContent help, QWidget* parent = nullptr);
    ~AudioOutputControlPad() override;

    // The icon as drawn: `image` centred, with the strike over it while muted, as one picture.
    static QPixmap flattenedIcon(const QPixmap& image, bool muted, int extent, const QColor& strike);

    bool muted() const { return muted_; }
    bool showingHelp() const { return showingHelp_; }
    bool hoveringOnDropdown() const { return hoveringOnDropdown_; }
    bool hoveringOnHelp() const { return hoveringOnHelp_; }
    double opacity() const;

    QLabel* iconLabel() const { return icon_; }
    LUFSMeterView* meterView() const { return meterView_; }
    QWidget* titleRow() const { return titleRow_; }
    QToolButton* dropdownButton() const { return dropdown_; }
    QWidget* warning() const { return warning_; }
    QToolButton* helpButton() const { return helpButton_; }
    // The open help popup, or null.
    QWidget* helpPopup() const { return helpPopup_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setShowingHelp(bool showing);
    void applyHover();

    bool muted_;
    Binding<bool> open_;
    bool showingHelp_;
    bool hoveringOnDropdown_;
    bool hoveringOnHelp_;
    HelpContent help_;
    QLabel* icon_;
    LUFSMeterView* meterView_ = nullptr;
    QWidget* titleRow_ = nullptr;
    QToolButton* dropdown_ = nullptr;
    QWidget* warning_;
    QToolButton* helpButton_;
    QWidget* helpPopup_ = nullptr;
    QGraphicsOpacityEffect* dim_;
};

} // namespace vantle
