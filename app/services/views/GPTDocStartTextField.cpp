/*
 * Shows a form for a script request and switches between entering, working and failed by hiding
 * and showing groups of widgets. The client object holds the state: generate() hands it the typed
 * values, the Cancel and Ok buttons act on it, and its changed signal leads back to refresh().
 * That method works out the whole display anew from the client and the inputs, so button handlers
 * never touch visibility of these groups themselves. The one thing remembered between refreshes is
 * whether the last one was busy.
 */
#include "app/services/views/GPTDocStartTextField.h"

#include "app/editor/window/ProgressTimer.h"
#include "app/services/OpenAIClient.h"
#include "app/services/ScriptPrompt.h"
#include "platform/fonts/FixedPitchFont.h"

#include <QFormLayout>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <cmath>

namespace vantle {

namespace {

// Counts characters as a reader sees them, not UTF-16 units: an "e" followed by a combining accent
// has size 2 but counts 1. For "ab" the finder returns 1, 2 and then -1, which ends the loop at 2;
// empty text gives 0.
int perceivedLength(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

QString cardsCount(int cards) { return cards == 1 ? QStringLiteral("1 card") : QStringLiteral("%1 cards").arg(cards); }

// A text box that grows with its text between `minLines` and `maxLines` lines.
QPlainTextEdit* growingField(int minLines, int maxLines, QWidget* parent)
{
    auto* field = new QPlainTextEdit(parent);
    // Heights follow the font. With a line spacing of 16 and a frame width of 1, frame is 2 * 1 +
    // 8 = 10, so a field of 6 to 10 lines may be 106 to 170 pixels high.
    const int line = field->fontMetrics().lineSpacing();
    const int frame = 2 * field->frameWidth() + 8;
    field->setMinimumHeight(minLines * line + frame);
    field->setMaximumHeight(maxLines * line + frame);
    return field;
}

} // namespace

GPTDocStartTextField::GPTDocStartTextField(QWidget* parent, StudioWebsiteClient* website)
    : QWidget(parent), openAI_(std::make_shared<OpenAIClient>(website))
{
    setObjectName(QStringLiteral("GPTDocStartTextField"));
    auto* column = new QVBoxLayout(this);

    // Inputs, working and failure each sit in a container of their own, so refresh() can switch a
    // whole group with one call.
    inputs_ = new QWidget(this);
    auto* form = new QFormLayout(inputs_);
    form->setContentsMargins(0, 0, 0, 0);
    audience_ = new QLineEdit(inputs_);
    form->addRow(QStringLiteral("Audience"), audience_);
    brief_ = growingField(6, 10, inputs_);
    form->addRow(QStringLiteral("Brief:"), brief_);
    outcome_ = growingField(3, 5, inputs_);
    form->addRow(QStringLiteral("Goal:"), outcome_);
    cards_ = new QSlider(Qt::Horizontal, inputs_);
    // A slider holds whole numbers only, so each card is divided into sliderSteps positions to let
    // the handle move smoothly. The range is 1 to 16 cards, starting at 5; cardsWanted() and
    // setCardsWanted() convert with the same factor.
    cards_->setRange(1 * sliderSteps, 16 * sliderSteps);
    cards_->setValue(5 * sliderSteps);
    cardsLabel_ = new QLabel(inputs_);
    form->addRow(cardsLabel_, cards_);
    column->addWidget(inputs_);

    working_ = new QWidget(this);
    auto* workingColumn = new QVBoxLayout(working_);
    workingColumn->setContentsMargins(0, 0, 0, 0);
    workingColumn->addWidget(new QLabel(QStringLiteral("Working..."), working_));
    prompt_ = new QPlainTextEdit(working_);
    prompt_->setReadOnly(true);
    prompt_->setFont(FixedPitchFont::system());
    prompt_->setMaximumHeight(60);
    auto* faded = new QGraphicsOpacityEffect(prompt_);
    faded->setOpacity(0.3);
    prompt_->setGraphicsEffect(faded);
    workingColumn->addWidget(prompt_);
    // An empty place for the counter, which refresh() creates when a request begins.
    timerSlot_ = new QWidget(working_);
    auto* timerRow = new QHBoxLayout(timerSlot_);
    timerRow->setContentsMargins(0, 0, 0, 0);
    workingColumn->addWidget(timerSlot_);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), working_);
    workingColumn->addWidget(cancel_, 0, Qt::AlignLeft);
    column->addWidget(working_);

    failure_ = new QWidget(this);
    auto* failureColumn = new QVBoxLayout(failure_);
    failureColumn->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("<b>Something went wrong</b>"), failure_);
    failureColumn->addWidget(title, 0, Qt::AlignHCenter);
    errorText_ = new QLabel(failure_);
    // The reason may come from outside the program, so it is shown literally and not read as
    // markup.
    errorText_->setTextFormat(Qt::PlainText);
    QFont italic = errorText_->font();
    italic.setItalic(true);
    errorText_->setFont(italic);
    errorText_->setWordWrap(true);
    failureColumn->addWidget(errorText_, 0, Qt::AlignHCenter);
    ok_ = new QPushButton(QStringLiteral("Ok"), failure_);
    failureColumn->addWidget(ok_, 0, Qt::AlignHCenter);
    column->addWidget(failure_);

    generate_ = new QPushButton(QStringLiteral("Generate Script"), this);
    generate_->setDefault(true);
    column->addWidget(generate_, 0, Qt::AlignLeft);

    auto* footer = new QHBoxLayout;
    auto* powered = new QLabel(QStringLiteral("Powered by Chat GPT"), this);
    QFont caption = powered->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    powered->setFont(caption);
    footer->addWidget(powered);
    privacy_ = new QPushButton(QStringLiteral("Privacy"), this);
    privacy_->setFlat(true);
    QFont bold = privacy_->font();
    bold.setPointSize(12);
    bold.setBold(true);
    privacy_->setFont(bold);
    footer->addWidget(privacy_);
    footer->addStretch(1);
    column->addLayout(footer);

    // A popup is a window of its own, which Qt closes when the user clicks elsewhere, yet it is
    // still deleted with its parent.
    privacyNote_ = new QFrame(this, Qt::Popup);
    privacyNote_->setFrameShape(QFrame::StyledPanel);
    auto* noteLayout = new QVBoxLayout(privacyNote_);
    auto* note = new QLabel(
        QStringLiteral("Your data will be shared with open-ai and used in accordance with their terms of service"),
        privacyNote_);
    note->setWordWrap(true);
    noteLayout->addWidget(note);

    connect(cards_, &QSlider::valueChanged, this, [this] { refresh(); });
    // The brief is watched because its length decides whether the button is enabled. Audience and
    // goal affect nothing on display, so they are read only when sending.
    connect(brief_, &QPlainTextEdit::textChanged, this, [this] { refresh(); });
    connect(generate_, &QPushButton::clicked, this, &GPTDocStartTextField::generate);
    connect(cancel_, &QPushButton::clicked, this, [this] { openAI_->cancel(); });
    // The error is what keeps the failure group up and the Generate button hidden, so clearing it
    // returns the form to entering, with the typed text intact.
    connect(ok_, &QPushButton::clicked, this, [this] { openAI_->error.set(std::nullopt); });
    connect(privacy_, &QPushButton::clicked, this, &GPTDocStartTextField::togglePrivacy);
    connect(openAI_.get(), &ObservableObject::changed, this, [this] { refresh(); });
    // All groups are built visible; this first call hides the ones that do not apply.
    refresh();
}

GPTDocStartTextField::~GPTDocStartTextField() = default;

// Rounds down, so every position from 5 up to just short of 6 counts as 5 cards, and 16 is reached
// only at the far end.
int GPTDocStartTextField::cardsWanted() const { return int(std::trunc(double(cards_->value()) / sliderSteps)); }

// Goes to the nearest slider position. The slider keeps values within its range, so 0 becomes 1
// card and 20 becomes 16.
void GPTDocStartTextField::setCardsWanted(double cards) { cards_->setValue(int(std::lround(cards * sliderSteps))); }

void GPTDocStartTextField::generate()
{
    // Tested here too, since a direct call does not pass through the button: no second request
    // while one runs, and none with a brief that is too short.
    if (openAI_->busy.get() || !generate_->isEnabled()) return;
    // Sent as typed: neither trimmed nor filled in.
    openAI_->generateScript(ScriptPrompt{audience_->text(), brief_->toPlainText(), outcome_->toPlainText(), cardsWanted()});
}

void GPTDocStartTextField::togglePrivacy()
{
    if (privacyNote_->isVisible()) {
        privacyNote_->hide();
        return;
    }
    privacyNote_->adjustSize();
    // A popup is placed in screen coordinates, so the button's lower left corner is converted
    // before the move.
    privacyNote_->move(privacy_->mapToGlobal(QPoint(0, privacy_->height())));
    privacyNote_->show();
}

// Busy shows the working group alone. Idle with an error shows the inputs and the failure, without
// the Generate button; idle without one shows the inputs and the button.
void GPTDocStartTextField::refresh()
{
    const bool busy = openAI_->busy.get();
    const auto& error = openAI_->error.get();
    inputs_->setVisible(!busy);
    working_->setVisible(busy);
    failure_->setVisible(!busy && error.has_value());
    generate_->setVisible(!busy && !error.has_value());
    errorText_->setText(error.value_or(QString()));
    cardsLabel_->setText(cardsCount(cardsWanted()));
    generate_->setEnabled(perceivedLength(brief_->toPlainText()) >= minimumBriefLength);
    prompt_->setPlainText(openAI_->generatedPrompt.get().value_or(QString()));
    // Every request gets a counter of its own, from 0:00.
    if (busy && !wasBusy_) {
        // Runs only on the step from idle to busy, as refresh() may be called many times during
        // one request and would restart the counter. The previous counter is kept until then; the
        // first time the pointer is null and the delete does nothing.
        delete timer_;
        timer_ = new ProgressTimer(timerSlot_);
        timerSlot_->layout()->addWidget(timer_);
        timer_->show();
    }
    // Stored last, after the comparison above has used the old value.
    wasBusy_ = busy;
}

} // namespace vantle
