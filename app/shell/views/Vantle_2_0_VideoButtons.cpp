/*
 * Keeps one list of links and turns each entry into a menu item that opens its page through
 * ExternalLinkAlert.
 */
#include "app/shell/views/Vantle_2_0_VideoButtons.h"

#include "app/shell/SystemSymbol.h"
#include "app/shell/views/ExternalLinkAlert.h"

#include <QApplication>
#include <QMenu>

namespace vantle {

QList<Vantle_2_0_VideoButtons::Link> Vantle_2_0_VideoButtons::links()
{
    // In the menu titles a single & marks the mnemonic and && shows a literal ampersand.
    return {{QStringLiteral("Vantle 2.0 Tour"), QStringLiteral("Vantle 2.0 &Tour"), QStringLiteral("film"),
             ExternalLink::Kind::tourVideo},
            {QStringLiteral("Vantle for Ecamm & Keynote users"), QStringLiteral("Vantle for &Ecamm && Keynote users"),
             QStringLiteral("film"), ExternalLink::Kind::switchersGuide}};
}

Vantle_2_0_VideoButtons::Vantle_2_0_VideoButtons(QObject* parent) : QObject(parent) {}

void Vantle_2_0_VideoButtons::addItems(QMenu* menu)
{
    for (const Link& link : links()) {
        QAction* item = menu->addAction(SystemSymbol::icon(link.symbolName), link.menuTitle);
        const ExternalLink::Kind page = link.page;
        // The active window is looked up at each click; the connection ends when this object is
        // destroyed, so it must outlive the menu's use.
        connect(item, &QAction::triggered, this, [page] { ExternalLinkAlert::open(page, QApplication::activeWindow()); });
    }
}

} // namespace vantle
