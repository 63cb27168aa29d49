/*
 * Builds a menu action that keeps no state: each trigger makes a fresh external link and opens it
 * at once.
 */
#include "app/shell/views/StreamDeckInstallButton.h"

#include "app/shell/ExternalLink.h"

namespace vantle {

StreamDeckInstallButton::StreamDeckInstallButton(QObject* parent)
    : QAction(QStringLiteral("&Install Stream Deck Plugin..."), parent)
{
    setMenuRole(QAction::NoRole);
    connect(this, &QAction::triggered, this, [] { ExternalLink(ExternalLink::Kind::streamDeckPlugin).open(); });
}

} // namespace vantle
