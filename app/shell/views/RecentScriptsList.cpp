/*
 * Builds the landing window's list from latestURLs and remakes the rows whenever that property
 * publishes a new list. The constructor lays out a header above a scroll area, subscribes to the
 * property and then fills the rows once from its present value. Each row is a flat button that
 * carries its URL by value, so its click and its context action work without looking anything up
 * in the list. Failures to open a document go to the log.
 */
#include "app/shell/views/RecentScriptsList.h"

#include "app/control/DesktopOpener.h"
#include "app/shell/FontScale.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/RecentScripts.h"
#include "app/shell/views/ResizableFont.h"
#include "app/shell/views/ThumbnailImageView.h"
#include "platform/core/Log.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantle {

const QString RecentScriptsList::showInFolderTitle = QStringLiteral("&Show in Finder...");

namespace {

constexpr int thumbnailSide = 60;

} // namespace

RecentScriptsList::RecentScriptsList(RecentScripts& recentScripts, QWidget* parent)
    : QWidget(parent), recentScripts_(recentScripts)
{
    setObjectName(QStringLiteral("RecentScriptsList"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* header = new QLabel(QStringLiteral("Recent Scripts"), this);
    header->setObjectName(QStringLiteral("RecentScriptsHeader"));
    outer->addWidget(header);

    // The scroll area and the hint share one grid cell, so the hint lies centred over the rows'
    // area instead of taking room of its own.
    auto* stack = new QGridLayout;
    outer->addLayout(stack, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    rowsLayout_ = new QVBoxLayout(content);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    // The stretch stays the last item and holds the rows at the top; rebuild relies on it being
    // there.
    rowsLayout_->addStretch(1);
    scroll->setWidget(content);
    stack->addWidget(scroll, 0, 0);

    emptyHint_ = new QLabel(QStringLiteral("Recent scripts will appear here"), this);
    QFont italic = emptyHint_->font();
    italic.setItalic(true);
    emptyHint_->setFont(italic);
    stack->addWidget(emptyHint_, 0, 0, Qt::AlignCenter);

    // Subscribers are handed the new list before it is stored.
    recentScripts_.latestURLs.sink(this, [this](const QList<QUrl>& urls) { rebuild(urls); });
    rebuild(recentScripts_.latestURLs.get());
}

QString RecentScriptsList::title(const QUrl& url) { return QFileInfo(url.path()).completeBaseName(); }

void RecentScriptsList::open(const QUrl& url)
{
    QString error;
    if (!DocumentController::shared().openDocument(url.toLocalFile(), &error)) logLine(error);
}

void RecentScriptsList::showInFolder(const QUrl& url)
{
    // Opens the folder that holds the file: for /home/a/Talk.vantle that is /home/a.
    DesktopOpener::open(QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath()));
}

void RecentScriptsList::rebuild(const QList<QUrl>& urls)
{
    // Deleting a row also takes it out of rowsLayout_, which leaves just the stretch for the new
    // rows to go before.
    for (QWidget* row : rows_) delete row;
    rows_.clear();
    for (const QUrl& url : urls) {
        QWidget* row = makeRow(url);
        // Inserts before the stretch: with two rows in place count() is 3, so the third goes in at
        // index 2 and list order is kept.
        rowsLayout_->insertWidget(rowsLayout_->count() - 1, row);
        rows_.append(row);
    }
    // Follows the document controller's own list, not the rows: the two differ until the
    // next refresh.
    emptyHint_->setVisible(DocumentController::shared().recentDocumentURLs().isEmpty());
}

QWidget* RecentScriptsList::makeRow(const QUrl& url)
{
    auto* row = new QPushButton;
    row->setFlat(true);
    row->setProperty("url", url);
    // A push button takes its size hint from its own text and icon, not from a layout inside it,
    // so the room for the thumbnail is set here: 60 + 8 = 68.
    row->setMinimumHeight(thumbnailSide + 8);
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(new ThumbnailImageView(url, QSize(thumbnailSide, thumbnailSide), true, row), 0, Qt::AlignVCenter);
    auto* name = new QLabel(title(url), row);
    name->setObjectName(QStringLiteral("RecentScriptTitle"));
    new ResizableFont(name, ResizableFont::Style::body, ResizableFont::Design::standard, FontScale::current());
    name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(name, 0, Qt::AlignVCenter);
    layout->addStretch(1);

    connect(row, &QPushButton::clicked, row, [url] { open(url); });
    // With this policy Qt builds the context menu from the actions added to the row.
    row->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* reveal = new QAction(showInFolderTitle, row);
    connect(reveal, &QAction::triggered, row, [url] { showInFolder(url); });
    row->addAction(reveal);
    return row;
}

} // namespace vantle
