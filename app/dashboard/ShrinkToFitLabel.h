// A one-line plain-text label whose font shrinks, down to a smallest share of its full
// size, so that its text fits its width; a text still too wide at the smallest size is
// elided at its end. text() stays the whole text and font() is the size it is drawn at.
// The fit is made again whenever the label's width changes. Main thread.
#pragma once

#include <QFont>
#include <QLabel>

namespace vantle {

class ShrinkToFitLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(qreal minimumScaleFactor READ minimumScaleFactor CONSTANT)
public:
    ShrinkToFitLabel(const QString& text, const QFont& fullSizeFont, qreal minimumScaleFactor, QWidget* parent = nullptr);

    qreal minimumScaleFactor() const { return minimumScaleFactor_; }
    const QFont& fullSizeFont() const { return fullSize_; }
    // The text as drawn: elided when it does not fit even at the smallest size.
    QString shownText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textArea() const;
    QFont scaled(qreal factor) const;
    void fit();

    const QFont fullSize_;
    const qreal minimumScaleFactor_;
};

} // namespace vantle
