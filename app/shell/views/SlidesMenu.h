// Menu-bar commands for the slides of the focused document. The document editor
// fills them in.
#pragma once

#include <QList>
#include <QMenu>
#include <QObject>

namespace vantle {

class FocusedDocument;

class SlidesMenu : public QObject {
    Q_OBJECT
public:
    explicit SlidesMenu(FocusedDocument& document, QObject* parent = nullptr);

    // The menus this set adds to the menu bar, in order.
    const QList<QMenu*>& menus() const { return menus_; }

private:
    FocusedDocument& document_;
    QList<QMenu*> menus_;
};

} // namespace vantle
