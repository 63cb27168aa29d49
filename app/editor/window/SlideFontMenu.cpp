/*
 * Adds a font menu and a font size menu that edit the configuration of whichever document has the
 * focus. The actions look the document up when they are triggered, and write through
 * setPublishedWithUndo, so each choice can be undone. The configuration's changed signal, which
 * followDocument reconnects on every change of focus, brings the check marks and the Reset action
 * up to date after writes, undos and redos alike. The font list is loaded only when its menu first
 * opens.
 */
#include "app/editor/window/SlideFontMenu.h"

#include "app/editor/inspector/FontManager.h"
#include "app/editor/inspector/SlideFontPicker.h"
#include "app/editor/window/PublishedUndo.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/render/SlideFont.h"
#include "app/shell/views/FocusedDocument.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

#include <algorithm>

namespace vantle {

namespace {

// Turns "no document" into a null configuration, so callers need a single test.
std::shared_ptr<TarquelleDoc::Configuration> configurationOf(const std::shared_ptr<TarquelleDoc>& document)
{
    return document ? document->configuration() : nullptr;
}

} // namespace

// The menu is the parent and deletes this object with itself. The focused document is held by
// reference and must outlive it.
SlideFontMenu::SlideFontMenu(QMenu& menu, FocusedDocument& document) : QObject(&menu), document_(document)
{
    font_ = menu.addMenu(QStringLiteral("Font"));
    font_->setObjectName(QStringLiteral("slideFontMenu"));
    // Shown until the list is loaded, which its first showing starts.
    font_->addAction(QStringLiteral("Loading…"))->setEnabled(false);
    connect(font_, &QMenu::aboutToShow, this, [this] {
        // Tests whether the list was loaded, not whether it holds anything, so an empty result is
        // not loaded again at each opening.
        if (!fontFamilies_) fillFontMenu();
        refreshChecks();
    });

    fontSize_ = menu.addMenu(QStringLiteral("Font Size"));
    fontSize_->setObjectName(QStringLiteral("slideFontSizeMenu"));
    increase_ = fontSize_->addAction(QStringLiteral("Increase"), this, [this] {
        const auto doc = document_.document();
        // The steps are factors and not inverses: 100 goes up to 110, and Decrease then gives 99.
        // Undo returns to the exact earlier size.
        if (const auto config = configurationOf(doc)) setFontSize(doc, config->fontSize.get() * 1.1);
    });
    increase_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Plus));
    decrease_ = fontSize_->addAction(QStringLiteral("Decrease"), this, [this] {
        const auto doc = document_.document();
        if (const auto config = configurationOf(doc)) setFontSize(doc, config->fontSize.get() * 0.9);
    });
    decrease_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Minus));
    fontSize_->addSeparator();
    reset_ = fontSize_->addAction(QStringLiteral("Reset"), this, [this] { setFontSize(document_.document(), 100); });
    reset_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::Key_Equal));
    connect(fontSize_, &QMenu::aboutToShow, this, &SlideFontMenu::refreshReset);

    connect(&document_, &FocusedDocument::changed, this, &SlideFontMenu::followDocument);
    followDocument();
}

void SlideFontMenu::followDocument()
{
    // Comes first, so that the configuration of the document left behind no longer refreshes the
    // menus, even when no document follows.
    disconnect(configuration_);
    if (const auto config = configurationOf(document_.document()))
        configuration_ = connect(config.get(), &ObservableObject::changed, this, [this] {
            refreshReset();
            refreshChecks();
        });
    refreshReset();
    refreshChecks();
}

void SlideFontMenu::refreshReset()
{
    const auto config = configurationOf(document_.document());
    // An exact comparison is enough, since Reset writes exactly 100.
    reset_->setEnabled(config && config->fontSize.get() != 100);
}

QList<SlideFontMenu::FontFamily> SlideFontMenu::loadFontFamilies()
{
    // The inspector's font picker lists the same families and members.
    QList<FontFamily> families;
    for (const auto& [family, members] : SlideFontPicker::loadFontFamilies(FontManager::shared()))
        families.append({family, members});
    return families;
}

void SlideFontMenu::fillFontMenu()
{
    fontFamilies_ = loadFontFamilies();
    // Removes the "Loading…" entry.
    font_->clear();
    // The inner function holds its own copy of the name because it runs long after the loop has
    // ended.
    const auto choose = [this](const QString& name) {
        return [this, name] { setFontName(document_.document(), name); };
    };
    for (const FontFamily& family : *fontFamilies_) {
        // A family without a member list becomes a checkable entry itself; the others become a
        // submenu of their members.
        if (!family.members) {
            QAction* toggle = font_->addAction(family.name, this, choose(family.name));
            toggle->setCheckable(true);
            toggle->setData(family.name);
            continue;
        }
        QMenu* members = font_->addMenu(family.name);
        // The plain name is kept as data because refreshChecks changes the visible text.
        members->menuAction()->setData(family.name);
        for (const QString& member : *family.members) {
            QAction* toggle = members->addAction(member, this, choose(member));
            toggle->setCheckable(true);
            toggle->setData(member);
        }
    }
}

void SlideFontMenu::refreshChecks()
{
    // Until the list is loaded the menu holds only its placeholder, which must not be marked.
    if (!fontFamilies_) return;
    const auto config = configurationOf(document_.document());
    const QString current = config ? config->fontName.get() : QString();
    // A name no installed font has is shown in a stand-in family: that family is marked.
    const QString standIn = config && !SlideFont::isInstalled(current) ? SlideFont::family(current) : QString();
    for (QAction* entry : font_->actions()) {
        if (QMenu* members = entry->menu()) {
            bool holds = entry->data().toString() == standIn;
            for (QAction* member : members->actions()) {
                // setChecked does not emit triggered, so marking an entry does not write the font
                // name again.
                member->setChecked(member->data().toString() == current);
                holds = holds || member->isChecked();
            }
            // The submenu's entry is marked through its text. The text is rebuilt from the data
            // each time, so ticks do not pile up and an old one disappears.
            entry->setText(holds ? QStringLiteral("✓ ") + entry->data().toString() : entry->data().toString());
        } else {
            entry->setChecked(entry->data().toString() == current || entry->data().toString() == standIn);
        }
    }
}

// Does nothing without a document. The menu is not touched here; the configuration's changed
// signal does that.
void SlideFontMenu::setFontName(const std::shared_ptr<TarquelleDoc>& document, const QString& name)
{
    if (document)
        setPublishedWithUndo(document->configuration(), &TarquelleDoc::Configuration::fontName, name,
                             document->undoManager());
}

void SlideFontMenu::setFontSize(const std::shared_ptr<TarquelleDoc>& document, double size)
{
    if (document)
        setPublishedWithUndo(document->configuration(), &TarquelleDoc::Configuration::fontSize, size,
                             document->undoManager());
}

} // namespace vantle
