// Names one image slot of a slide: an image fragment (by file name), the content image,
// the background image, or the document's branding image (which no slide holds).
#pragma once

#include <QString>

namespace vantle {

class SlideImageType {
public:
    enum class Kind { fragment, content, background, branding };

    static SlideImageType fragment(QString filename) { return {Kind::fragment, std::move(filename)}; }
    static SlideImageType content() { return {Kind::content, {}}; }
    static SlideImageType background() { return {Kind::background, {}}; }
    static SlideImageType branding() { return {Kind::branding, {}}; }

    Kind kind() const { return kind_; }
    // The fragment's file name; empty for the other slots.
    const QString& filename() const { return filename_; }

    friend bool operator==(const SlideImageType&, const SlideImageType&) = default;

private:
    SlideImageType(Kind kind, QString filename) : kind_(kind), filename_(std::move(filename)) {}

    Kind kind_;
    QString filename_;
};

} // namespace vantle
