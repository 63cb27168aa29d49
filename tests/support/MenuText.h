// Menus as a user reads them, for views tests: the visible text of an item (its keyboard
// mnemonic marks taken out), the letters marked, and the item of a menu tree found by
// its visible text.
#pragma once

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QString>

namespace vantle::test {

// "Save &As…" reads "Save As…"; "&&" stands for one "&".
inline QString visibleText(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// The letters marked as keyboard mnemonics ("&&" marks none), lower-cased, in order.
inline QString mnemonics(const QString& text)
{
    QString marked;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'&') {
            if (text[i + 1] != u'&') marked += text[i + 1].toLower();
            ++i;
        }
    return marked;
}

// The first item of `menus` or of their submenus whose visible text is `text`.
inline QAction* findAction(const QList<QMenu*>& menus, const QString& text)
{
    for (QMenu* menu : menus)
        for (QAction* action : menu->actions()) {
            if (visibleText(action->text()) == text) return action;
            if (action->menu())
                if (QAction* inner = findAction({action->menu()}, text)) return inner;
        }
    return nullptr;
}

// The menus of a menu bar, in its order.
inline QList<QMenu*> menusOf(const QMenuBar* bar)
{
    QList<QMenu*> menus;
    for (QAction* action : bar->actions())
        if (action->menu()) menus.append(action->menu());
    return menus;
}

} // namespace vantle::test
