// The application's toolbar button: a picture above a short caption (at most two lines,
// 100 points wide), optionally drawn highlighted in the brand colour, and dimmed while its
// window is not the active window. Dimming only changes the look: clicks still act. The
// editor window's "Teleprompter" button, the companion-app buttons and the toolbar form of
// the recording controls are made from it.
#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QStringList>

#include <functional>

namespace vantle {

class ToolbarButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int spacing = 6;
    static constexpr int padding = 8;
    static constexpr int captionWidth = 100;
    static constexpr int captionLineLimit = 2;

    ToolbarButton(const QString& titleKey, QIcon image, bool highlighted, int imageSize, std::function<void()> action,
                  QWidget* parent = nullptr);

    const QString& titleKey() const { return titleKey_; }
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    int imageSize() const { return imageSize_; }
    const QIcon& image() const { return image_; }
    void setImage(QIcon image);
    void setTitleKey(const QString& titleKey);
    // True while the hosting window is not the active one, from the first change of its
    // activation on: a window that opened in the background keeps full opacity until then.
    bool dimmed() const { return dimmed_; }
    double drawnOpacity() const { return dimmed_ ? 0.5 : 1.0; }

    // The caption as drawn, one text per line (the last line elided when cut).
    QStringList captionLines() const;
    QColor foreground() const;
    QColor background() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    // The whole padded area takes clicks, also where nothing is drawn.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QString titleKey_;
    QIcon image_;
    bool highlighted_;
    int imageSize_;
    std::function<void()> action_;
    bool dimmed_ = false;
};

} // namespace vantle
