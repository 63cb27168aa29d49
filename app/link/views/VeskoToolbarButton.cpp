/*
 * Pairs a toolbar button with a popover for one camera, which it shares ownership of. The
 * constructor builds both, lets the installed `PopoverContent` callback add widgets under the
 * heading, and then calls `refresh` to fill in name and symbol. Later name changes appear only
 * when `refresh` is called again.
 */
#include "app/link/views/VeskoToolbarButton.h"

#include "app/link/views/CompanionSymbol.h"
#include "app/editor/window/ToolbarButton.h"
#include "app/link/views/ToolbarPopover.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantle {

namespace {

VeskoToolbarButton::PopoverContent& popoverContent()
{
    static VeskoToolbarButton::PopoverContent content;
    return content;
}

} // namespace

VeskoToolbarButton::VeskoToolbarButton(std::shared_ptr<VeskoCamera> camera, QWidget* parent)
    : QWidget(parent), camera_(std::move(camera))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new ToolbarButton(QString{}, QIcon{}, false, 16, [this] { popover_->toggle(); }, this);
    layout->addWidget(button_);

    popover_ = new ToolbarPopover(button_);
    auto* outer = new QVBoxLayout(popover_);
    auto* scroll = new QScrollArea(popover_);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget(scroll);
    auto* stack = new QVBoxLayout(content);
    stack->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    heading_ = new QLabel(content);
    heading_->setTextFormat(Qt::PlainText);
    stack->addWidget(heading_, 0, Qt::AlignHCenter);
    // Runs once per button, during construction: content installed later doesn't reach buttons
    // that already exist.
    if (popoverContent()) popoverContent()(*stack, camera_);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    refresh();
}

QString VeskoToolbarButton::symbolName(const QString& cameraName)
{
    return cameraName.contains(QStringLiteral("iPad"), Qt::CaseSensitive) ? QStringLiteral("ipad.gen2.landscape")
                                                                          : QStringLiteral("iphone.landscape");
}

void VeskoToolbarButton::setPopoverContent(PopoverContent content) { popoverContent() = std::move(content); }

void VeskoToolbarButton::refresh()
{
    const QString name = camera_ ? camera_->name() : QString{};
    // The image test lets the first call through when the name is still empty: it equals the
    // initial `shownName_`, but the symbol hasn't been set yet.
    if (name == shownName_ && !button_->image().isNull()) return;
    shownName_ = name;
    button_->setTitleKey(name);
    button_->setImage(CompanionSymbol::icon(symbolName(name)));
    heading_->setText(name);
}

} // namespace vantle
