#include "app/shell/views/ProgramWindow.h"

#include "app/shell/SystemSymbol.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cmath>

namespace vantle {

namespace {

// The repaint rate follows the screen's; 60 Hz before the window has one.
int refreshInterval(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    const double rate = screen ? screen->refreshRate() : 60.0;
    return std::max(4, int(std::lround(1000.0 / (rate > 1.0 ? rate : 60.0))));
}

} // namespace

const QList<QSize>& ProgramWindow::availableSizes()
{
    static const QList<QSize> sizes{{1920, 1080}, {1280, 720}, {960, 540}, {480, 270}};
    return sizes;
}

QString ProgramWindow::sizeTitle(QSize size)
{
    return QStringLiteral("%1\u00D7%2").arg(size.width()).arg(size.height());
}

QSize ProgramWindow::windowSizeFor(QSize pixels, double scale)
{
    if (!(scale > 0.0)) scale = 2.0;
    return QSize(int(std::lround(pixels.width() / scale)), int(std::lround(pixels.height() / scale)));
}

ProgramWindow::ProgramWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgramWindow"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);

    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("ProgramWindowStrip"));
    auto* layout = new QHBoxLayout(strip_);
    close_ = new QPushButton(tr("Close"), strip_);
    resolution_ = new QComboBox(strip_);
    resolution_->setToolTip(tr("Resolution"));
    resolution_->setAccessibleName(tr("Resolution"));
    for (const QSize& size : availableSizes())
        resolution_->addItem(sizeTitle(size), size);
    resolution_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    fullScreen_ = new QToolButton(strip_);
    layout->addWidget(close_);
    layout->addWidget(resolution_);
    layout->addWidget(fullScreen_);
    strip_->adjustSize();
    strip_->move(0, 0);
    strip_->hide();

    connect(close_, &QPushButton::clicked, this, [this] {
        if (QWidget* w = window()) w->close();
    });
    connect(resolution_, &QComboBox::activated, this, [this](int index) {
        choose(resolution_->itemData(index).toSize());
    });
    connect(fullScreen_, &QToolButton::clicked, this, &ProgramWindow::toggleFullScreen);

    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &ProgramWindow::refresh);
    updateStrip();
}

ProgramWindow::~ProgramWindow()
{
    if (watching_ && ProgramPictureFeed::current().watch) ProgramPictureFeed::current().watch(false);
}

void ProgramWindow::refresh()
{
    const ProgramPictureFeed& source = ProgramPictureFeed::current();
    if (!source.newest) return;
    Picture picture = source.newest();
    if (picture.serial == shownSerial_ && !picture_.isNull() == !picture.image.isNull()) return;
    shownSerial_ = picture.serial;
    picture_ = std::move(picture.image);
    update();
}

void ProgramWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (picture_.isNull()) return;
    // The picture keeps its own aspect inside the window: a frame of another size than
    // the program's is scaled from its own extent, never read beyond it.
    const QSizeF scaled = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0, scaled.width(),
                        scaled.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture_, QRectF(picture_.rect()));
}

bool ProgramWindow::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) configureHost();
    return QWidget::event(event);
}

void ProgramWindow::configureHost()
{
    QWidget* host = window();
    if (host == host_) return;
    if (host_) host_->removeEventFilter(this);
    host_ = host;
    if (!host_) return;
    host_->installEventFilter(this);
    if (host_ == this || host_->isVisible()) return;
    // No title bar and no buttons; the strip closes the window.
    host_->setWindowFlag(Qt::FramelessWindowHint, true);
    if (auto stored = Defaults::standard().dataValue(QString::fromLatin1(kGeometryKey)))
        host_->restoreGeometry(*stored);
}

void ProgramWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    configureHost();
    if (!watching_) {
        watching_ = true;
        if (ProgramPictureFeed::current().watch) ProgramPictureFeed::current().watch(true);
    }
    timer_->start(refreshInterval(this));
    refresh();
    updateStrip();
}

void ProgramWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_->stop();
    if (watching_) {
        watching_ = false;
        if (ProgramPictureFeed::current().watch) ProgramPictureFeed::current().watch(false);
    }
}

bool ProgramWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == host_) {
        switch (event->type()) {
        case QEvent::Resize:
            // The window keeps 16:9: its height follows its width.
            if (!adjusting_ && !hostIsFullScreen()) {
                const QSize s = host_->size();
                const int height = int(std::lround(s.width() * 9.0 / 16.0));
                if (std::abs(height - s.height()) > 1) {
                    adjusting_ = true;
                    host_->resize(s.width(), height);
                    adjusting_ = false;
                }
            }
            break;
        case QEvent::WindowStateChange:
            updateStrip();
            break;
        case QEvent::Close:
        case QEvent::Hide:
            saveGeometry();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProgramWindow::saveGeometry()
{
    if (host_ && host_ != this)
        Defaults::standard().setValue(QString::fromLatin1(kGeometryKey), json::fromData(host_->saveGeometry()));
}

bool ProgramWindow::hostIsFullScreen() const
{
    const QWidget* host = window();
    return host && host->isFullScreen();
}

void ProgramWindow::choose(QSize pixels)
{
    chosenSize_ = pixels;
    const int index = availableSizes().indexOf(pixels);
    if (index >= 0 && resolution_->currentIndex() != index) resolution_->setCurrentIndex(index);
    QWidget* host = window();
    if (!host || host == this) return;
    const QScreen* screen = host->windowHandle() ? host->windowHandle()->screen() : nullptr;
    const double scale = screen ? screen->devicePixelRatio() : 2.0;
    const QPoint origin = host->pos();
    host->resize(windowSizeFor(pixels, scale));
    host->move(origin);
    update();
}

void ProgramWindow::toggleFullScreen()
{
    QWidget* host = window();
    if (!host) return;
    if (host->isFullScreen())
        host->showNormal();
    else
        host->showFullScreen();
    updateStrip();
}

void ProgramWindow::updateStrip()
{
    const bool full = hostIsFullScreen();
    resolution_->setVisible(!full);
    const QString symbol = full ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                                : QStringLiteral("arrow.up.left.and.arrow.down.right");
    const QIcon icon = SystemSymbol::icon(symbol);
    fullScreen_->setIcon(icon);
    fullScreen_->setText(icon.isNull() ? (full ? tr("Exit Full Screen") : tr("Full Screen")) : QString());
    fullScreen_->setAccessibleName(full ? tr("Exit Full Screen") : tr("Full Screen"));
    strip_->adjustSize();
}

void ProgramWindow::setHovering(bool hovering)
{
    hovering_ = hovering;
    if (hovering) updateStrip();
    strip_->setVisible(hovering);
    if (hovering) strip_->raise();
}

void ProgramWindow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void ProgramWindow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void ProgramWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) toggleFullScreen();
}

// Without a title bar the window moves by dragging its picture.
void ProgramWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    QWidget* host = window();
    if (host && host->windowHandle() && host->windowHandle()->startSystemMove()) return;
    if (host) dragOffset_ = event->globalPosition().toPoint() - host->pos();
}

void ProgramWindow::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* host = window();
    if (host && host != this && (event->buttons() & Qt::LeftButton) && !host->isFullScreen() && !dragOffset_.isNull())
        host->move(event->globalPosition().toPoint() - dragOffset_);
}

} // namespace vantle
