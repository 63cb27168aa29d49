// The program's top-level windows as the wiring tests find them: those on screen, the one a
// command just opened, and the menu items that open them.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QWidget>

namespace vantle::test {

inline QSet<QWidget*> shownWindows()
{
    QSet<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !widget->testAttribute(Qt::WA_DontShowOnScreen)) shown.insert(widget);
    return shown;
}

// The one window that came on screen since `before`, once it has; nullptr when none did.
inline QWidget* newWindow(const QSet<QWidget*>& before)
{
    QWidget* found = nullptr;
    (void)QTest::qWaitFor([&] {
        const QSet<QWidget*> now = shownWindows() - before;
        found = now.size() == 1 ? *now.begin() : nullptr;
        return found != nullptr;
    });
    return found;
}

// The item of `bar`'s menu `menuTitle` whose text starts with `itemPrefix`.
inline QAction* menuItem(QMenuBar* bar, const QString& menuTitle, const QString& itemPrefix)
{
    for (QAction* menu : bar->actions()) {
        if (!menu->menu() || menu->text().remove(u'&') != menuTitle) continue;
        for (QAction* item : menu->menu()->actions())
            if (item->text().remove(u'&').startsWith(itemPrefix)) return item;
    }
    return nullptr;
}

} // namespace vantle::test
