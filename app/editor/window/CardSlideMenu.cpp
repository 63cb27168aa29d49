/*
 * One set of checkable actions, built once, serves both the window's shortcuts and each menu that
 * fill() adds them to. The focused card and undo manager are asked for through callbacks at the
 * moment of use, so the actions hold no card of their own. Every trigger changes the slide through
 * the undoable setters and then calls refresh(), which copies the slide's state back onto the
 * actions.
 */
#include "app/editor/window/CardSlideMenu.h"

#include "app/editor/window/PublishedUndo.h"
#include "app/editor/window/SlideLayoutShortcut.h"
#include "app/model/Card.h"
#include "app/model/Slide.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace vantle {

CardSlideMenu::CardSlideMenu(QWidget* window, std::function<std::shared_ptr<Card>()> focusedCard,
                             std::function<UndoManager*()> undoManager)
    : QObject(window), focusedCard_(std::move(focusedCard)), undoManager_(std::move(undoManager))
{
    for (SlideLayout layout : SlideLayoutShortcut::menuLayouts()) {
        auto* action = new QAction(menuLabel(layout), this);
        action->setCheckable(true);
        // Each layout in menuLayouts() must have a shortcut, since the result is dereferenced
        // here.
        action->setShortcut(*SlideLayoutShortcut::menuKeyboardShortcut(layout));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, layout] {
            // Choosing the checked layout again changes nothing.
            const auto slide = focusedSlide();
            if (slide && slide->layout.get() != layout) setLayout(slide, layout, undoManager_());
            // Qt has already flipped the action's check mark by now. Choosing the checked layout
            // again would leave it unchecked, so the marks are set again from the slide.
            refresh();
        });
        // A window shortcut works only while its action is attached to a widget, so the window
        // holds the actions even when no menu exists.
        window->addAction(action);
        layouts_.append(action);
    }
    darkText_ = new QAction(QStringLiteral("Dark Text"), this);
    darkText_->setCheckable(true);
    connect(darkText_, &QAction::triggered, this, [this] {
        // The new value comes from the slide, not from the action's check mark, which may be older
        // than the slide's state.
        if (const auto slide = focusedSlide()) setDarkText(slide, !slide->darkText.get(), undoManager_());
        refresh();
    });
    refresh();
}

QString CardSlideMenu::menuLabel(SlideLayout layout)
{
    switch (layout) {
    case SlideLayout::lowerThird: return QStringLiteral("Lower Third");
    case SlideLayout::left: return QStringLiteral("Over The Shoulder Left");
    case SlideLayout::right: return QStringLiteral("Over The Shoulder Right");
    case SlideLayout::center: return QStringLiteral("Big Fact");
    case SlideLayout::upperThird: return QStringLiteral("Upper Third");
    case SlideLayout::fullScreenEphemeral: return {};
    }
    return {};
}

std::shared_ptr<Slide> CardSlideMenu::focusedSlide() const
{
    const auto card = focusedCard_ ? focusedCard_() : nullptr;
    return card ? card->slide.get() : nullptr;
}

// A disabled action's shortcut doesn't fire, so the shortcuts follow the focused card only as of
// the last refresh.
void CardSlideMenu::refresh()
{
    const auto slide = focusedSlide();
    const auto& layouts = SlideLayoutShortcut::menuLayouts();
    for (int i = 0; i < layouts_.size(); ++i) {
        layouts_[i]->setEnabled(slide != nullptr);
        // Both lists share one order: the constructor appended an action for each menu layout in
        // turn, so index i means the same layout in each.
        layouts_[i]->setChecked(slide && slide->layout.get() == layouts[size_t(i)]);
    }
    darkText_->setEnabled(slide != nullptr);
    darkText_->setChecked(slide && slide->darkText.get());
}

void CardSlideMenu::fill(QMenu& menu)
{
    refresh();
    const auto card = focusedCard_ ? focusedCard_() : nullptr;
    if (!card || !card->slide.get()) return;
    QMenu* layout = menu.addMenu(QStringLiteral("Layout"));
    // The actions stay owned by this object, so a menu can be destroyed and another filled with
    // the same ones.
    layout->addActions(layouts_);
    menu.addAction(darkText_);
}

void CardSlideMenu::setLayout(const std::shared_ptr<Slide>& slide, SlideLayout layout, UndoManager* undoManager)
{
    // The choice (and its undo) is also the layout of new slides.
    void (*alsoForNewSlides)(const SlideLayout&) = [](const SlideLayout& chosen) { Slide::setDefaultLayout(chosen); };
    setPublishedWithUndo(slide, &Slide::layout, layout, undoManager, alsoForNewSlides);
}

void CardSlideMenu::setDarkText(const std::shared_ptr<Slide>& slide, bool dark, UndoManager* undoManager)
{
    setPublishedWithUndo(slide, &Slide::darkText, dark, undoManager);
}

} // namespace vantle
