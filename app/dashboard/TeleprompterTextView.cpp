#include "app/dashboard/TeleprompterTextView.h"

#include "app/shell/InlineMarkdown.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace vantle {

namespace {

// Card text comes from documents written anywhere: an image or other resource named in
// it is never fetched or read from disk.
class ResourceFreeDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

constexpr qreal lineSpacing = 10;

} // namespace

TeleprompterTextView::TeleprompterTextView(QWidget* parent)
    : QWidget(parent), document_(std::make_unique<ResourceFreeDocument>()), color_(Qt::white)
{
    document_->setDocumentMargin(0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setPointSize(18);
}

TeleprompterTextView::~TeleprompterTextView() = default;

void TeleprompterTextView::setMarkdown(const QString& text)
{
    if (text == markdown_ && !document_->isEmpty()) return;
    markdown_ = text;
    InlineMarkdown::write(*document_, text);
    relayout();
}

void TeleprompterTextView::setPointSize(int size)
{
    QFont font = document_->defaultFont();
    if (font.pointSizeF() == std::max(1, size) && !document_->isEmpty()) return;
    font.setPointSizeF(std::max(1, size));
    document_->setDefaultFont(font);
    setFont(font);
    relayout();
}

void TeleprompterTextView::setTextColor(const QColor& color)
{
    if (color == color_) return;
    color_ = color;
    relayout();
}

QString TeleprompterTextView::shownText() const { return document_->toPlainText(); }

int TeleprompterTextView::idealWidth() const
{
    // Measured once per text and size: the box asks on every pointer move.
    if (idealWidth_ < 0) {
        ResourceFreeDocument probe;
        probe.setDocumentMargin(0);
        probe.setDefaultFont(document_->defaultFont());
        InlineMarkdown::write(probe, markdown_);
        idealWidth_ = int(std::ceil(probe.idealWidth()));
    }
    return idealWidth_;
}

int TeleprompterTextView::heightForWidth(int width) const
{
    if (document_->isEmpty()) return 0;
    if (document_->textWidth() != width) document_->setTextWidth(width);
    return int(std::ceil(document_->size().height()));
}

QSize TeleprompterTextView::sizeHint() const
{
    const int width = std::min(idealWidth(), 1200);
    return QSize(width, heightForWidth(width));
}

QSize TeleprompterTextView::minimumSizeHint() const { return QSize(0, 0); }

void TeleprompterTextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) relayout();
}

void TeleprompterTextView::relayout()
{
    // Line spacing and colour are block and character formats of the whole document.
    QTextCursor cursor(document_.get());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(block);
    QTextCharFormat character;
    character.setForeground(color_);
    cursor.mergeCharFormat(character);
    document_->setTextWidth(width());
    idealWidth_ = -1;
    updateGeometry();
    update();
}

void TeleprompterTextView::paintEvent(QPaintEvent* event)
{
    // The document keeps its layout while the width stays; only the blocks inside the
    // exposed area are drawn, so a long card costs no more per frame than a short one.
    if (document_->textWidth() != width()) document_->setTextWidth(width());
    QPainter painter(this);
    document_->drawContents(&painter, QRectF(event->rect()));
}

} // namespace vantle
