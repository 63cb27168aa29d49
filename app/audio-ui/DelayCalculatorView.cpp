/*
 * Shows one of three stacked faces according to the state of a calibration run, and opens the
 * marking dialog once the run is recorded. The run's change signal and the view's own show event
 * both lead to refresh, which picks the face and may call openSheet. Views of the same run
 * coordinate through a dynamic property on the run that points to the open dialog. The view that
 * opened the dialog filters its events and deletes it when it is itself destroyed.
 */
#include "app/audio-ui/DelayCalculatorView.h"

#include "app/audio-ui/DelayCalculatorMarkupView.h"
#include "app/shell/DelayCalculator.h"
#include "app/shell/SystemSymbol.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kSymbolSize = 64;
constexpr char kSheetProperty[] = "vantle-delay-calculator-sheet";

QFont largeTitleFont(const QWidget* widget)
{
    QFont font = widget->font();
    // Scales the inherited size, so a 10 point font gives 22 points.
    font.setPointSizeF(font.pointSizeF() * 2.2);
    return font;
}

QLabel* symbol(const QString& name, bool mirrored, QWidget* parent)
{
    auto* label = new QLabel(parent);
    QImage image = SystemSymbol::icon(name).pixmap(kSymbolSize, kSymbolSize).toImage();
    // Flips left to right only, which makes the opposite hand out of the same symbol.
    if (mirrored) image = image.mirrored(true, false);
    label->setPixmap(QPixmap::fromImage(image));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// One face: symbols over a line of text, centred, in the large title font.
QWidget* face(const QList<QLabel*>& symbols, const QString& text, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* column = new QVBoxLayout(widget);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QLabel* s : symbols) {
        // The symbols are created under another parent; from here the face owns them.
        s->setParent(widget);
        row->addWidget(s);
    }
    row->addStretch(1);
    column->addLayout(row);
    auto* label = new QLabel(text, widget);
    // faceText finds the label by this name, so the two must stay the same.
    label->setObjectName(QStringLiteral("faceText"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(largeTitleFont(widget));
    column->addWidget(label);
    column->addStretch(1);
    return widget;
}

} // namespace

DelayCalculatorView::DelayCalculatorView(std::shared_ptr<DelayCalculator> delayCalculator, QWidget* parent)
    : QWidget(parent), delayCalculator_(std::move(delayCalculator)), faces_(new QStackedLayout(this))
{
    getReady_ = face({symbol(QStringLiteral("hand.raised.fingers.spread"), false, this),
                      symbol(QStringLiteral("hand.raised.fingers.spread"), true, this)},
                     tr(getReadyText), this);
    clap_ = face({symbol(QStringLiteral("hands.clap.fill"), false, this)}, tr(clapText), this);
    recorded_ = new QWidget(this);
    recorded_->setAttribute(Qt::WA_TransparentForMouseEvents);
    faces_->addWidget(getReady_);
    faces_->addWidget(clap_);
    faces_->addWidget(recorded_);
    connect(delayCalculator_.get(), &ObservableObject::changed, this, &DelayCalculatorView::refresh);
    refresh();
}

DelayCalculatorView::~DelayCalculatorView()
{
    // The dialog is a child of the window, not of this view, so it would outlive the view. The
    // guarded pointer is null if the window has already destroyed it.
    if (sheet_) delete sheet_.data();
}

QString DelayCalculatorView::faceText() const
{
    // The recorded face has no such label, which gives the empty string.
    const auto* label = faces_->currentWidget()->findChild<QLabel*>(QStringLiteral("faceText"));
    return label ? label->text() : QString();
}

DelayCalculatorMarkupView* DelayCalculatorView::markupView() const
{
    return sheet_ ? sheet_->findChild<DelayCalculatorMarkupView*>() : nullptr;
}

void DelayCalculatorView::refresh()
{
    switch (delayCalculator_->state.get()) {
    case DelayCalculator::State::idle: faces_->setCurrentWidget(getReady_); break;
    case DelayCalculator::State::recording: faces_->setCurrentWidget(clap_); break;
    case DelayCalculator::State::recorded:
        faces_->setCurrentWidget(recorded_);
        openSheet();
        break;
    }
}

void DelayCalculatorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A run may have reached recorded while this view was hidden, when openSheet does nothing, so
    // the state is looked at again.
    refresh();
}

void DelayCalculatorView::openSheet()
{
    // Further change signals in the recorded state arrive here too; a dialog already held is left
    // alone.
    if (sheet_ || !isVisible()) return;
    // Several previews follow the same run: the first one shown opens its one sheet.
    if (delayCalculator_->property(kSheetProperty).value<QObject*>()) return;
    auto* sheet = new QDialog(window());
    sheet->setWindowTitle(tr("Delay Calibration"));
    sheet->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(sheet);
    column->addWidget(new DelayCalculatorMarkupView(delayCalculator_, sheet));
    sheet->installEventFilter(this);
    delayCalculator_->setProperty(kSheetProperty, QVariant::fromValue<QObject*>(sheet));
    DelayCalculator* run = delayCalculator_.get();
    // Clearing the property lets another view open a dialog for this run later. With the run as
    // context object, the connection ends if the run goes first, so the raw pointer is not used
    // after that.
    connect(sheet, &QObject::destroyed, run, [run] { run->setProperty(kSheetProperty, QVariant()); });
    sheet_ = sheet;
    sheet->show();
}

bool DelayCalculatorView::eventFilter(QObject* watched, QEvent* event)
{
    // Only "Try again", "Cancel" and saving end the sheet: not Escape, not the window's close.
    if (watched == sheet_) {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        // QDialog would treat Escape as a rejection and hide; returning true keeps the key from
        // reaching it.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantle
