// The two guide videos: the 2.0 tour and the page for users who come from other
// presenting and streaming apps. The welcome window shows them as links, the Help menu's
// "Guides" submenu as items; both open the page in the default browser.
#pragma once

#include "app/shell/ExternalLink.h"

#include <QList>
#include <QObject>

class QMenu;

namespace vantle {

class Vantle_2_0_VideoButtons : public QObject {
    Q_OBJECT
public:
    struct Link {
        QString title;
        QString menuTitle;   // with its mnemonic
        QString symbolName;
        ExternalLink::Kind page;
    };
    // In the order they are shown.
    static QList<Link> links();

    explicit Vantle_2_0_VideoButtons(QObject* parent = nullptr);

    // Adds this set's items to `menu` at its end.
    void addItems(QMenu* menu);
};

} // namespace vantle
