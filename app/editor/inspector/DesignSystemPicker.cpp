/*
 * Edits the slide design of a document configuration through a combo box and a colour well.
 * Choices go through chooseDesign() and chooseColor(), which write published properties with undo;
 * the widgets are brought up to date in rebuild(), which runs on the change signals of the
 * configuration and of its current design. observeDesign() moves the second subscription when the
 * configuration holds another design object, and rebuilding_ keeps rebuild()'s own selection from
 * being taken for a user's choice.
 */
#include "app/editor/inspector/DesignSystemPicker.h"

#include "app/editor/window/PublishedUndo.h"
#include "app/model/SlideDesign.h"
#include "app/model/TarquelleDocConfiguration.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantle {

namespace {

QColor colorOf(const std::optional<SlideDesign::Color>& color)
{
    if (!color) return {};
    return QColor::fromRgbF(float(color->red), float(color->green), float(color->blue), float(color->alpha));
}

// A swatch over a checkerboard, so an opacity shows as it will on the slide.
QIcon swatch(const QColor& color)
{
    QPixmap pixmap(28, 16);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    // Squares of 4 pixels, 8 apart, with every second row shifted by 4: grey starts at x = 0 for y
    // = 0 and at x = 4 for y = 4.
    for (int y = 0; y < 16; y += 4)
        for (int x = (y / 4 % 2) * 4; x < 28; x += 8) painter.fillRect(x, y, 4, 4, QColor(0xcc, 0xcc, 0xcc));
    painter.fillRect(pixmap.rect(), color);
    painter.setPen(QColor(0, 0, 0, 90));
    // With a one-pixel pen drawRect() reaches one pixel past the given width and height, so the
    // rectangle is shrunk by one to keep the right and bottom border inside the pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

DesignSystemPicker::DesignSystemPicker(std::shared_ptr<TarquelleDocConfiguration> docConfig, UndoManager* undoManager,
                                       QWidget* parent)
    : QWidget(parent),
      config_(std::move(docConfig)),
      undoManager_(undoManager)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    design_ = new QComboBox(this);
    design_->setAccessibleName(tr("Design"));
    for (const auto& design : SlideDesign::options()) design_->addItem(design->name.get());
    layout->addWidget(design_);

    auto* colorRow = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(colorRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(new QLabel(tr("Color"), colorRow));
    rowLayout->addStretch();
    color_ = new QToolButton(colorRow);
    color_->setAccessibleName(tr("Color"));
    color_->setToolTip(tr("Color"));
    color_->setIconSize(QSize(28, 16));
    rowLayout->addWidget(color_);
    layout->addWidget(colorRow);

    // Connected after the rows are added, because adding the first row selects it and would count
    // as a choice.
    connect(design_, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!rebuilding_ && row >= 0) chooseDesign(row);
    });
    connect(color_, &QToolButton::clicked, this, &DesignSystemPicker::openColorDialog);
    connect(config_.get(), &ObservableObject::changed, this, &DesignSystemPicker::rebuild);
    rebuild();
}

DesignSystemPicker::~DesignSystemPicker() = default;

// isHidden() reports the row's own hidden flag, so the well is found even before the window is
// shown; isVisible() would be false then.
QToolButton* DesignSystemPicker::colorWell() const { return color_->parentWidget()->isHidden() ? nullptr : color_; }

QColor DesignSystemPicker::wellColor() const { return colorOf(config_->slideDesign.get()->backgroundColor.get()); }

void DesignSystemPicker::chooseDesign(int row)
{
    const auto& options = SlideDesign::options();
    if (row < 0 || row >= options.size()) return;
    // The document's own copy: the built-in entry stays as shipped for every other document.
    setPublishedWithUndo(config_, &TarquelleDocConfiguration::slideDesign, options[row]->copy(), undoManager_.data());
}

void DesignSystemPicker::chooseColor(const QColor& color)
{
    const auto& design = config_->slideDesign.get();
    if (!design || !design->backgroundColor.get()) return;
    // A colour the dialog cannot express in sRGB leaves the design as it was.
    const auto converted = SlideDesign::Color::fromColor(color);
    if (!converted) return;
    setPublishedWithUndo(design, &SlideDesign::backgroundColor, std::optional<SlideDesign::Color>(converted),
                         undoManager_.data());
}

void DesignSystemPicker::openColorDialog()
{
    auto* dialog = new QColorDialog(wellColor(), this);
    dialog->setOption(QColorDialog::ShowAlphaChannel);
    dialog->setWindowTitle(tr("Color"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // One undo step for the chosen colour, not one per move of the dialog's sliders.
    connect(dialog, &QColorDialog::colorSelected, this, &DesignSystemPicker::chooseColor);
    // Returns at once; the colour arrives later through colorSelected, which cancelling does not
    // emit.
    dialog->open();
}

void DesignSystemPicker::observeDesign()
{
    const auto& design = config_->slideDesign.get();
    if (design == observed_) return;
    // Deleting the context object drops the connection to the former design, so its later changes
    // cause no rebuild.
    delete designContext_;
    // Holding the design shared also keeps its address from being reused, so the pointer
    // comparison above stays meaningful.
    observed_ = design;
    designContext_ = new QObject(this);
    if (observed_) connect(observed_.get(), &ObservableObject::changed, designContext_, [this] { rebuild(); });
}

void DesignSystemPicker::rebuild()
{
    observeDesign();
    // setCurrentIndex() emits currentIndexChanged at once; without the flag, merely showing a
    // design would store a fresh copy of it as if the user had chosen it.
    rebuilding_ = true;
    // Stays -1, an empty selection, when no built-in design equals the document's.
    int selected = -1;
    const auto& options = SlideDesign::options();
    for (qsizetype i = 0; i < options.size(); ++i)
        if (observed_ && *options[i] == *observed_) selected = int(i);
    design_->setCurrentIndex(selected);
    rebuilding_ = false;

    const QColor color = wellColor();
    color_->parentWidget()->setHidden(!color.isValid());
    if (color.isValid()) color_->setIcon(swatch(color));
}

} // namespace vantle
