#include "app/audio/views/PadSymbol.h"

#include "app/shell/SystemSymbol.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace vantle {

namespace {
void headphones(QPainter& p, double s)
{
    QPainterPath band;
    band.moveTo(0.18 * s, 0.62 * s);
    band.arcTo(QRectF(0.18 * s, 0.14 * s, 0.64 * s, 0.7 * s), 180, -180);
    p.setBrush(Qt::NoBrush);
    p.drawPath(band);
    p.setBrush(p.pen().color());
    p.drawRoundedRect(QRectF(0.1 * s, 0.55 * s, 0.2 * s, 0.32 * s), 0.05 * s, 0.05 * s);
    p.drawRoundedRect(QRectF(0.7 * s, 0.55 * s, 0.2 * s, 0.32 * s), 0.05 * s, 0.05 * s);
}

void diagonal(QPainter& p, double s) { p.drawLine(QPointF(0.15 * s, 0.85 * s), QPointF(0.85 * s, 0.15 * s)); }

void speaker(QPainter& p, double s, int waves)
{
    QPainterPath body;
    body.moveTo(0.08 * s, 0.38 * s);
    body.lineTo(0.24 * s, 0.38 * s);
    body.lineTo(0.46 * s, 0.18 * s);
    body.lineTo(0.46 * s, 0.82 * s);
    body.lineTo(0.24 * s, 0.62 * s);
    body.lineTo(0.08 * s, 0.62 * s);
    body.closeSubpath();
    p.setBrush(p.pen().color());
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    for (int wave = 1; wave <= waves; ++wave) {
        const double r = 0.12 * s * wave;
        p.drawArc(QRectF(0.5 * s - r, 0.5 * s - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

void warning(QPainter& p, double s, const QColor& color)
{
    QPainterPath triangle;
    triangle.moveTo(0.5 * s, 0.08 * s);
    triangle.lineTo(0.95 * s, 0.9 * s);
    triangle.lineTo(0.05 * s, 0.9 * s);
    triangle.closeSubpath();
    p.setBrush(color);
    p.drawPath(triangle);
    p.setPen(QPen(Qt::black, 0.09 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.5 * s, 0.36 * s), QPointF(0.5 * s, 0.62 * s));
    p.drawPoint(QPointF(0.5 * s, 0.77 * s));
}

int waves(const QString& name)
{
    if (name == QLatin1String("speaker.wave.1.fill")) return 1;
    if (name == QLatin1String("speaker.wave.2.fill")) return 2;
    if (name == QLatin1String("speaker.wave.3.fill")) return 3;
    return 0;
}
} // namespace

bool PadSymbol::drawn(const QString& name)
{
    static const QStringList names = {QStringLiteral("headphones"),          QStringLiteral("headphones.slash"),
                                      QStringLiteral("line.diagonal"),       QStringLiteral("exclamationmark.triangle.fill"),
                                      QStringLiteral("speaker.fill"),        QStringLiteral("speaker.wave.1.fill"),
                                      QStringLiteral("speaker.wave.2.fill"), QStringLiteral("speaker.wave.3.fill"),
                                      QStringLiteral("speaker.slash"),       QStringLiteral("arrowtriangle.down.square.fill"),
                                      QStringLiteral("questionmark.circle.fill"), QStringLiteral("mic.fill"),
                                      QStringLiteral("music.quarternote.3")};
    return names.contains(name);
}

QPixmap PadSymbol::pixmap(const QString& name, int extent, const QColor& color, qreal devicePixelRatio)
{
    QPixmap image(QSize(extent, extent) * devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    if (!drawn(name)) {
        const QIcon themed = SystemSymbol::icon(name);
        if (!themed.isNull()) return themed.pixmap(QSize(extent, extent), devicePixelRatio);
        return image;
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = extent;
    p.setPen(QPen(color, std::max(1.0, 0.09 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (name.startsWith(QLatin1String("headphones"))) {
        headphones(p, s);
        if (name.endsWith(QLatin1String(".slash"))) diagonal(p, s);
    } else if (name == QLatin1String("line.diagonal")) {
        diagonal(p, s);
    } else if (name == QLatin1String("exclamationmark.triangle.fill")) {
        p.setPen(Qt::NoPen);
        warning(p, s, color);
    } else if (name == QLatin1String("arrowtriangle.down.square.fill")) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(0.1 * s, 0.1 * s, 0.8 * s, 0.8 * s), 0.18 * s, 0.18 * s);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.drawPolygon(QPolygonF({QPointF(0.3 * s, 0.38 * s), QPointF(0.7 * s, 0.38 * s), QPointF(0.5 * s, 0.66 * s)}));
    } else if (name == QLatin1String("mic.fill")) {
        p.setBrush(color);
        p.drawRoundedRect(QRectF(0.36 * s, 0.08 * s, 0.28 * s, 0.5 * s), 0.14 * s, 0.14 * s);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(0.24 * s, 0.3 * s, 0.52 * s, 0.44 * s), 180 * 16, 180 * 16);
        p.drawLine(QPointF(0.5 * s, 0.74 * s), QPointF(0.5 * s, 0.9 * s));
        p.drawLine(QPointF(0.34 * s, 0.9 * s), QPointF(0.66 * s, 0.9 * s));
    } else if (name == QLatin1String("music.quarternote.3")) {
        p.setBrush(color);
        p.drawEllipse(QRectF(0.14 * s, 0.66 * s, 0.26 * s, 0.2 * s));
        p.drawEllipse(QRectF(0.56 * s, 0.58 * s, 0.26 * s, 0.2 * s));
        p.drawLine(QPointF(0.38 * s, 0.76 * s), QPointF(0.38 * s, 0.18 * s));
        p.drawLine(QPointF(0.8 * s, 0.68 * s), QPointF(0.8 * s, 0.1 * s));
        p.setPen(QPen(color, 0.12 * s, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(0.38 * s, 0.22 * s), QPointF(0.8 * s, 0.14 * s));
    } else if (name == QLatin1String("questionmark.circle.fill")) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(0.05 * s, 0.05 * s, 0.9 * s, 0.9 * s));
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(std::max(1, int(0.68 * s)));
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
    } else {
        speaker(p, s, waves(name));
        if (name == QLatin1String("speaker.slash")) diagonal(p, s);
    }
    return image;
}

QIcon PadSymbol::icon(const QString& name, const QColor& color)
{
    QIcon icon;
    for (int extent : {16, 24, 32, 48}) icon.addPixmap(pixmap(name, extent, color));
    return icon;
}

} // namespace vantle
