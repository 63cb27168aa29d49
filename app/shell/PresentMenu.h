// Menu-bar commands for presenting the focused document. Presentation control fills
// them in.
#pragma once

#include <QList>
#include <QMenu>
#include <QObject>

namespace vantle {

class FocusedDocument;
class Presentation;

class PresentMenu : public QObject {
    Q_OBJECT
public:
    explicit PresentMenu(Presentation& presentation, FocusedDocument& document, QObject* parent = nullptr);

    // The menus this set adds to the menu bar, in order.
    const QList<QMenu*>& menus() const { return menus_; }

private:
    Presentation& presentation_;
    FocusedDocument& document_;
    QList<QMenu*> menus_;
};

} // namespace vantle
