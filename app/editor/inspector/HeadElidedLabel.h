// A one-line label that drops the start of a text too long for it ("…me.Application"),
// keeping the end, where application names and identifiers differ.
#pragma once

#include <QLabel>

namespace vantle {

class HeadElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit HeadElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString fullText_;
};

} // namespace vantle
