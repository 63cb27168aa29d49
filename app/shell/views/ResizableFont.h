// Gives a widget (and the children that inherit its font) the system font of a text
// style, scaled by the window text scale, and follows later changes of the scale.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vantle {

class ResizableFont : public QObject {
    Q_OBJECT
public:
    enum class Style { largeTitle, title, headline, body, callout, subheadline, footnote, caption };
    enum class Design { standard, serif, monospaced, rounded };

    // Owned by `target`. `fontScale` is the scale to start with; later changes of the
    // setting are applied as they come.
    ResizableFont(QWidget* target, Style style, Design design, double fontScale);

    // The font the style and design give at `fontScale`.
    static QFont font(Style style, Design design, double fontScale);

    double fontScale() const { return fontScale_; }

private:
    void apply();

    QPointer<QWidget> target_;
    Style style_;
    Design design_;
    double fontScale_;
};

} // namespace vantle
