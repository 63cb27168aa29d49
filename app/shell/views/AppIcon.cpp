/*
 * Finds an application's icon through its desktop entry and shows it, turning a busy arc until it
 * has one. Each show starts a look-up: a pool thread reads the entry for the icon name, then the
 * main thread makes the QIcon and sets it. Whether image_ is null decides between arc and picture,
 * so a failed look-up just leaves the arc turning. The shared alive_ flag ties the two threads'
 * work to the view's lifetime.
 */
#include "app/shell/views/AppIcon.h"

#include "app/shell/DesktopEntry.h"
#include "platform/dispatch/MainQueue.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

namespace vantle {

namespace {

// The installed entry for an id: the entry of that name, else one that names the id as
// its window class.
QString entryPath(const QString& bundleIdentifier)
{
    // The direct name is tried first because it needs no file to be opened; the scan below may
    // read every installed entry.
    const QString named =
        QStandardPaths::locate(QStandardPaths::ApplicationsLocation, bundleIdentifier + QStringLiteral(".desktop"));
    if (!named.isEmpty()) return named;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            if (DesktopEntry::mainGroupValueOfFile(path, QStringLiteral("StartupWMClass")) == bundleIdentifier) return path;
        }
    }
    return {};
}

} // namespace

AppIcon::AppIcon(std::optional<QString> bundleIdentifier, int size, QWidget* parent)
    : QLabel(parent), bundleIdentifier_(std::move(bundleIdentifier)), size_(size), spin_(new QTimer(this))
{
    setFixedSize(size, size);
    // Steps of 30 degrees every 80 ms make a full turn in 12 steps, just under a second.
    spin_->setInterval(80);
    connect(spin_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

// Destruction and the check in load() both happen on the main thread, so the flag needs no lock.
AppIcon::~AppIcon() { *alive_ = false; }

void AppIcon::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    // A view that already has its icon does not spin again, though load() still looks the icon up
    // afresh.
    if (isLoading()) spin_->start();
    load();
}

void AppIcon::load()
{
    // Without an identifier there is nothing to look up, and the arc started by showEvent goes on
    // turning.
    if (!bundleIdentifier_) return;
    // Reading the installed entries may touch the disk; the icon itself is made back on
    // the main thread, where icon themes live.
    QThreadPool::globalInstance()->start([id = *bundleIdentifier_, alive = alive_, self = this] {
        // The worker uses only its own copies and the static iconName; it carries self along but
        // must not dereference it, since the view may be destroyed meanwhile.
        const std::optional<QString> name = iconName(id);
        if (!name) return;
        MainQueue::async([alive, self, name = *name] {
            // Must come before any use of self, which dangles once the view is gone.
            if (!*alive) return;
            const QIcon found = iconFromName(name);
            if (found.isNull()) return;
            // Set before the pixmap, so the repaint that follows finds isLoading() false and draws
            // the label instead of the arc.
            self->image_ = found;
            self->spin_->stop();
            self->setPixmap(found.pixmap(self->size_, self->size_));
            emit self->loaded();
        });
    });
}

void AppIcon::paintEvent(QPaintEvent* event)
{
    if (!isLoading()) {
        QLabel::paintEvent(event);
        return;
    }
    // An indeterminate busy indicator: a quarter arc turning.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = palette().color(QPalette::WindowText);
    ink.setAlphaF(0.6f);
    // The pen grows with the view but never falls below 1.5: size 16 gives 1.6, size 10 would give
    // 1.0 and gets 1.5.
    painter.setPen(QPen(ink, std::max(1.5, size_ / 10.0), Qt::SolidLine, Qt::RoundCap));
    // A fifth is left free on each side, which keeps the thick round-capped line inside the view:
    // at size 16 the inset is 3.2 and the arc's square 9.6.
    const qreal inset = size_ / 5.0;
    painter.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -angle_ * 16, 270 * 16);
}

std::optional<QString> AppIcon::iconName(const QString& bundleIdentifier)
{
    // An id is a file name, never a path.
    if (bundleIdentifier.isEmpty() || bundleIdentifier.contains(u'/')) return std::nullopt;
    const QString entry = entryPath(bundleIdentifier);
    if (entry.isEmpty()) return std::nullopt;
    return DesktopEntry::mainGroupValueOfFile(entry, QStringLiteral("Icon"));
}

QIcon AppIcon::iconFromName(const QString& name)
{
    // An Icon value may be a full path or a theme name. A path to a missing file gives a null
    // icon, which load() treats as not found.
    if (QFileInfo(name).isAbsolute()) return QFileInfo::exists(name) ? QIcon(name) : QIcon();
    return QIcon::fromTheme(name);
}

QIcon AppIcon::icon(const QString& bundleIdentifier)
{
    const auto name = iconName(bundleIdentifier);
    return name ? iconFromName(*name) : QIcon();
}

} // namespace vantle
