/*
 * Lays out the row and brings a click, the shortcut and the copied link down to one path. The
 * constructor builds the labels and ends in setPath, which switches the row between running and
 * only showing; the shortcut and the menu are made there when first needed and kept afterwards.
 * Their handlers read the path when they fire, not when they were connected, so a changed path
 * needs no reconnecting.
 */
#include "app/dashboard/URLCommandRow.h"

#include "app/control/TriggerFiring.h"
#include "app/dashboard/CopyURLButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

namespace vantle {

URLCommandRow::URLCommandRow(QIcon icon, QString title, std::optional<QString> path,
                             std::optional<QKeySequence> shortcut, std::optional<QString> shortcutText, QWidget* parent)
    : QWidget(parent), path_(std::move(path)), shortcut_(std::move(shortcut)), shortcutText_(std::move(shortcutText))
{
    setObjectName(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    column->addLayout(line);
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setPixmap(icon.pixmap(20, 20));
        iconLabel->setFixedWidth(20);
        line->addWidget(iconLabel);
    }
    line->addWidget(new QLabel(title, this));
    // Read once, while the row is built, so a later setPath leaves the label as it is. The label
    // is rich text, hence the escaping: a "<" in the hint would otherwise start a tag.
    if (const QString text = hint(); !text.isEmpty()) {
        auto* hintLabel = new QLabel(QStringLiteral(" (<b>%1</b>)").arg(text.toHtmlEscaped()), this);
        hintLabel->setObjectName(QStringLiteral("hint"));
        hintLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line->addWidget(hintLabel);
    }
    line->addStretch(1);
    copiedLabel_ = new QLabel(QStringLiteral("<i>Copied!</i>"), this);
    copiedLabel_->setStyleSheet(QStringLiteral("color: rgba(128, 128, 128, 255);"));
    copiedLabel_->setVisible(false);
    line->addWidget(copiedLabel_);
    // The link itself, under the title, for the user who pastes it into another tool.
    urlLabel_ = new QLabel(this);
    urlLabel_->setObjectName(QStringLiteral("url"));
    urlLabel_->setTextFormat(Qt::PlainText);
    urlLabel_->setForegroundRole(QPalette::PlaceholderText);
    urlLabel_->setContentsMargins(iconWidth(icon), 0, 0, 0);
    column->addWidget(urlLabel_);
    content_ = new QHBoxLayout;
    column->addLayout(content_);
    // setPath puts the title into the tooltip, so it must be set first.
    title_ = title;
    setPath(path_);
}

// The sum repeats the icon label's fixed width and the line's spacing, so a change to either
// belongs here too: 24 with an icon, 0 without.
int URLCommandRow::iconWidth(const QIcon& icon) { return icon.isNull() ? 0 : 20 + 4; }

QString URLCommandRow::shortcutLabel(const QKeySequence& shortcut)
{
    // As the desktop writes keys, the way menus show them ("Ctrl+Alt+Z").
    return shortcut.toString(QKeySequence::NativeText);
}

void URLCommandRow::open(const QString& path)
{
    // Strict parsing rejects malformed text where the tolerant mode would try to repair it, so no
    // silently altered URL is run.
    const QUrl url(QStringLiteral("vantle://") + path, QUrl::StrictMode);
    if (!url.isValid()) return;
    TriggerFiring::openURL(url);
}

std::optional<QString> URLCommandRow::url() const
{
    if (!path_) return std::nullopt;
    return QStringLiteral("vantle://") + *path_;
}

QString URLCommandRow::hint() const
{
    if (shortcut_) return shortcutLabel(*shortcut_);
    return shortcutText_.value_or(QString());
}

void URLCommandRow::setPath(std::optional<QString> path)
{
    path_ = std::move(path);
    const bool active = path_.has_value();
    const QString link = url().value_or(QString());
    urlLabel_->setText(link);
    urlLabel_->setVisible(active);
    setToolTip(active ? tr("%1: opens %2. Click to run it, right-click to copy the link.").arg(title_, link) : QString());
    if (active && shortcut_ && !activation_) {
        activation_ = new QShortcut(*shortcut_, this);
        activation_->setContext(Qt::WindowShortcut);
        connect(activation_, &QShortcut::activated, this, [this] {
            if (path_) open(*path_);
        });
    }
    // Disabled instead of deleted, so a later path switches the same shortcut on again.
    if (activation_) activation_->setEnabled(active);
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!active) {
        setContextMenuPolicy(Qt::NoContextMenu);
        return;
    }
    if (!context_) {
        context_ = new QMenu(this);
        // Refilled at each opening, so the entry copies the link the row has by then.
        connect(context_, &QMenu::aboutToShow, this, [this] {
            context_->clear();
            if (const auto link = url())
                CopyURLButton::addTo(context_, *link, QStringLiteral("Copy Deep Link"), this,
                                     [this](bool on) { setCopied(on); });
        });
        connect(this, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { context_->popup(mapToGlobal(at)); });
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void URLCommandRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // the bounds test lets a user drag off the row to cancel. A button in content() accepts its
    // own click, which therefore doesn't run the row as well.
    if (event->button() == Qt::LeftButton && path_ && rect().contains(event->position().toPoint())) open(*path_);
    QWidget::mouseReleaseEvent(event);
}

// Called through the callback given to CopyURLButton; the row has no timer of its own that takes
// the notice away.
void URLCommandRow::setCopied(bool copied)
{
    copied_ = copied;
    copiedLabel_->setVisible(copied);
}

} // namespace vantle
