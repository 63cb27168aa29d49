// The text widget a card's text is typed in: plain text in the system's monospaced font,
// scaled by the window text scale (and following it), at 130 % line height, no scroll bars (the row grows instead), the widget's own undo off
// (typing is recorded on the window's undo manager). Slide lines are styled by a
// SlideSyntaxHighlighter; this view paints their rounded blocks under the text, the
// selection overlay over them, and keeps 10 px of space above each of them. Return opens
// a new paragraph, on an empty line too. Up and Down are announced before the caret
// moves, so the editor can hand the focus on at the edges.
// A pasted image, or a dropped image file, goes into the document's "Media" folder and
// an image line naming it is inserted (one edit); a dropped image file that cannot be read
// is refused; other dropped files are handed on.
#pragma once

#include <QTextEdit>
#include <QUrl>

#include <functional>
#include <optional>

namespace vantle {

class CardTextLayout;
class SlideSyntaxHighlighter;

class CardTextView : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int slideBlockTopMargin = 10;
    static constexpr qreal slideBlockInset = 3;

    // Stores a file in the "Media" folder under a free name based on `preferredName` and
    // returns the name it got; empty when it could not be stored.
    using MediaStore = std::function<QString(const QString& preferredName, const QByteArray& bytes)>;

    explicit CardTextView(QWidget* parent = nullptr);

    // Without one, images paste and drop as plain text does.
    void setMediaStore(MediaStore store) { mediaStore_ = std::move(store); }
    // The area the text flows around (the card row's edit zone), in the view's
    // coordinates; the lines beside it end left of it, those below it take the whole
    // width. Empty: none.
    void setExclusionRect(const QRectF& rect);
    QRectF exclusionRect() const;

    // The image line "\n! name\n" inserted at `position` (a QString index) as one edit.
    void insertImageLine(int position, const QString& name);

    SlideSyntaxHighlighter* highlighter() const { return highlighter_; }

    // Gives the whole text the card text look (font, line height, colour).
    void configureAppearance();
    // The text as the view has it, and its selection in QString indices.
    int selectionStart() const;
    int selectionEnd() const;

    // The rounded rectangle drawn behind a slide block, in viewport coordinates; empty for
    // a block that has none.
    QRectF slideBlockRect(const QTextBlock& block) const;

signals:
    // Up (or Ctrl+Home) and Down (or Ctrl+End), before the view moves the caret.
    void moveUpCommand();
    void moveDownCommand();
    void escapePressed();
    // A dropped file that is no image: the card's media import takes it.
    void fileDropped(const QUrl& url);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void updateBlockMargins(int from, int length);

    static std::optional<QUrl> droppedFile(const QMimeData* data);

    CardTextLayout* layout_;   // owned by the document
    SlideSyntaxHighlighter* highlighter_;
    MediaStore mediaStore_;
    bool adjustingMargins_ = false;
};

} // namespace vantle
