/*
 * Fills the landing screen with one widget, chosen at construction from a maker shared by the
 * whole process.
 */
#include "app/shell/views/StudioLandingView.h"

#include "app/shell/Bundle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantle {

namespace {

StudioLandingView::ContentMaker& contentMaker()
{
    static StudioLandingView::ContentMaker maker;
    return maker;
}

} // namespace

StudioLandingView::StudioLandingView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StudioLandingView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The maker is read only here, so existing views keep their content; a maker that returns null
    // gets the name label too.
    if (contentMaker()) content_ = contentMaker()(this);
    if (!content_) {
        auto* name = new QLabel(Bundle::name(), this);
        name->setAlignment(Qt::AlignCenter);
        content_ = name;
    }
    layout->addWidget(content_);
}

void StudioLandingView::setContentMaker(ContentMaker maker) { contentMaker() = std::move(maker); }

} // namespace vantle
