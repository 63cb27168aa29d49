/*
 * Fills a scrolling column with headed groups of rows taken from two constant tables, the camera
 * list and the list of drawing app messages. The constructor builds the fixed groups once and
 * leaves an empty nested layout in the cameras' place; refreshCameras fills that layout and runs
 * again when the video sources state reports a change. It first compares the links shown with the
 * links wanted, and replaces the camera rows together when they differ.
 */
#include "app/dashboard/URLCommandReference.h"

#include "app/dashboard/URLCommandRow.h"
#include "app/dashboard/URLWithIntCommandRow.h"
#include "app/link/DraftoraControlMessage.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/VideoSourcesState.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantle {

namespace {

struct Command {
    const char* symbol;
    const char* title;
    const char* path;
};

// The program's commands that take no argument.
constexpr Command presentationCommands[] = {
    {"play.fill", "Start", "start"},
    {"forward.fill", "Next", "next"},
    {"backward.fill", "Previous", "previous"},
    {"stop.fill", "Stop", "stop"},
    {"xmark.circle", "Clear", "clear"},
    {"perspective", "Aside 3D", "aside"},
    {"macwindow", "Toggle Share", "toggle-share"},
};
constexpr Command audioCommands[] = {
    {"mic.slash", "Mute Virtual Mic", "virtual-mic/toggle-mute"},
    {"headphones", "Toggle Audio Monitoring", "audio-monitoring/toggle"},
};

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void addRows(QVBoxLayout* column, QWidget* parent, const Command* begin, const Command* end)
{
    for (const Command* command = begin; command != end; ++command)
        column->addWidget(new URLCommandRow(SystemSymbol::icon(QString::fromLatin1(command->symbol)),
                                            QString::fromLatin1(command->title), QString::fromLatin1(command->path),
                                            std::nullopt, std::nullopt, parent));
}

} // namespace

URLCommandReference::URLCommandReference(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("URLCommandReference"));
    setWindowTitle(QString::fromLatin1(windowTitleText));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Lets the content widget follow the viewport's width and grow or shrink as camera rows come
    // and go.
    scroll->setWidgetResizable(true);
    // The rows take the window's width; they never scroll sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    scroll->setWidget(content);

    column->addWidget(heading(QStringLiteral("Presentation"), content));
    addRows(column, content, std::begin(presentationCommands), std::end(presentationCommands));
    column->addWidget(heading(QStringLiteral("Audio"), content));
    addRows(column, content, std::begin(audioCommands), std::end(audioCommands));
    column->addWidget(heading(QStringLiteral("Cameras"), content));
    // Nested in the column so that the camera rows can be replaced without disturbing the groups
    // around them. It has to join the column before refreshCameras runs, which takes the new rows'
    // parent from it.
    cameras_ = new QVBoxLayout;
    column->addLayout(cameras_);
    column->addWidget(heading(QStringLiteral("Drawing App"), content));
    for (DraftoraControlMessage command : allDraftoraControlMessages) {
        if (takesNumber(command)) {
            column->addWidget(new URLWithIntCommandRow(command, 1, content));
            continue;
        }
        column->addWidget(new URLCommandRow(SystemSymbol::icon(systemImageName(command)), title(command), path(command),
                                            URLWithIntCommandRow::keyboardShortcut(command), std::nullopt, content));
    }
    column->addStretch(1);
    resize(420, 560);

    connect(&VideoSourcesState::shared(), &ObservableObject::changed, this, &URLCommandReference::refreshCameras);
    refreshCameras();
}

void URLCommandReference::refreshCameras()
{
    QStringList links;
    // Sources of kind none are skipped here and in the rebuilding loop alike; if the two differed,
    // the lists would not match and the rows would be rebuilt needlessly.
    for (const SourceSelection& source : VideoSourcesState::shared().videoSources.get())
        if (source.kind() != SourceSelection::Kind::none) links << source.deepLink();
    // Rebuilt only when the list of links changed, so a row keeps its "Copied!" otherwise.
    QStringList shown;
    for (int i = 0; i < cameras_->count(); ++i)
        if (auto* row = qobject_cast<URLCommandRow*>(cameras_->itemAt(i)->widget())) shown << row->url().value_or(QString());
    if (shown == links) return;
    // takeAt hands over the layout item, and deleting that does not delete its widget, so both are
    // deleted. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = cameras_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString scheme = QStringLiteral("vantle://");
    for (const SourceSelection& source : VideoSourcesState::shared().videoSources.get()) {
        if (source.kind() == SourceSelection::Kind::none) continue;
        // The scheme's nine characters are cut off because the row adds them again; its url() then
        // equals the deep link compared above.
        cameras_->addWidget(new URLCommandRow(SystemSymbol::icon(QStringLiteral("web.camera.fill")), source.displayName(),
                                              source.deepLink().mid(scheme.size()), std::nullopt, std::nullopt,
                                              cameras_->parentWidget()));
    }
}

// The search is recursive, which is how it reaches the rows nested in numbered ones. A rebuild
// deletes the camera rows, so the result must not be kept across one.
QList<URLCommandRow*> URLCommandReference::rows() const { return findChildren<URLCommandRow*>(); }

} // namespace vantle
