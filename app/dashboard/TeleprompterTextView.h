// The teleprompter's text: the live card's caption with its inline Markdown (emphasis,
// strong, code, links) rendered as styling, wrapped at the view's width with 10 points
// between lines. Documents never load images or other resources, and links are not
// followed. The layout is kept while the width stays, so moving the view (as the text box
// does at pointer rate) repaints without laying the text out again.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QTextDocument;

namespace vantle {

class TeleprompterTextView : public QWidget {
    Q_OBJECT
public:
    explicit TeleprompterTextView(QWidget* parent = nullptr);
    ~TeleprompterTextView() override;

    void setMarkdown(const QString& text);
    const QString& markdown() const { return markdown_; }
    // The text size in points; a size below 1 is drawn at 1 point.
    void setPointSize(int size);
    void setTextColor(const QColor& color);

    // The plain text as shown (Markdown marks removed).
    QString shownText() const;
    // The styled text as laid out.
    const QTextDocument& document() const { return *document_; }
    // The width the text would take without wrapping.
    int idealWidth() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QString markdown_;
    std::unique_ptr<QTextDocument> document_;
    QColor color_;
    mutable int idealWidth_ = -1;   // measured on first use after each change
};

} // namespace vantle
