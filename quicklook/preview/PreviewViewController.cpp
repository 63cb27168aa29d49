/*
 * Turns a path into either a list of cards or a failure text. A std::exception from the read and a
 * null document end the same way, before doc_ and hosting_ are touched. A successful read replaces
 * doc_, fills the text view, then hides it behind a new TarquelleDocPreview that shares the
 * document's script.
 */
#include "quicklook/preview/PreviewViewController.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "quicklook/preview/TarquelleDocPreview.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>

namespace vantle {

PreviewViewController::PreviewViewController(QWidget* parent) : QWidget(parent), textView_(new QPlainTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    textView_->setReadOnly(true);
    layout->addWidget(textView_);
    resize(contentSize);
}

std::shared_ptr<Script> PreviewViewController::script() const { return doc_ ? doc_->script() : nullptr; }

bool PreviewViewController::preparePreviewOfFile(const QString& path)
{
    std::shared_ptr<TarquelleDoc> doc;
    try {
        // Only the script and the pictures shown are read, and nothing is written.
        doc = TarquelleDoc::readOnly(path, scriptLimit);
    } catch (const std::exception&) {
        doc = nullptr;
    }
    if (!doc) {
        textView_->setPlainText(QStringLiteral("Preview not working"));
        std::printf("No\n");
        // Flushed at once, since a piped stdout is buffered and the program may go on running.
        std::fflush(stdout);
        return false;
    }
    doc_ = std::move(doc);
    QStringList texts;
    for (const auto& card : doc_->script()->cards()) texts << card->text();
    textView_->setPlainText(texts.join(QStringLiteral("\n\n")));

    // A repeated call replaces the earlier list: deleting the widget also takes it out of the
    // layout, and on the first call the pointer is null and nothing happens.
    delete hosting_;
    hosting_ = new TarquelleDocPreview(doc_->script(), this);
    layout()->addWidget(hosting_);
    textView_->hide();
    return true;
}

} // namespace vantle
