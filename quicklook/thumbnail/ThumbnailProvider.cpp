#include "quicklook/thumbnail/ThumbnailProvider.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "platform/fonts/FixedPitchFont.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStringList>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <exception>

namespace vantle {

std::optional<QImage> ThumbnailProvider::drawThumbnail(const QString& path, QSize maximumSize)
{
    if (maximumSize.isEmpty()) return std::nullopt;
    std::shared_ptr<TarquelleDoc> doc;
    try {
        // Only the script and the settings are opened, by name, and nothing is written: a
        // file manager runs this on any document it shows, however big or odd its package.
        doc = TarquelleDoc::readOnly(path, scriptLimit);
    } catch (const std::exception&) {
        return std::nullopt;   // unreadable or undecodable: no picture, and nothing to say
    }
    if (!doc) return std::nullopt;
    return drawThumbnail(*doc, QFileInfo(path).isDir(), maximumSize);
}

QImage ThumbnailProvider::drawThumbnail(const TarquelleDoc& doc, bool package, QSize maximumSize)
{
    QImage picture(maximumSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Lines break between words, and inside a word too long for a line; whatever does
    // not fit the rectangle is cut off at its edge.
    painter.save();
    painter.setFont(textFont());
    painter.setPen(Qt::black);
    const QRectF rect = textRect(maximumSize);
    painter.setClipRect(rect);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Text past what fits is not even laid out: a script may hold many megabytes of it.
    painter.drawText(rect, joinedText(doc, visibleCharacters(maximumSize)), option);
    painter.restore();
    drawBadge(painter, badgeRect(maximumSize), package);
    painter.end();
    return picture;
}

QRectF ThumbnailProvider::textRect(QSize size)
{
    return QRectF(QPointF(0, 0), QSizeF(size)).adjusted(textInset, textInset, -textInset, -textInset);
}

QRectF ThumbnailProvider::badgeRect(QSize size)
{
    return {size.width() - badgeSize, size.height() - badgeSize, badgeSize, badgeSize};
}

QString ThumbnailProvider::joinedText(const TarquelleDoc& doc, qsizetype limit)
{
    QString joined;
    for (const auto& card : doc.script()->cards()) {
        if (joined.size() >= limit) break;
        if (&card != &doc.script()->cards().front()) joined += QStringLiteral("\n\n");
        joined += QStringView(card->text()).left(std::max<qsizetype>(0, limit - joined.size()));
    }
    if (joined.size() > limit) joined.truncate(limit);
    // Never half a surrogate pair.
    if (!joined.isEmpty() && joined.back().isHighSurrogate()) joined.chop(1);
    return joined;
}

qsizetype ThumbnailProvider::visibleCharacters(QSize size)
{
    const QFontMetricsF metrics(textFont());
    const QRectF rect = textRect(size);
    if (rect.width() <= 0 || rect.height() <= 0) return 0;
    // A glyph of another face, standing in for one this face lacks, may be far narrower
    // than this face's cells; a quarter of a cell leaves room for it.
    const double narrowest = std::max(1.0, metrics.averageCharWidth() / 4);
    const double lines = std::ceil(rect.height() / std::max(1.0, metrics.lineSpacing())) + 1;
    const double columns = std::ceil(rect.width() / narrowest) + 1;
    return qsizetype(lines * (columns + 1));
}

QFont ThumbnailProvider::textFont()
{
    // 12 units of the picture, whatever the screen's resolution: the thumbnail's own scale.
    QFont font = FixedPitchFont::system();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

// Drawn rather than loaded, so no missing picture can leave a thumbnail without its
// badge: a stack of cards for a package, a page with a folded corner for a single file.
void ThumbnailProvider::drawBadge(QPainter& painter, const QRectF& rect, bool package)
{
    painter.save();
    const QRectF r = rect.adjusted(3, 3, -3, -3);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    if (package) {
        const QColor colours[] = {QColor(0x9f, 0xc5, 0xf8), QColor(0x5b, 0x9b, 0xf0), QColor(0x1f, 0x6f, 0xd8)};
        const double step = r.height() / 6;
        for (int i = 0; i < 3; ++i) {
            const QRectF card(r.left() + (2 - i) * step, r.top() + i * step, r.width() - 2 * step, r.height() - 2 * step);
            QPainterPath path;
            path.addRoundedRect(card, 2.5, 2.5);
            painter.fillPath(path, colours[i]);
            painter.drawPath(path);
        }
    } else {
        const double fold = r.width() / 3;
        QPainterPath page;
        page.moveTo(r.topLeft());
        page.lineTo(r.right() - fold, r.top());
        page.lineTo(r.right(), r.top() + fold);
        page.lineTo(r.bottomRight());
        page.lineTo(r.bottomLeft());
        page.closeSubpath();
        painter.fillPath(page, QColor(0xf4, 0xf4, 0xf4));
        painter.drawPath(page);
        QPainterPath corner;
        corner.moveTo(r.right() - fold, r.top());
        corner.lineTo(r.right() - fold, r.top() + fold);
        corner.lineTo(r.right(), r.top() + fold);
        painter.drawPath(corner);
    }
    painter.restore();
}

} // namespace vantle
