#include "app/dashboard/MirroredView.h"

#include "platform/core/Defaults.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QResizeEvent>

namespace vantle {

MirroredView::MirroredView(QWidget* content, Defaults& store, QWidget* parent)
    : QGraphicsView(parent), flip_(store, QStringLiteral("flipDesktopHUD"), false), content_(content)
{
    auto* scene = new QGraphicsScene(this);
    setScene(scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Presses on nothing fall through to the window, which drags on them.
    setInteractive(true);
    content_->setAttribute(Qt::WA_TranslucentBackground);
    proxy_ = scene->addWidget(content_);
    connect(&store, &Defaults::valueChanged, this, [this](const QString& key) {
        if (key == flip_.key()) refresh();
    });
    refresh();
}

QSize MirroredView::sizeHint() const { return content_->sizeHint(); }
// The content's own minimum (the HUD's 540 x 304) holds for the window around the mirror.
QSize MirroredView::minimumSizeHint() const
{
    return content_->minimumSize().expandedTo(content_->minimumSizeHint());
}

void MirroredView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    refresh();
}

void MirroredView::refresh()
{
    flipped_ = flip_.get();
    const QSize area = viewport()->size();
    proxy_->setGeometry(QRectF(QPointF(0, 0), QSizeF(area)));
    setSceneRect(QRectF(QPointF(0, 0), QSizeF(area)));
    // About the centre: the mirrored content covers the same area.
    setTransform(flipped_ ? QTransform(-1, 0, 0, 1, area.width(), 0) : QTransform());
    centerOn(QRectF(QPointF(0, 0), QSizeF(area)).center());
}

} // namespace vantle
