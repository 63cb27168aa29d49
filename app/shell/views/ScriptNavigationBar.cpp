#include "app/shell/views/ScriptNavigationBar.h"

#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/dispatch/MainQueue.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace vantle {

ScriptNavigationBar::ScriptNavigationBar(std::shared_ptr<TarquelleDoc> document, bool compact, Presentation& presentation,
                                         DocumentWindowState* windowState, QWidget* parent)
    : QWidget(parent), document_(std::move(document)), compact_(compact), presentation_(presentation), windowState_(windowState)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    start_ = addButton(QStringLiteral("Start"), QStyle::SP_MediaPlay, "start");
    countdown_ = addButton(QStringLiteral("Countdown Timer"), QStyle::SP_BrowserReload, "countdown");
    previous_ = addButton(QStringLiteral("Previous"), QStyle::SP_MediaSkipBackward, "previous");
    next_ = addButton(QStringLiteral("Next"), QStyle::SP_MediaSkipForward, "next");
    stop_ = addButton(QStringLiteral("Stop"), QStyle::SP_MediaStop, "stop");

    connect(start_, &QToolButton::clicked, this, [this] { presentation_.next(document_); });
    connect(next_, &QToolButton::clicked, this, [this] { presentation_.next(document_); });
    connect(previous_, &QToolButton::clicked, this, [this] { presentation_.advance(document_, -1); });
    connect(stop_, &QToolButton::clicked, this, [] { MainQueue::async([] { Presentation::shared().finish(); }); });
    connect(countdown_, &QToolButton::clicked, this, [this] {
        // The start time is a document setting, shown in the window's inspector.
        if (!windowState_) return;
        windowState_->inspectorTab = InspectorTab::doc;
        windowState_->showingInspector = true;
    });
    if (document_ && document_->script())
        connect(document_->script().get(), &ObservableObject::changed, this, &ScriptNavigationBar::refresh);
    refresh();
}

QToolButton* ScriptNavigationBar::addButton(const QString& title, QStyle::StandardPixmap icon, const char* name)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(style()->standardIcon(icon));
    button->setText(title);
    button->setToolTip(title);
    button->setToolButtonStyle(compact_ ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    layout()->addWidget(button);
    return button;
}

void ScriptNavigationBar::refresh()
{
    const bool started = document_ && document_->script() && document_->script()->currentCardId.get().has_value();
    start_->setVisible(!started);
    previous_->setVisible(started);
    next_->setVisible(started);
    stop_->setVisible(started);
}

} // namespace vantle
