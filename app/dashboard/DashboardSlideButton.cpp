/*
 * Shows one of three views in the same place: the slide pad, the "Text..." pad or an open text
 * row. refresh() picks it from the live card's slide and temporarySlide_, and runs again when the
 * presentation or the slide service changes. beginTemporarySlide() has to come before typing, as
 * it fetches the slide that setTemporaryText() fills; closeTemporarySlide() then ends the row, or
 * leaves it open when the slide carries a picture. rowSlide_ remembers which slide the field was
 * loaded from, so a refresh leaves typed text alone.
 */
#include "app/dashboard/DashboardSlideButton.h"

#include "app/dashboard/ControlPad.h"
#include "app/dashboard/SlideServiceFollower.h"
#include "app/model/Card.h"
#include "app/model/Slide.h"
#include "app/shell/Color.h"
#include "app/shell/DashboardStyle.h"
#include "app/shell/Presentation.h"
#include "app/shell/SlideLayoutSymbol.h"
#include "app/shell/SlideService.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/EnvironmentValues.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace vantle {

namespace {

// The text row is drawn in the control pad style too.
class TextRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Children are drawn after their parent, so this lies under the icon, the field and the
        // close button; the field's transparent background lets it show through.
        ControlPadStyle{44, Color::brandPink()}.paint(painter, QRectF(rect()));
    }
};

} // namespace

DashboardSlideButton::DashboardSlideButton(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DashboardSlideButton"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    slidePad_ = new ControlPad(this);
    slidePad_->setObjectName(QStringLiteral("Slide"));
    slidePad_->setCaption(QStringLiteral("Slide"));
    // The slide pad always draws as active.
    slidePad_->setPadStyle({50, Color::brandPink()});
    menu_ = new QMenu(this);
    menu_->addAction(QStringLiteral("Add text..."), this, &DashboardSlideButton::beginTemporarySlide);
    slidePad_->setMenu(menu_);
    // The slide and document are looked up at the click, so a card changed since the last refresh
    // is the one that counts.
    connect(slidePad_, &ControlPad::clicked, this, [this] {
        const auto& presentation = Presentation::shared();
        toggleLiveSlide(liveSlide(), presentation.latestDoc.get());
    });
    layout->addWidget(slidePad_);

    textPad_ = new ControlPad(this);
    textPad_->setObjectName(QStringLiteral("Text..."));
    textPad_->setCaption(QStringLiteral("Text..."));
    textPad_->setSymbol(QStringLiteral("text.cursor"));
    textPad_->setPadStyle({50, ControlPadStyle::inactiveOutline()});
    connect(textPad_, &ControlPad::clicked, this, &DashboardSlideButton::beginTemporarySlide);
    layout->addWidget(textPad_);

    textRow_ = new TextRow(this);
    textRow_->setFixedHeight(44);
    auto* row = new QHBoxLayout(textRow_);
    row->setContentsMargins(8, 0, 0, 0);
    row->setSpacing(0);
    rowIcon_ = new QLabel(textRow_);
    rowIcon_->setAlignment(Qt::AlignCenter);
    row->addWidget(rowIcon_);
    textField_ = new QLineEdit(textRow_);
    textField_->setPlaceholderText(QStringLiteral("Text"));
    textField_->setFrame(false);
    textField_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
    // textEdited comes from the user's typing and not from setText(), so loading the field in
    // refresh() does not put the slide on the program.
    connect(textField_, &QLineEdit::textEdited, this, [this](const QString& text) { setTemporaryText(rowSlide_, text); });
    row->addWidget(textField_, 1);
    close_ = new QToolButton(textRow_);
    close_->setObjectName(QStringLiteral("Close Text"));
    close_->setAutoRaise(true);
    close_->setIcon(SystemSymbol::icon(QStringLiteral("xmark")));
    // Without an icon for the symbol the button would be blank, so it falls back to a text cross.
    if (close_->icon().isNull()) close_->setText(QStringLiteral("×"));
    close_->setFixedWidth(ControlPad::indicatorWidth);
    connect(close_, &QToolButton::clicked, this, [this] { closeTemporarySlide(rowSlide_); });
    row->addWidget(close_);
    layout->addWidget(textRow_);

    connect(&Presentation::shared(), &ObservableObject::changed, this, &DashboardSlideButton::refresh);
    SlideServiceFollower::follow(this, [this] { refresh(); });
    refresh();
}

// A missing document, card or slide, or a slide without content, gives null; refresh() then offers
// the text pad unless a temporary slide is open.
std::shared_ptr<Slide> DashboardSlideButton::liveSlide()
{
    const auto& presentation = Presentation::shared();
    if (!presentation.latestDoc.get()) return nullptr;
    const auto card = presentation.currentCard();
    if (!card) return nullptr;
    const auto slide = card->slide.get();
    if (!slide || !slide->hasContent()) return nullptr;
    return slide;
}

QString DashboardSlideButton::layoutIcon(SlideLayout layout)
{
    return slideLayoutSymbolName(layout);
}

QString DashboardSlideButton::temporaryText(const Slide& slide)
{
    // front() must not be called on an empty list. Past this check only the first fragment counts:
    // if its kind is not listed below, the field stays empty even when later fragments hold text.
    if (slide.fragments().isEmpty()) return {};
    const auto& element = slide.fragments().front().element;
    using Kind = SlideFragmentElement::Kind;
    switch (element.kind()) {
    case Kind::image:
    case Kind::title:
    case Kind::bullet:
    case Kind::quotation: return element.comparisonText().value_or(QString());
    default: return {};
    }
}

void DashboardSlideButton::refresh()
{
    const auto live = liveSlide();
    // A temporary slide wins over a live one, so the row being typed in stays open when the
    // speaker moves to a card that has a slide.
    if (live && !temporarySlide_)
        arrangement_ = Arrangement::slidePad;
    else if (!temporarySlide_)
        arrangement_ = Arrangement::textPad;
    else
        arrangement_ = Arrangement::textRow;

    slidePad_->setVisible(arrangement_ == Arrangement::slidePad);
    textPad_->setVisible(arrangement_ == Arrangement::textPad);
    textRow_->setVisible(arrangement_ == Arrangement::textRow);

    if (live) slidePad_->setSymbol(layoutIcon(live->layout.get()));
    // Full opacity stands for any slide the service holds, not just the live card's, which matches
    // the click: toggleLiveSlide() clears whatever is on.
    slidePad_->setPadOpacity(SlideService::shared().hasSlide() ? 1.0 : 0.4);

    const bool compact = EnvironmentValues::dashboardStyle(this) == DashboardStyle::compact;
    rowIcon_->setFixedWidth(compact ? 36 : 60);
    rowIcon_->setPixmap(SystemSymbol::icon(QStringLiteral("text.cursor")).pixmap(compact ? 20 : 28));
    if (arrangement_ == Arrangement::textRow) {
        // setText() would replace the text and move the cursor to the end, so the field is loaded
        // only when the slide object changes. A refresh in the middle of typing finds both
        // pointers equal and skips this.
        if (rowSlide_ != temporarySlide_) {
            rowSlide_ = temporarySlide_;
            textField_->setText(temporaryText(*rowSlide_));
        }
        // Asked for once by beginTemporarySlide() and dropped here, so later refreshes do not pull
        // the keyboard focus back into the field.
        if (focusField_) {
            focusField_ = false;
            textField_->setFocus(Qt::OtherFocusReason);
        }
    }
}

void DashboardSlideButton::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void DashboardSlideButton::toggleLiveSlide(const std::shared_ptr<Slide>& slide,
                                           const std::shared_ptr<TarquelleDoc>& document)
{
    SlideService& slides = SlideService::shared();
    if (slides.hasSlide())
        slides.clearSlides();
    else
        slides.present(slide, document, false);
    refresh();
}

void DashboardSlideButton::beginTemporarySlide()
{
    // The service hands back its temporary slide when it shows one (a picture shared
    // onto it stays), its text emptied; nothing is shown yet.
    temporarySlide_ = SlideService::shared().makeEphemeralSlide(QString(), std::nullopt);
    focusField_ = true;
    refresh();
}

void DashboardSlideButton::setTemporaryText(const std::shared_ptr<Slide>& rowSlide, const QString& text)
{
    if (temporarySlide_) {
        // The signal goes out before the fragments are replaced. The new list is a single title
        // holding the whole text: typing "Hi" sets "H", then "Hi".
        emit temporarySlide_->willChange();
        temporarySlide_->setFragments({SlideFragment(SlideFragmentElement::title(text, 1), 0)});
    }
    if (rowSlide) SlideService::shared().present(rowSlide, nullptr, true);
}

void DashboardSlideButton::closeTemporarySlide(const std::shared_ptr<Slide>& rowSlide)
{
    if (!rowSlide) return;
    SlideService& slides = SlideService::shared();
    if (!rowSlide->absoluteMediaURL.get()) {
        slides.clearSlides();
        temporarySlide_.reset();
        // The close button passes rowSlide_ itself by reference, so this also empties the rowSlide
        // parameter; do not use it after this point. Forgetting the slide makes refresh() load the
        // field afresh next time, even if the service hands back the same object.
        rowSlide_.reset();
        refresh();
        return;
    }
    // A picture on the temporary slide stays on the program without the text, and the
    // row stays open.
    if (temporarySlide_) emit temporarySlide_->willChange();
    rowSlide->title.set(std::nullopt);
    rowSlide->setFragments({});
    slides.clearSlides();
    slides.present(rowSlide, nullptr, false);
    // rowSlide_ still equals temporarySlide_, so refresh() would not reload the field; the old
    // text has to be cleared by hand.
    textField_->clear();
    refresh();
}

} // namespace vantle
