#include "app/shell/views/DocumentWindow.h"

#include "app/shell/Presentation.h"

#include "app/model/DocumentEditWatch.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/DialogFolder.h"
#include "app/shell/FontScale.h"
#include "app/shell/SpotlightIndex.h"
#include "app/shell/TarquelleDocHelper.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/DocViewWrapper.h"
#include "platform/core/Log.h"
#include "platform/core/UndoManager.h"
#include "platform/dispatch/MainQueue.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>

#include <utility>

namespace vantle {

DocumentWindow::DocumentWindow(std::shared_ptr<TarquelleDoc> document, std::optional<QString> filePath,
                               HUDService& hudService, Settings& settings)
    : document_(std::move(document)), filePath_(std::move(filePath)), hudService_(hudService), settings_(settings)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DocumentWindow"));
    document_->nsWindow = this;
    // The state comes first: the content's editor is built on it.
    windowState_ = new DocumentWindowState(document_, filePath_ ? std::optional<QUrl>(QUrl::fromLocalFile(*filePath_))
                                                                : std::nullopt, this);
    buildContent();
    resize(1100, 760);   // a window that fits a script and its inspector, whatever the content asks

    // Every write of the document ends up here once, on the main thread; the index is
    // updated in a later turn so a save never waits for it.
    QPointer<DocumentWindow> self(this);
    connect(document_.get(), &TarquelleDoc::savePublisher, this, [self] {
        MainQueue::async([self] {
            if (!self) return;
            SpotlightIndex::indexCardsInSpotlight(*self->document_, self->content_->file().fileURL);
        });
    });
    if (UndoManager* undo = document_->undoManager())
        connect(undo, &UndoManager::stateChanged, this, [this] { setWindowModified(true); });
    // Changes that register no undo step (view toggles, the start time, the font size, ...)
    // are changes all the same.
    editWatch_ = new DocumentEditWatch(document_, this);
    connect(editWatch_, &DocumentEditWatch::edited, this, [this] { setWindowModified(true); });
}

void DocumentWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    Presentation::shared().registerDocument(document_);
}

DocumentWindow::~DocumentWindow()
{
    emit aboutToBeDestroyed();
    // The content's editor refers to the window state, which was made first: the content
    // goes first. It is no longer the window's content while it goes: the focus moving as
    // its parts are taken down refreshes the menus, which must not reach into it.
    delete std::exchange(content_, nullptr);
    if (document_->nsWindow == this) document_->nsWindow = nullptr;
}

void DocumentWindow::buildContent()
{
    std::optional<QUrl> fileURL;
    if (filePath_) fileURL = QUrl::fromLocalFile(*filePath_);
    // Follows saves under a new name: the content is rebuilt with the new location.
    document_->lastKnownURL = fileURL;

    if (!helper_) helper_ = new TarquelleDocHelper(document_, this);
    if (!content_) {
        content_ = new DocViewWrapper({document_, fileURL}, helper_, settings_, FontScale::current(),
                                      document_->undoManager(), this);
        setCentralWidget(content_);
        content_->setDocumentWindowState(windowState_);
    } else {
        content_->setFileURL(fileURL);
    }
    if (windowState_) windowState_->setURL(fileURL);
    setWindowTitle((filePath_ ? QFileInfo(*filePath_).completeBaseName() : QStringLiteral("Untitled")) +
                   QStringLiteral("[*]"));
    if (filePath_) setWindowFilePath(*filePath_);
}

bool DocumentWindow::save()
{
    if (filePath_ && TarquelleDoc::contentType(*filePath_) != TarquelleDoc::ContentType::singleFile) {
        QString error;
        if (saveTo(*filePath_, &error)) return true;
        showError(error);
        return false;
    }
    // The single-file form is read only: saving makes a package beside it.
    return saveAs();
}

bool DocumentWindow::saveAs()
{
    QString suggestion = filePath_ ? QFileInfo(*filePath_).absolutePath() + u'/' + QFileInfo(*filePath_).completeBaseName()
                                   : DialogFolder::forDocument(std::nullopt) + QStringLiteral("/Untitled");
    suggestion += u'.' + TarquelleDoc::packageExtension;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save"), suggestion,
                                                QStringLiteral("Vantle script (*.") + TarquelleDoc::packageExtension + u')');
    if (path.isEmpty()) return false;
    if (!path.endsWith(u'.' + TarquelleDoc::packageExtension)) path += u'.' + TarquelleDoc::packageExtension;
    QString error;
    if (saveTo(path, &error)) return true;
    showError(error);
    return false;
}

bool DocumentWindow::saveTo(const QString& path, QString* error)
{
    try {
        document_->write(path, TarquelleDoc::ContentType::package);
    } catch (const std::exception& e) {
        if (error) *error = QStringLiteral("Could not save ") + path + QStringLiteral(": ") + QString::fromUtf8(e.what());
        return false;
    }
    editWatch_->reset();
    filePath_ = QFileInfo(path).absoluteFilePath();
    buildContent();
    setWindowModified(false);
    emit saved(*filePath_);
    return true;
}

void DocumentWindow::showError(const QString& text)
{
    logLine(text);
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle().remove(QStringLiteral("[*]")), text,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void DocumentWindow::closeEvent(QCloseEvent* event)
{
    if (!isWindowModified()) {
        event->accept();
        return;
    }
    const auto answer = QMessageBox::question(this, QStringLiteral("Close"),
                                              QStringLiteral("Save the changes to this script before closing?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    if (answer == QMessageBox::Discard || (answer == QMessageBox::Save && save())) {
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace vantle
