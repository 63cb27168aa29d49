// The menu bar's "Slides" menu: commands for the slides of the focused document. It is
// always in the menu bar, enabled only while a document window is focused. The document editor supplies its items
// through the installed content (installed before the menus are made); without it the
// menu stays empty.
#pragma once

#include <QList>
#include <QMenu>
#include <QObject>

#include <functional>
#include <memory>

namespace vantle {

class FocusedDocument;

class SlidesMenu : public QObject {
    Q_OBJECT
public:
    // Fills the menu once; the items act on `document`'s document when chosen.
    using Content = std::function<void(QMenu& menu, FocusedDocument& document)>;
    static void installContent(Content content);

    explicit SlidesMenu(FocusedDocument& document, QObject* parent = nullptr);
    ~SlidesMenu() override;

    // The menus this set adds to the menu bar, in order.
    const QList<QMenu*>& menus() const { return menus_; }
    QMenu* slidesMenu() const { return menu_.get(); }

private:
    void refresh();

    FocusedDocument& document_;
    std::unique_ptr<QMenu> menu_;
    QList<QMenu*> menus_;
};

} // namespace vantle
