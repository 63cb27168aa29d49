// The translucent background behind the teleprompter text box and the desktop HUD's
// control row. It fills its area with the window colour at the teleprompter opacity the
// HUD service holds ("teleprompter-opacity", 0.9 unless changed) and repaints the same
// widget whenever that opacity changes, so the desktop shows through a window that has a
// translucent background and a compositor. Where the window manager offers it, the desktop
// behind the views is blurred too (BlurBehind): each window asks for the blur behind its
// visible views, and asks again whenever one moves, resizes, shows or hides. Main thread
// only.
#pragma once

#include <QColor>
#include <QWidget>

namespace vantle {

class HUDService;

class VibrantView : public QWidget {
    Q_OBJECT
public:
    explicit VibrantView(HUDService& hudService, QWidget* parent = nullptr);
    ~VibrantView() override;

    // The opacity the background is painted at now.
    double alpha() const { return alpha_; }
    // Rounds the painted area's corners (0: square).
    void setCornerRadius(qreal radius);
    // The fill before opacity is applied.
    static QColor baseColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setAlpha(double alpha);

    double alpha_;
    qreal cornerRadius_ = 0;
};

} // namespace vantle
