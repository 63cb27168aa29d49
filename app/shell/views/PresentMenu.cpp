#include "app/shell/views/PresentMenu.h"

#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/Settings.h"
#include "app/shell/SlideService.h"
#include "app/shell/views/FocusedDocument.h"
#include "app/shell/views/TextFieldShortcutGuard.h"
#include "platform/dispatch/MainQueue.h"

#include <QAction>

#include <vector>

namespace vantle {

namespace {
PresentMenu::DisplayNames& installedDisplayNames()
{
    static PresentMenu::DisplayNames names;
    return names;
}

// The names of the displays that can be shared, as the screen capture last listed them;
// none before its first listing (or without a screen capture).
std::vector<QString> displayNames()
{
    const PresentMenu::DisplayNames& names = installedDisplayNames();
    if (!names) return {};
    return names().value_or(std::vector<QString>{});
}

// Whether the host shows a captured display, window or application: only the screen
// capture's streams are such captures.
bool sharesCapture(PresentingHost* host)
{
    return host && dynamic_cast<ScreenCaptureState*>(host) && host->presentable();
}
} // namespace

PresentMenu::PresentMenu(Presentation& presentation, FocusedDocument& document, QObject* parent)
    : QObject(parent), presentation_(presentation), document_(document), menu_(std::make_unique<QMenu>(QStringLiteral("&Present")))
{
    menus_.append(menu_.get());
    TextFieldShortcutGuard::install();

    next_ = menu_->addAction(QStringLiteral("&Start"), this, [this] { presentation_.next(nullptr); });
    next_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right));
    back_ = menu_->addAction(QStringLiteral("&Back"), this, [this] { presentation_.advance(nullptr, -1); });
    back_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left));
    end_ = menu_->addAction(QStringLiteral("&End Presentation"), this, [] {
        // The menu returns before the presentation has ended.
        MainQueue::async([] { Presentation::shared().finish(); });
    });
    end_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    menu_->addSeparator();

    aside3D_ = menu_->addAction(QStringLiteral("&Aside 3D"));
    aside3D_->setCheckable(true);
    // The bare key: the text-field guard keeps it from firing while the user types.
    aside3D_->setShortcut(QKeySequence(Qt::Key_A));
    connect(aside3D_, &QAction::triggered, this, [this] {
        presentation_.toggleAside3D();
        refresh();
    });
    switchSide_ = menu_->addAction(QString(), this, [this] {
        Settings& settings = Settings::shared();
        settings.aside3dOnLeft.set(!settings.aside3dOnLeft.get());
        // Republishes the layout, so its observers lay the aside out on the new side.
        presentation_.changeTriggeringLayout = presentation_.changeTriggeringLayout.get();
    });
    shareDesktop_ = menu_->addAction(QStringLiteral("S&hare Desktop"));
    shareDesktop_->setCheckable(true);
    connect(shareDesktop_, &QAction::triggered, this, [this] {
        // Shares when nothing is presented, else stops whatever is, in a task of its own.
        presentation_.startShareTask();
        refresh();
    });
    sharedDesktop_ = menu_->addMenu(QStringLiteral("Shared &Desktop"));

    connect(&document_, &FocusedDocument::changed, this, &PresentMenu::refresh);
    connect(&presentation_, &ObservableObject::changed, this, &PresentMenu::refresh);
    connect(&Settings::shared(), &ObservableObject::changed, this, &PresentMenu::refresh);
    connect(&ScreenCaptureState::shared(), &ObservableObject::changed, this, &PresentMenu::refresh);
    // The slide service tells no one when its builds change: read it as the menu opens.
    connect(menu_.get(), &QMenu::aboutToShow, this, &PresentMenu::refresh);
    refresh();
}

PresentMenu::~PresentMenu() { disconnect(scriptConnection_); }

void PresentMenu::setDisplayNames(DisplayNames names) { installedDisplayNames() = std::move(names); }

std::shared_ptr<Script> PresentMenu::script() const
{
    if (const auto focused = document_.document()) return focused->script();
    if (const auto live = presentation_.latestDoc.get()) return live->script();
    return nullptr;
}

void PresentMenu::observe(const std::shared_ptr<Script>& script)
{
    if (observed_.lock() == script) return;
    disconnect(scriptConnection_);
    observed_ = script;
    if (script) scriptConnection_ = connect(script.get(), &ObservableObject::changed, this, &PresentMenu::refresh);
}

void PresentMenu::refresh()
{
    const auto current = script();
    observe(current);
    const bool present = current != nullptr;
    menu_->menuAction()->setVisible(present);
    // Without the menu its key equivalents are gone too.
    for (QAction* action : menu_->actions()) action->setVisible(present);
    if (!present) return;

    const bool started = current->currentCardId.get().has_value();
    if (!started)
        next_->setText(QStringLiteral("&Start"));
    else if (SlideService::shared().hasPendingAction(+1))
        next_->setText(QStringLiteral("&Next Bullet"));
    else
        next_->setText(QStringLiteral("&Next Card"));
    end_->setEnabled(started);

    aside3D_->setChecked(presentation_.layout() == SceneLayout::aside3D);
    switchSide_->setText(QStringLiteral("S&witch Aside 3D to ") +
                         (Settings::shared().aside3dOnLeft.get() ? QStringLiteral("Right") : QStringLiteral("Left")));
    shareDesktop_->setChecked(sharesCapture(presentation_.currentPresentingHost()));
    rebuildDisplayChoices();
}

void PresentMenu::rebuildDisplayChoices()
{
    ScreenCaptureState& capture = ScreenCaptureState::shared();
    const QString chosen = capture.sharedDesktopName.get();
    const std::vector<QString> names = displayNames();
    QList<QAction*> choices = sharedDesktop_->actions();
    bool same = qsizetype(names.size()) == choices.size();
    for (qsizetype i = 0; same && i < choices.size(); ++i) same = choices[i]->text() == names[size_t(i)];
    if (!same) {
        // A choice may be the action being triggered: let it go once control returns.
        for (QAction* choice : choices) {
            sharedDesktop_->removeAction(choice);
            choice->deleteLater();
        }
        choices.clear();
        for (const QString& name : names) {
            auto* choice = new QAction(name, sharedDesktop_);
            choice->setCheckable(true);
            connect(choice, &QAction::triggered, this, [name] { ScreenCaptureState::shared().sharedDesktopName.set(name); });
            sharedDesktop_->addAction(choice);
            choices.append(choice);
        }
    }
    // A stored name no display has any more checks nothing, and stays stored.
    for (QAction* choice : choices) choice->setChecked(choice->text() == chosen);
}

} // namespace vantle
