// The text widget a card's text is typed in: plain text in the system's monospaced font
// at 130 % line height, no scroll bars (the row grows instead), the widget's own undo off
// (typing is recorded on the window's undo manager). Slide lines are styled by a
// SlideSyntaxHighlighter; this view paints their rounded blocks under the text, the
// selection overlay over them, and keeps 10 px of space above each of them. Up and Down
// are announced before the caret moves, so the editor can hand the focus on at the edges.
#pragma once

#include <QTextEdit>

namespace vantle {

class SlideSyntaxHighlighter;

class CardTextView : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int slideBlockTopMargin = 10;
    static constexpr qreal slideBlockInset = 3;

    explicit CardTextView(QWidget* parent = nullptr);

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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateBlockMargins(int from, int length);

    SlideSyntaxHighlighter* highlighter_;
    bool adjustingMargins_ = false;
};

} // namespace vantle
