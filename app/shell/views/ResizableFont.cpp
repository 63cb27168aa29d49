#include "app/shell/views/ResizableFont.h"

#include "app/shell/FontScale.h"
#include "platform/fonts/FixedPitchFont.h"

#include <QFontDatabase>

namespace vantle {

namespace {
// Sizes of the text styles relative to body text. Only the size is taken from a style:
// every scaled font has the regular weight, a headline included.
double relativeSize(ResizableFont::Style style)
{
    using S = ResizableFont::Style;
    switch (style) {
    case S::largeTitle: return 26.0 / 13.0;
    case S::title: return 22.0 / 13.0;
    case S::headline: return 1.0;
    case S::body: return 1.0;
    case S::callout: return 12.0 / 13.0;
    case S::subheadline: return 11.0 / 13.0;
    case S::footnote: return 10.0 / 13.0;
    case S::caption: return 10.0 / 13.0;
    }
    return 1.0;
}
} // namespace

ResizableFont::ResizableFont(QWidget* target, Style style, Design design, double fontScale)
    : QObject(target), target_(target), style_(style), design_(design), fontScale_(fontScale)
{
    connect(&FontScale::shared(), &FontScale::changed, this, [this](double scale) {
        fontScale_ = scale;
        apply();
    });
    apply();
}

QFont ResizableFont::font(Style style, Design design, double fontScale)
{
    QFont f = design == Design::monospaced ? FixedPitchFont::system()
                                           : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (design == Design::serif) {
        f.setFamilies({QStringLiteral("serif")});
        f.setStyleHint(QFont::Serif);
    }
    // No rounded face ships with the desktop fonts; rounded text uses the standard face.
    const double body = f.pointSizeF() > 0 ? f.pointSizeF() : 10.0;
    f.setPointSizeF(body * relativeSize(style) * fontScale);
    return f;
}

void ResizableFont::apply()
{
    if (target_) target_->setFont(font(style_, design_, fontScale_));
}

} // namespace vantle
