/*
 * Keeps a menu action enabled just while there is a focused document, and copies that document's
 * script when triggered. The static functions take the document as an argument and need no action.
 */
#include "app/shell/views/CopyAllCommand.h"

#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/FocusedDocument.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vantle {

CopyAllCommand::CopyAllCommand(FocusedDocument& document, QObject* parent)
    : QAction(QStringLiteral("Copy A&ll"), parent), document_(document)
{
    setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(&document_, &FocusedDocument::changed, this, &CopyAllCommand::refresh);
    // The document is looked up at the trigger, so the copy follows the focus of that moment.
    connect(this, &QAction::triggered, this, [this] { copy(document_.document().get()); });
    refresh();
}

void CopyAllCommand::refresh() { setEnabled(document_.document() != nullptr); }

QString CopyAllCommand::text(const TarquelleDoc* document)
{
    if (!document) return QString();
    return document->script()->fullText();
}

void CopyAllCommand::copy(const TarquelleDoc* document)
{
    // The clipboard takes ownership of this object, so it is not deleted here.
    auto* data = new QMimeData;
    data->setText(text(document));
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace vantle
