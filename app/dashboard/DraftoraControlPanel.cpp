/*
 * Builds and tears down a column of command rows as the connection status and the client change.
 * Both signals lead to refresh(), which either removes everything or makes the fixed rows once and
 * then lets showSelection() replace just the video part at the bottom. commands_ owns all the
 * rows, so it must exist before showSelection() runs.
 */
#include "app/dashboard/DraftoraControlPanel.h"

#include "app/dashboard/URLCommandRow.h"
#include "app/dashboard/URLWithIntCommandRow.h"
#include "app/link/ConnectionStatus.h"
#include "app/link/DraftoraClientImpl.h"
#include "app/link/DraftoraControlMessage.h"
#include "app/link/views/DraftoraToolbarButton.h"
#include "app/shell/SystemSymbol.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace vantle {

DraftoraControlPanel::DraftoraControlPanel(DraftoraClientImpl* client, ConnectionStatus& status, QWidget* parent)
    : QWidget(parent), client_(client), status_(status)
{
    setObjectName(QStringLiteral("DraftoraControlPanel"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&status_, &ObservableObject::changed, this, &DraftoraControlPanel::refresh);
    if (client_) connect(client_, &ObservableObject::changed, this, &DraftoraControlPanel::refresh);
    refresh();
}

void DraftoraControlPanel::install(DraftoraClientImpl* client)
{
    // An empty maker takes back one installed earlier.
    if (!client) {
        DraftoraToolbarButton::setControlPanel({});
        return;
    }
    // The maker may run long after this call, so it holds the client through a QPointer: once the
    // client is destroyed, a new panel gets null and stays empty.
    QPointer<DraftoraClientImpl> held(client);
    DraftoraToolbarButton::setControlPanel([held](QWidget* parent) -> QWidget* {
        return new DraftoraControlPanel(held.data(), ConnectionStatus::shared(), parent);
    });
}

QKeySequence DraftoraControlPanel::unloadMediaShortcut() { return QKeySequence(Qt::SHIFT | Qt::Key_X); }

QString DraftoraControlPanel::videoPath(const QString& selection)
{
    // The characters a URL path keeps as they are; everything else is percent-encoded.
    static const QByteArray pathCharacters = QByteArrayLiteral("!$&'()*+,;=:@-._~");
    // A slash is not in the kept set, so a name stays one path segment: "My Clip/1.mov" becomes
    // "ipad-video/My%20Clip%2F1.mov". The encoded result is plain ASCII, which makes the Latin-1
    // conversion lossless.
    return QStringLiteral("ipad-video/") + QString::fromLatin1(QUrl::toPercentEncoding(selection, pathCharacters));
}

void DraftoraControlPanel::refresh()
{
    const bool shown = client_ && status_.connection() && client_->hasReceivedControlMessage.get();
    if (!shown) {
        // Deleting the container also deletes its children, the heading and the video row among
        // them, so their pointers are only cleared here and must not be deleted again.
        delete commands_;
        commands_ = nullptr;
        videoHeading_ = nullptr;
        videoRow_ = nullptr;
        shownSelection_.reset();
        setVisible(false);
        updateGeometry();
        return;
    }
    // The fixed rows survive later refreshes; they are made again only after the branch above has
    // removed them.
    if (!commands_) {
        commands_ = new QWidget(this);
        auto* rows = new QVBoxLayout(commands_);
        rows->setContentsMargins(0, 0, 0, 0);
        for (const DraftoraControlMessage command : allDraftoraControlMessages) {
            if (takesNumber(command)) {
                rows->addWidget(new URLWithIntCommandRow(command, 1, commands_));
                continue;
            }
            rows->addWidget(new URLCommandRow(SystemSymbol::icon(systemImageName(command)), title(command),
                                              path(command), URLWithIntCommandRow::keyboardShortcut(command),
                                              std::nullopt, commands_));
        }
        rows->addWidget(new URLCommandRow(QIcon(), QStringLiteral("Unload Media"), QStringLiteral("ipad-video/none"),
                                          unloadMediaShortcut(), std::nullopt, commands_));
        layout_->addWidget(commands_);
        shownSelection_.reset();
    }
    showSelection(client_->mostRecentVideoSelection.get());
    setVisible(true);
}

void DraftoraControlPanel::showSelection(const std::optional<QString>& selection)
{
    // Most refreshes carry the same selection, and returning here keeps the existing row. The
    // second test also compares the row's presence with the selection's: none selected needs no
    // row, while an empty name still counts as a selection.
    if (selection == shownSelection_ && (videoRow_ != nullptr) == selection.has_value()) return;
    delete videoHeading_;
    delete videoRow_;
    videoHeading_ = nullptr;
    videoRow_ = nullptr;
    shownSelection_ = selection;
    if (!selection) return;
    // The cast relies on refresh() having given commands_ a QVBoxLayout. New widgets are appended,
    // so the video part lands below "Unload Media".
    auto* rows = static_cast<QVBoxLayout*>(commands_->layout());
    videoHeading_ = new QLabel(QStringLiteral("Selected Video"), commands_);
    QFont caption = videoHeading_->font();
    // A 10-point label font gives an 8.5-point heading.
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    caption.setBold(true);
    videoHeading_->setFont(caption);
    rows->addWidget(videoHeading_);
    videoRow_ = new URLCommandRow(QIcon(), *selection, videoPath(*selection), std::nullopt, std::nullopt, commands_);
    rows->addWidget(videoRow_);
}

} // namespace vantle
