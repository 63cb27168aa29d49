/*
 * Lays a slide's fragments out as positioned text and pictures and paints them, optionally
 * recording each element's frame. A Layouter lives for one render: it builds elements from the
 * fragments, searches for the text shrink that fits the height, places the elements as a row or a
 * column, and only then paints. Building has no side effects, so the search can repeat it with
 * other shrinks until one fits. All positions are in canvas pixels, and the capture receives them
 * divided back into points.
 */
#include "app/render/SlideLayoutView.h"

#include "app/render/SlideFont.h"

#include <QColor>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantle {

namespace {

// The spacing the toolkit's stacks and grids use when none is given, in points.
constexpr double defaultSpacingPoints = 8;
// Sizes of the system text styles used on slides, in points.
constexpr double tableCellPoints = 13;
constexpr double captionPoints = 10;
// The lower end of the shrink search. Bullets and quotations stop shrinking earlier, at the two
// limits below, while other text follows the search all the way down.
constexpr double minimumTextScale = 0.1;
constexpr double minimumBulletScale = 0.3;
constexpr double minimumQuotationScale = 0.4;

// One laid-out run of text, its frame starting at (0, 0).
struct TextBox {
    // Shared because a QTextLayout cannot be copied, while boxes are copied, as table cells are
    // when they become pieces. It also keeps the finished lines, so painting needs no second
    // layout.
    std::shared_ptr<QTextLayout> layout;
    QSizeF size;
};

// Breaks the text into lines within `maxWidth` and returns a box only as wide as the text needs. A
// width below one pixel, even a negative one left over from a narrow column, is treated as one
// pixel. `lineSpacing` goes between lines only, so a single line is as tall as the font makes it.
TextBox layText(const QString& text, const QFont& font, double maxWidth, bool centred, double lineSpacing = 0)
{
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option(centred ? Qt::AlignHCenter : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Unhinted metrics keep line breaks from depending on the resolution of the device drawn to.
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);

    // Can run more than once on the same layout, since beginLayout() discards the lines of the run
    // before.
    const auto run = [&](double width) {
        layout->beginLayout();
        double y = 0;
        double widest = 0;
        bool first = true;
        while (true) {
            QTextLine line = layout->createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            if (!first) y += lineSpacing;
            first = false;
            line.setPosition(QPointF(0, y));
            y += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout->endLayout();
        return QSizeF(widest, y);
    };
    const QSizeF natural = run(std::max(1.0, maxWidth));
    // Lay out again at the width actually used, so centred lines centre within the frame.
    const double width = std::min(std::max(1.0, maxWidth), std::ceil(natural.width()) + 1);
    const QSizeF size = run(width);
    return {layout, QSizeF(width, size.height())};
}

// A piece of text of an element, at an offset within the element's frame.
struct Piece {
    TextBox box;
    QPointF offset;
};

// One fragment as laid out: its identifier, its frame size and what it draws.
struct Element {
    // Taken from the fragment alone, never from the layout, so an element is recorded under the
    // same identifier at any scale or shrink.
    CapturedElementIdentifier id;
    bool isImage = false;
    QImage picture;          // image fragments
    double aspect = 1;       // width / height of the picture
    std::vector<Piece> pieces;
    // Left unset for a picture by build(), because its size depends on the room the text leaves;
    // render() fills it in before placing.
    QSizeF size;
    QPointF position;        // in canvas pixels, set when the arrangement is done
};

// Works with two scales. Sizes of the slide's design are multiplied by `unit_`, toolkit sizes such
// as the default spacing by `point_`. With a layout scale of 0.5 and a render scale of 2, `unit_`
// is 1 and `point_` is 2, so a gap of 20 design units is 20 pixels and one of 8 points is 16.
// Mixing them up shows only when the layout scale is not 1.
class Layouter {
public:
    Layouter(const SlideSnapshot& slide, double layoutScale, double renderScale)
        : slide_(slide), unit_(layoutScale * renderScale), point_(renderScale)
    {
    }

    void render(QPainter& painter, CapturedSlideLayout* capture);

private:
    bool isRow() const { return slide_.layout == SlideLayout::lowerThird || slide_.layout == SlideLayout::upperThird; }
    bool isCenter() const { return slide_.layout == SlideLayout::center; }

    QFont documentFont(double designSize, bool italic = false) const
    {
        return SlideFont::font(slide_.font, designSize * unit_, italic);
    }

    // Builds the element of one fragment for a text column `wrap` pixels wide, with the
    // text shrunk by `shrink`; none for an image that was not found.
    std::optional<Element> build(const SlideFragment& fragment, double sizeFactor, bool bulletTop, bool centred,
                                 double wrap, double shrink) const;
    std::vector<Element> buildAll(const std::vector<const SlideFragment*>& fragments, double sizeFactor,
                                  bool bulletTop, bool centred, double wrap, double shrink) const;
    static double textHeight(const std::vector<Element>& elements, double spacing);
    // The largest shrink (down to the minimum) at which the text fits `height`.
    template <typename Measure>
    static double shrinkToFit(double height, Measure measure);

    void paintElement(QPainter& painter, const Element& element) const;

    // Held by reference, so the snapshot must outlive the Layouter.
    const SlideSnapshot& slide_;
    double unit_;    // pixels per design unit
    double point_;   // pixels per point
};

// Picks the branch by the fragment's kind, lays out its texts and sets the element's size and
// piece offsets; the position stays open. Called again for each shrink tried, so it must not
// change anything outside the element it returns. A kind with no branch gives no element, which
// then takes up neither height nor a gap.
std::optional<Element> Layouter::build(const SlideFragment& fragment, double sizeFactor, bool bulletTop,
                                       bool centred, double wrap, double shrink) const
{
    Element element;
    element.id = {fragment.id, CapturedGroupKey::fragment, fragment.index,
                  fragment.element.kind() == SlideFragmentElement::Kind::image ? CapturedFragmentType::image
                                                                                : CapturedFragmentType::text};
    const double lineSpacing = isRow() ? 0 : 20 * unit_;
    const double fontSize = slide_.fontSize;

    if (const auto* image = fragment.element.get<SlideFragmentElement::Image>()) {
        const auto found = slide_.images.find(image->filename);
        if (found == slide_.images.end()) return std::nullopt;
        element.isImage = true;
        element.picture = found->second;
        // The lower bound of 1 avoids a division by zero for an empty picture.
        element.aspect = double(found->second.width()) / std::max(1, found->second.height());
        return element;
    }
    if (const auto* title = fragment.element.get<SlideFragmentElement::Title>()) {
        static constexpr double levelFactors[] = {1.0, 0.8, 0.6, 0.4};
        // With a slide font size of 100, a level 2 title is 80 design units in a column, and 64 in
        // a row, where the size factor is 0.8. Levels outside 1 to 4 use 0.5.
        const double level = title->level >= 1 && title->level <= 4 ? levelFactors[title->level - 1] : 0.5;
        TextBox box = layText(title->text, documentFont(fontSize * level * sizeFactor * shrink), wrap, centred,
                              lineSpacing);
        element.size = box.size;
        element.pieces.push_back({std::move(box), {}});
        return element;
    }
    if (const auto* bullet = fragment.element.get<SlideFragmentElement::Bullet>()) {
        const QFont font = documentFont(fontSize * 0.7 * std::max(shrink, minimumBulletScale));
        // Centred bullets go without the mark, since a mark at the left edge would not line up
        // with lines of different lengths.
        if (centred) {
            TextBox box = layText(bullet->text, font, wrap, true, lineSpacing);
            element.size = box.size;
            element.pieces.push_back({std::move(box), {}});
            return element;
        }
        TextBox mark = layText(QStringLiteral("•"), font, wrap, false);
        const double spacing = defaultSpacingPoints * point_;
        // The text wraps in what the mark and the gap leave, so its later lines stay clear of the
        // mark.
        TextBox text = layText(bullet->text, font, wrap - mark.size.width() - spacing, false, lineSpacing);
        const double height = std::max(mark.size.height(), text.size.height());
        // In a column the mark stays beside the first line of a long bullet; in a row it is
        // centred on the whole text.
        const double markY = bulletTop ? 0 : (height - mark.size.height()) / 2;
        const double textY = bulletTop ? 0 : (height - text.size.height()) / 2;
        element.size = QSizeF(mark.size.width() + spacing + text.size.width(), height);
        const double textX = mark.size.width() + spacing;
        element.pieces.push_back({std::move(mark), {0, markY}});
        element.pieces.push_back({std::move(text), {textX, textY}});
        return element;
    }
    if (const auto* quotation = fragment.element.get<SlideFragmentElement::Quotation>()) {
        const double k = std::max(shrink, minimumQuotationScale);
        const double spacing = 20 * unit_ * k;
        TextBox mark = layText(QStringLiteral("“"), SlideFont::font(SlideFont::systemSerifFamily(), 120 * unit_ * k),
                               wrap, false);
        // The mark hangs above the text: it is drawn higher than its place and its
        // bottom overlaps what follows.
        const double markHeight = std::max(0.0, mark.size.height() - 110 * unit_ * k);
        double y = markHeight + spacing;
        double width = mark.size.width();
        element.pieces.push_back({std::move(mark), {0, -30 * unit_ * k}});
        TextBox text = layText(quotation->quotation.text, documentFont(fontSize * k), wrap, false, lineSpacing);
        width = std::max(width, text.size.width());
        const double textHeight = text.size.height();
        element.pieces.push_back({std::move(text), {0, y}});
        y += textHeight;
        if (quotation->quotation.attribution) {
            TextBox attribution = layText(QStringLiteral("~") + *quotation->quotation.attribution,
                                          documentFont(fontSize * 0.6 * k, true), wrap, false);
            y += spacing;
            width = std::max(width, attribution.size.width());
            const double h = attribution.size.height();
            element.pieces.push_back({std::move(attribution), {0, y}});
            y += h;
        }
        element.size = QSizeF(width, y);
        return element;
    }
    if (const auto* footnote = fragment.element.get<SlideFragmentElement::Footnote>()) {
        const double above = defaultSpacingPoints * point_;
        TextBox box = layText(footnote->text, documentFont(fontSize * 0.5 * shrink), wrap, false, lineSpacing);
        // The space above belongs to the element, so it adds to the gap between elements and
        // counts in the height that must fit.
        element.size = QSizeF(box.size.width(), box.size.height() + above);
        element.pieces.push_back({std::move(box), {0, above}});
        return element;
    }
    if (const auto* table = fragment.element.get<SlideFragmentElement::Table>()) {
        const auto layRows = [&](double k) {
            const QFont font = SlideFont::font(SlideFont::systemFamily(), tableCellPoints * point_ * k);
            std::vector<std::vector<TextBox>> cells;
            for (const QStringList& row : table->rows) {
                cells.emplace_back();
                // The huge width keeps a cell from wrapping, and layText() then narrows the frame
                // to the text itself, which is what the column widths are measured from.
                for (const QString& cell : row) cells.back().push_back(layText(cell, font, 1e6, true));
            }
            return cells;
        };
        const auto measure = [&](const std::vector<std::vector<TextBox>>& cells, std::vector<double>& widths,
                                 std::vector<double>& heights) {
            widths.clear();
            heights.clear();
            for (const auto& row : cells) {
                double h = 0;
                for (size_t c = 0; c < row.size(); ++c) {
                    // Rows may differ in length: a column is added when the first row that reaches
                    // it is measured. Every cell therefore has a width when the cells are placed
                    // below.
                    if (widths.size() <= c) widths.push_back(0);
                    widths[c] = std::max(widths[c], row[c].size.width());
                    h = std::max(h, row[c].size.height());
                }
                heights.push_back(h);
            }
        };
        const double spacing = defaultSpacingPoints * point_;
        std::vector<double> widths, heights;
        auto cells = layRows(shrink);
        measure(cells, widths, heights);
        double total = 0;
        for (double w : widths) total += w;
        total += spacing * std::max<double>(0, double(widths.size()) - 1);
        // Cells do not wrap; a table wider than its column is shrunk as a whole.
        if (total > wrap && total > 0) {
            // A table 800 wide in a column of 600, at shrink 1, is laid out again at 0.75. The
            // widths and heights have to be measured anew, because the old ones belong to the
            // larger cells.
            cells = layRows(std::max(minimumTextScale, shrink * wrap / total));
            measure(cells, widths, heights);
        }
        double y = 0;
        double width = 0;
        for (size_t r = 0; r < cells.size(); ++r) {
            double x = 0;
            for (size_t c = 0; c < cells[r].size(); ++c) {
                const QSizeF s = cells[r][c].size;
                // Each cell is centred both ways within its column's width and its row's height.
                element.pieces.push_back({cells[r][c], {x + (widths[c] - s.width()) / 2, y + (heights[r] - s.height()) / 2}});
                x += widths[c] + spacing;
            }
            // Takes off the gap added after the last cell. A row without cells gives a negative
            // number here, which the maximum discards.
            width = std::max(width, x - spacing);
            y += heights[r] + (r + 1 < cells.size() ? spacing : 0);
        }
        element.size = QSizeF(std::max(0.0, width), y);
        return element;
    }
    return std::nullopt;
}

// Keeps the order of the fragments but leaves out those that yield no element, so the result can
// be shorter than the list given.
std::vector<Element> Layouter::buildAll(const std::vector<const SlideFragment*>& fragments, double sizeFactor,
                                        bool bulletTop, bool centred, double wrap, double shrink) const
{
    std::vector<Element> elements;
    for (const SlideFragment* fragment : fragments)
        if (std::optional<Element> element = build(*fragment, sizeFactor, bulletTop, centred, wrap, shrink))
            elements.push_back(std::move(*element));
    return elements;
}

// The height of a stack with gaps only between its elements, and 0 for an empty one. Pictures must
// have their size by now, as an unset size would count as negative.
double Layouter::textHeight(const std::vector<Element>& elements, double spacing)
{
    double height = 0;
    for (const Element& element : elements) height += element.size.height();
    return height + spacing * std::max<double>(0, double(elements.size()) - 1);
}

template <typename Measure>
double Layouter::shrinkToFit(double height, Measure measure)
{
    // The usual case, settled with a single layout; text is never enlarged to fill the height.
    if (measure(1.0) <= height) return 1.0;
    double low = minimumTextScale;
    double high = 1.0;
    // Halves the range from 0.1 to 1 twelve times, down to about 0.0002. The first try is 0.55; if
    // that fits, the next is 0.775. `low` moves only to a value that fitted, so it is the end to
    // return; if nothing fitted it is still 0.1. Every step lays out all the text again, so more
    // steps cost time on each render.
    for (int step = 0; step < 12; ++step) {
        const double mid = (low + high) / 2;
        (measure(mid) <= height ? low : high) = mid;
    }
    return low;
}

// Needs the element's position and size to be final. The text colours are set on the painter
// before each draw because the layout takes them from the pen.
void Layouter::paintElement(QPainter& painter, const Element& element) const
{
    const QRectF frame(element.position, element.size);
    if (element.isImage) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(frame, element.picture);
        return;
    }
    if (slide_.backgroundColor) {
        const SlideDesignColor& c = *slide_.backgroundColor;
        painter.fillRect(frame, QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha)));
    }
    // A hard shadow keeps light text readable over any camera picture; designs with a
    // coloured area need none.
    const double shadow = slide_.backgroundStyle == SlideDesignBackgroundStyle::transparent ? 5 * unit_ : 0;
    const QColor textColour = slide_.darkText ? Qt::black : Qt::white;
    for (const Piece& piece : element.pieces) {
        const QPointF origin = element.position + piece.offset;
        painter.setPen(QColor::fromRgbF(0, 0, 0, 0.95f));
        // The shadow has to come first, as the text is then painted over it.
        piece.box.layout->draw(&painter, origin + QPointF(shadow, shadow));
        painter.setPen(textColour);
        piece.box.layout->draw(&painter, origin);
    }
}

void Layouter::render(QPainter& painter, CapturedSlideLayout* capture)
{
    const double canvasWidth = SlideLayoutView::designWidth * unit_;
    const double canvasHeight = SlideLayoutView::designHeight * unit_;
    const double padding = slide_.padding * unit_;
    // Padding is taken off on both sides. The lower bound of 1 below keeps widths and heights
    // positive when the padding takes up the whole canvas.
    const double availableWidth = std::max(1.0, canvasWidth - 2 * padding);
    const double availableHeight = std::max(1.0, canvasHeight - 2 * padding);

    std::vector<const SlideFragment*> images;
    std::vector<const SlideFragment*> others;
    std::vector<const SlideFragment*> all;
    for (const SlideFragment& fragment : slide_.fragments) {
        all.push_back(&fragment);
        (fragment.element.kind() == SlideFragmentElement::Kind::image ? images : others).push_back(&fragment);
    }

    std::vector<Element> placed;

    if (isRow()) {
        const double spacing = 40 * unit_;
        const double stackSpacing = defaultSpacingPoints * point_;
        std::vector<Element> pictures = buildAll(images, 1.0, false, false, availableWidth, 1.0);
        const bool hasPictures = !pictures.empty();
        // The picture is a square as tall as the text beside it, so the text's width
        // depends on its own height: measure once at the full width, then at what is left.
        const auto textColumn = [&](double shrink) {
            double wrap = availableWidth - (hasPictures ? spacing : 0);
            std::vector<Element> text = buildAll(others, 0.8, false, false, wrap, shrink);
            if (hasPictures) {
                // With 1000 pixels available and a gap of 40, the text is first wrapped at 960. If
                // it comes out 200 tall, the picture is 200 wide and the text is wrapped again at
                // 760.
                const double side = std::floor(textHeight(text, stackSpacing));
                text = buildAll(others, 0.8, false, false, std::max(1.0, wrap - side), shrink);
            }
            return text;
        };
        const double shrink =
            shrinkToFit(availableHeight, [&](double k) { return textHeight(textColumn(k), stackSpacing); });
        std::vector<Element> text = textColumn(shrink);
        const double textH = std::max(20 * point_, textHeight(text, stackSpacing));
        double textW = 0;
        for (const Element& e : text) textW = std::max(textW, e.size.width());

        // Taken from the final text, at the shrink that was chosen, not from the first measurement
        // inside textColumn().
        const double side = hasPictures ? std::floor(textH) : 0;
        const double boxHeight = std::max(side, 40 * unit_);
        const double rowHeight = std::max({textH, hasPictures ? boxHeight : 0.0, 40 * unit_});
        const double rowWidth = (hasPictures ? side + spacing : 0) + textW;
        const double x0 = padding + (availableWidth - rowWidth) / 2;
        // An upper third hangs from the top padding and grows downwards; a lower third stands on
        // the bottom padding and grows upwards.
        const double y0 = slide_.layout == SlideLayout::upperThird ? padding : canvasHeight - padding - rowHeight;

        if (hasPictures) {
            // Several pictures share the square one above another. In a box of 200 with gaps of 8,
            // three of them get about 61.3 each. With very many the share turns negative, hence
            // the bound of 0 when fitting.
            const double each =
                (boxHeight - stackSpacing * double(pictures.size() - 1)) / double(pictures.size());
            double y = y0 + (rowHeight - boxHeight) / 2;
            for (Element& picture : pictures) {
                // Only the ratio matters in the starting size. A picture twice as wide as tall,
                // fitted into 200 by 60, becomes 120 by 60 and is then centred in its share.
                const QSizeF fitted = QSizeF(picture.aspect, 1).scaled(QSizeF(side, std::max(0.0, each)),
                                                                       Qt::KeepAspectRatio);
                picture.size = fitted;
                picture.position = QPointF(x0 + (side - fitted.width()) / 2, y + (each - fitted.height()) / 2);
                y += each + stackSpacing;
                placed.push_back(std::move(picture));
            }
        }
        double y = y0 + (rowHeight - textHeight(text, stackSpacing)) / 2;
        const double textX = x0 + (hasPictures ? side + spacing : 0);
        for (Element& e : text) {
            e.position = QPointF(textX, y);
            y += e.size.height() + stackSpacing;
            placed.push_back(std::move(e));
        }
        // The row spans the whole width; its top left is what the background follows.
        const QRectF block(0, y0 - padding, canvasWidth, rowHeight + 2 * padding);
        if (slide_.backgroundStyle == SlideDesignBackgroundStyle::union_ && slide_.backgroundColor) {
            const SlideDesignColor& c = *slide_.backgroundColor;
            painter.fillRect(block, QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha)));
        }
    } else {
        const double spacing = 20 * unit_;
        const double limit = slide_.layout == SlideLayout::fullScreenEphemeral ? 1920 * unit_ : 768 * unit_;
        const double wrap = std::min(limit, availableWidth);
        const bool centred = isCenter();
        // One picture among the fragments is enough to centre all elements in the column. Lines
        // within a text are centred only in the centre layout.
        const bool alignCentre = !images.empty() || centred;
        const auto column = [&](double shrink) { return buildAll(all, 1.0, true, centred, wrap, shrink); };
        // Leaves out the pictures' heights, which are not set yet, but counts the gaps around
        // them. Two texts and a picture need the height of the texts and two gaps.
        const auto textOnly = [&](const std::vector<Element>& elements) {
            double h = 0;
            int count = 0;
            for (const Element& e : elements) {
                if (!e.isImage) h += e.size.height();
                ++count;
            }
            return h + spacing * std::max(0, count - 1);
        };
        const double shrink = shrinkToFit(availableHeight, [&](double k) { return textOnly(column(k)); });
        std::vector<Element> elements = column(shrink);

        // Pictures share the height the text leaves, each fitted within the column.
        int pictureCount = 0;
        for (const Element& e : elements) pictureCount += e.isImage ? 1 : 0;
        if (pictureCount > 0) {
            // With 700 available, 400 taken by text and gaps, and two pictures, each may be up to
            // 150 tall. Text that already fills the height leaves the pictures nothing.
            const double left = std::max(0.0, availableHeight - textOnly(elements)) / pictureCount;
            for (Element& e : elements)
                if (e.isImage)
                    e.size = QSizeF(e.aspect, 1).scaled(QSizeF(wrap, left), Qt::KeepAspectRatio);
        }
        double columnWidth = 0;
        double columnHeight = 0;
        for (const Element& e : elements) columnWidth = std::max(columnWidth, e.size.width());
        // Has to follow the fitting above, since it adds up the pictures' heights as well.
        columnHeight = textHeight(elements, spacing);

        double x0 = padding;
        if (slide_.layout == SlideLayout::right) x0 = canvasWidth - padding - columnWidth;
        else if (slide_.layout == SlideLayout::center || slide_.layout == SlideLayout::fullScreenEphemeral)
            x0 = (canvasWidth - columnWidth) / 2;
        double y0 = (canvasHeight - columnHeight) / 2;
        // This layout stands on the bottom padding; the other columns are centred vertically.
        if (slide_.layout == SlideLayout::fullScreenEphemeral) y0 = canvasHeight - padding - columnHeight;

        double y = y0;
        for (Element& e : elements) {
            // Only the position within the column changes here; the column itself is already
            // placed by `x0`.
            e.position = QPointF(x0 + (alignCentre ? (columnWidth - e.size.width()) / 2 : 0), y);
            y += e.size.height() + spacing;
            placed.push_back(std::move(e));
        }
        // One area behind the whole column, padded on all sides. Without elements there is nothing
        // to surround, so none is painted.
        if (slide_.backgroundStyle == SlideDesignBackgroundStyle::union_ && slide_.backgroundColor && !placed.empty()) {
            const SlideDesignColor& c = *slide_.backgroundColor;
            painter.fillRect(QRectF(x0 - padding, y0 - padding, columnWidth + 2 * padding, columnHeight + 2 * padding),
                             QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha)));
        }
    }

    // Recording happens here, not while building, because the shrink search builds elements that
    // are never shown. Each frame is divided by `point_`, so the same slide captured at another
    // render scale gives frames in the same unit.
    if (capture) capture->beginPass();
    for (const Element& element : placed) {
        paintElement(painter, element);
        if (capture) capture->record(element.id, QRectF(element.position / point_, element.size / point_));
    }
    if (capture) capture->endPass();

    // Footnotes also sit in caption size at the bottom centre, one over another.
    const QColor textColour = slide_.darkText ? Qt::black : Qt::white;
    for (const QString& footnote : slide_.footnotes) {
        // These are not part of the shrink search and keep their size however full the slide is.
        // They are wrapped to the whole canvas width, and a longer note grows upwards from the
        // bottom edge.
        TextBox box = layText(footnote, SlideFont::font(SlideFont::systemFamily(), captionPoints * point_),
                              canvasWidth, true);
        painter.setPen(textColour);
        box.layout->draw(&painter, QPointF((canvasWidth - box.size.width()) / 2, canvasHeight - box.size.height()));
    }
}

} // namespace

SlideLayoutView::SlideLayoutView(std::shared_ptr<const SlideSnapshot> slide, std::optional<double> layoutScale)
    : slide_(std::move(slide)), layoutScale_(layoutScale.value_or(defaultLayoutScale))
{
}

// The Layouter borrows the slide only for this call. Saving and restoring the painter keeps the
// pens and render hints set while drawing from reaching the caller. Without a slide nothing is
// drawn and the capture is left untouched.
void SlideLayoutView::render(QPainter& painter, double renderScale, CapturedSlideLayout* capture) const
{
    if (!slide_) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Layouter(*slide_, layoutScale_, renderScale).render(painter, capture);
    painter.restore();
}

QImage SlideLayoutView::renderImage(double renderScale, CapturedSlideLayout* capture) const
{
    const QSize pixels = (size() * renderScale).toSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before drawing. It is also all
    // that is returned when there is no slide.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    render(painter, renderScale, capture);
    // Ends painting before the image is handed back, so that no painter is still active on it.
    painter.end();
    return image;
}

} // namespace vantle
