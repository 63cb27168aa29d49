#include "app/editor/cards/CardTextView.h"

#include "app/editor/cards/CardTextLayout.h"
#include "app/editor/cards/PastedImage.h"
#include "app/editor/cards/SlideSyntaxHighlighter.h"
#include "app/editor/window/TextEditorNavigationDelegate.h"
#include "app/shell/FontScale.h"
#include "platform/core/Log.h"
#include "platform/fonts/FixedPitchFont.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace vantle {

namespace {

// The union of a block's laid-out lines that have any width, in document coordinates.
QRectF lineBounds(const QTextBlock& block)
{
    QRectF bounds;
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (line.naturalTextWidth() <= 0) continue;
        bounds |= line.naturalTextRect();
    }
    return bounds.isNull() ? bounds : bounds.translated(layout->position());
}

const QStringList imageExtensions = {"png", "jpg", "jpeg", "tiff", "webp", "heic"};

bool isImageFile(const QUrl& url)
{
    return imageExtensions.contains(QFileInfo(url.path()).suffix().toLower());
}

} // namespace

CardTextView::CardTextView(QWidget* parent)
    : QTextEdit(parent), layout_(new CardTextLayout(document())), highlighter_(new SlideSyntaxHighlighter(document()))
{
    // The text flows around the edit zone line by line; the document owns the layout.
    document()->setDocumentLayout(layout_);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    // Light text on the dark card, as the rows are drawn.
    QPalette colors = palette();
    colors.setColor(QPalette::Base, QColor(0x3a, 0x3d, 0x46));
    colors.setColor(QPalette::Text, Qt::white);
    setPalette(colors);
    configureAppearance();
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { updateBlockMargins(from, added); });
    // The View menu's text size is meant for the script above all.
    connect(&FontScale::shared(), &FontScale::changed, this, [this] { configureAppearance(); });
}

void CardTextView::configureAppearance()
{
    QFont font = FixedPitchFont::system();
    font.setPointSizeF(QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF() * FontScale::current());
    document()->setDefaultFont(font);
    setFont(font);

    QTextCharFormat text;
    text.setFont(font);
    text.setForeground(Qt::white);
    QTextBlockFormat paragraph;
    paragraph.setLineHeight(130, QTextBlockFormat::ProportionalHeight);

    const bool was = adjustingMargins_;
    adjustingMargins_ = true;
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(paragraph);
    all.setCharFormat(text);
    setCurrentCharFormat(text);
    adjustingMargins_ = was;
    updateBlockMargins(0, document()->characterCount());
}

int CardTextView::selectionStart() const
{
    return textCursor().selectionStart();
}

int CardTextView::selectionEnd() const
{
    return textCursor().selectionEnd();
}

void CardTextView::updateBlockMargins(int from, int length)
{
    if (adjustingMargins_) return;
    adjustingMargins_ = true;
    // The highlighter has classified the changed blocks by now (it is connected first).
    QTextBlock block = document()->findBlock(from);
    const QTextBlock last = document()->findBlock(from + std::max(0, length));
    while (block.isValid()) {
        const qreal wanted = SlideSyntaxHighlighter::hasSlideBlock(block) ? slideBlockTopMargin : 0;
        if (block.blockFormat().topMargin() != wanted) {
            QTextBlockFormat format;
            format.setTopMargin(wanted);
            QTextCursor(block).mergeBlockFormat(format);
        }
        if (block == last) break;
        block = block.next();
    }
    adjustingMargins_ = false;
}

void CardTextView::setExclusionRect(const QRectF& rect) { layout_->setExclusionRect(rect); }

QRectF CardTextView::exclusionRect() const { return layout_->exclusionRect(); }

QRectF CardTextView::slideBlockRect(const QTextBlock& block) const
{
    if (!SlideSyntaxHighlighter::hasSlideBlock(block)) return {};
    QRectF bounds = lineBounds(block);
    if (bounds.isNull()) return {};
    bounds.adjust(-slideBlockInset, -slideBlockInset, slideBlockInset, slideBlockInset);
    return bounds.translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void CardTextView::paintEvent(QPaintEvent* event)
{
    const QRect visible = viewport()->rect();
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const auto kind = SlideSyntaxHighlighter::syntax(block);
            if (!kind || *kind == SlideSyntax::comment) continue;
            const QRectF rect = slideBlockRect(block);
            if (rect.isEmpty() || !rect.intersects(visible)) continue;
            const qreal radius = std::min({4.0, rect.width() / 2, rect.height() / 2});
            QPainterPath path;
            path.addRoundedRect(rect, radius, radius);
            painter.fillPath(path, SlideSyntaxHighlighter::highlightColor());
        }
    }
    QTextEdit::paintEvent(event);

    // The selection on a slide line: the first selected segment of the block.
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) return;
    QPainter painter(viewport());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        if (!SlideSyntaxHighlighter::hasSlideBlock(block)) continue;
        const int from = std::max(start, block.position()) - block.position();
        const int to = std::min(end, block.position() + block.length() - 1) - block.position();
        const QTextLine line = block.layout()->lineForTextPosition(from);
        if (!line.isValid() || to <= from) continue;
        const int lineEnd = std::min(to, line.textStart() + line.textLength());
        const qreal x1 = line.cursorToX(from);
        const qreal x2 = line.cursorToX(lineEnd);
        QRectF segment(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height());
        segment.translate(block.layout()->position());
        segment.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        painter.fillRect(segment, SlideSyntaxHighlighter::selectionOverlayColor());
    }
}

void CardTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit escapePressed();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::InsertParagraphSeparator) && !isReadOnly()) {
        // QTextEdit answers Return on an empty paragraph whose format is not the default by
        // resetting that format instead of opening a new paragraph. Here every paragraph
        // has the card text look (line height, margins), so that Return would be lost;
        // it always opens a paragraph with the look of the one it leaves.
        QTextCursor cursor = textCursor();
        cursor.insertBlock();
        ensureCursorVisible();
        event->accept();
        return;
    }
    const auto command = TextEditorNavigationDelegate::command(*event);
    const bool up = command == TextEditorNavigationDelegate::Command::moveUp;
    const bool down = command == TextEditorNavigationDelegate::Command::moveDown;
    if (up) emit moveUpCommand();
    if (down) emit moveDownCommand();
    if (!up && !down) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // Up on the first line goes to the very start and Down on the last line to the very
    // end, so a second press reaches the neighbouring card.
    QTextCursor cursor = textCursor();
    const int before = cursor.position();
    QTextEdit::keyPressEvent(event);
    if (textCursor().position() != before || event->key() == Qt::Key_Home || event->key() == Qt::Key_End) return;
    const auto mode = event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    cursor.movePosition(up ? QTextCursor::Start : QTextCursor::End, mode);
    setTextCursor(cursor);
}

void CardTextView::insertImageLine(int position, const QString& name)
{
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
    cursor.insertText(QStringLiteral("\n! ") + name + QLatin1Char('\n'));
}

bool CardTextView::canInsertFromMimeData(const QMimeData* source) const
{
    if (mediaStore_ && (source->hasImage() || source->hasFormat(QStringLiteral("image/png")) ||
                        source->hasFormat(QStringLiteral("image/tiff"))))
        return true;
    return source->hasText();
}

void CardTextView::insertFromMimeData(const QMimeData* source)
{
    const auto image = mediaStore_ ? PastedImage::read(*source, QDateTime::currentDateTime()) : std::nullopt;
    if (!image) {
        // Everything but an image pastes as plain text.
        if (source->hasText()) textCursor().insertText(source->text());
        return;
    }
    const QString name = mediaStore_(image->preferredName, image->png);
    if (name.isEmpty()) return;
    // At the start of the selection; a selected text stays.
    insertImageLine(textCursor().selectionStart(), name);
}

std::optional<QUrl> CardTextView::droppedFile(const QMimeData* data)
{
    if (!data->hasUrls()) return std::nullopt;
    const QUrl url = data->urls().value(0);
    if (!url.isLocalFile()) return std::nullopt;
    return url;
}

void CardTextView::dragEnterEvent(QDragEnterEvent* event)
{
    // Files are always copied: a move could let the file manager delete the original.
    if (mediaStore_ && droppedFile(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

void CardTextView::dragMoveEvent(QDragMoveEvent* event)
{
    if (mediaStore_ && droppedFile(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

void CardTextView::dropEvent(QDropEvent* event)
{
    const auto url = mediaStore_ ? droppedFile(event->mimeData()) : std::nullopt;
    if (!url) {
        event->ignore();
        return;
    }
    if (!isImageFile(*url)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit fileDropped(*url);
        return;
    }
    // A picture that cannot be read, or stored, adds nothing: the drop is refused, so the
    // file goes back where it came from.
    QFile file(url->toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) return event->ignore();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return event->ignore();
    const QString name = mediaStore_(url->fileName(), bytes);
    if (name.isEmpty()) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const int index = cursorForPosition(event->position().toPoint()).position();
    logLine(QStringLiteral("Image dropped ") + url->toString() + QStringLiteral(" at ") +
            QStringLiteral("(%1, %2)").arg(event->position().x()).arg(event->position().y()) + QStringLiteral(": ") +
            QString::number(index) + QLatin1Char('/') + QString::number(toPlainText().size()));
    insertImageLine(index, name);
}

} // namespace vantle
