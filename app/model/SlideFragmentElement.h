// One element of a slide (an image, a heading, a bullet, a quotation, a footnote or a
// table); `Slide::Fragment::Element`. Elements compare by their one visible text only,
// so a heading whose level changed, or a quotation whose attribution changed, is still
// the same element to the slide renderer's diffing.
#pragma once

#include "app/model/SlideQuotation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace vantle {

class SlideFragmentElement {
public:
    struct Image { QString filename; };       // a file in the document's "Media" folder
    struct Title { QString text; int level = 1; };   // level 1, 2 or 3
    struct Bullet { QString text; };
    struct Quotation { SlideQuotation quotation; };
    struct Footnote { QString text; };
    struct Table { QList<QStringList> rows; };
    using Value = std::variant<Image, Title, Bullet, Quotation, Footnote, Table>;

    // Declaration order, matching the alternatives of `Value`.
    enum class Kind { image, title, bullet, quotation, footnote, table };

    static SlideFragmentElement image(QString filename) { return {Image{std::move(filename)}}; }
    static SlideFragmentElement title(QString text, int level) { return {Title{std::move(text), level}}; }
    static SlideFragmentElement bullet(QString text) { return {Bullet{std::move(text)}}; }
    static SlideFragmentElement quotation(SlideQuotation quotation) { return {Quotation{std::move(quotation)}}; }
    static SlideFragmentElement footnote(QString text) { return {Footnote{std::move(text)}}; }
    static SlideFragmentElement table(QList<QStringList> rows) { return {Table{std::move(rows)}}; }

    Kind kind() const { return Kind(value_.index()); }
    const Value& value() const { return value_; }
    // The payload when the element is of that case, else nullptr.
    template <typename Case>
    const Case* get() const { return std::get_if<Case>(&value_); }

    // The image's file name, the title's or bullet's text, the quotation's text; none for
    // footnotes and tables.
    std::optional<QString> comparisonText() const;

    friend bool operator==(const SlideFragmentElement& a, const SlideFragmentElement& b)
    {
        return a.comparisonText() == b.comparisonText();
    }

private:
    SlideFragmentElement(Value value) : value_(std::move(value)) {}

    Value value_;
};

size_t qHash(const SlideFragmentElement& element, size_t seed = 0);

} // namespace vantle
