// The document previewer's window content: given a script document (a package or the
// older single file) it shows the cards in a TarquelleDocPreview. A document that cannot
// be read or does not decode leaves the text view showing "Preview not working" and
// prints "No". Only reads the document; opens no network connection. Main thread.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QPlainTextEdit;

namespace vantle {

class Script;
class TarquelleDoc;
class TarquelleDocPreview;

class PreviewViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize contentSize{800, 800};
    // The largest "Script.json" (or single file) and picture a preview reads, in bytes.
    static constexpr qint64 scriptLimit = 64 * 1024 * 1024;

    explicit PreviewViewController(QWidget* parent = nullptr);

    // Reads the document at `path` and shows it; false when it showed the failure text.
    bool preparePreviewOfFile(const QString& path);

    // Holds every card's text (a blank line between two), hidden while the cards show.
    QPlainTextEdit* textView() const { return textView_; }
    std::shared_ptr<Script> script() const;
    TarquelleDocPreview* hosting() const { return hosting_; }

private:
    QPlainTextEdit* textView_;
    std::shared_ptr<TarquelleDoc> doc_;
    TarquelleDocPreview* hosting_ = nullptr;
};

} // namespace vantle
