/*
 * Shows and edits the font name and size kept in the shared configuration. The controls write only
 * to config_, and its changed signal leads to refresh(), which brings the labels up to date. The
 * family list comes separately: the first show queues loadNow(), which fills fontFamilies_ and
 * swaps the progress bar for the font button. From then on the menu is rebuilt out of that list
 * and the current name.
 */
#include "app/editor/inspector/SlideFontPicker.h"

#include "app/render/SlideFont.h"

#include "app/editor/inspector/FontManager.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/shell/SystemSymbol.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vantle {

SlideFontPicker::SlideFontPicker(std::shared_ptr<TarquelleDocConfiguration> config, FontManager& fonts, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), fonts_(fonts)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    progress_ = new QProgressBar(this);
    // A range of 0 to 0 makes Qt draw a busy indicator, which suits a load that reports no
    // progress.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(8);
    layout->addWidget(progress_);

    fontButton_ = new QToolButton(this);
    fontButton_->setPopupMode(QToolButton::InstantPopup);
    fontButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    fontButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    menu_ = new QMenu(fontButton_);
    fontButton_->setMenu(menu_);
    // Built as it opens, so the marks follow the current name and no item is replaced
    // while it is being activated.
    connect(menu_, &QMenu::aboutToShow, this, &SlideFontPicker::rebuildMenu);
    // Stays hidden until loadNow() has families to offer.
    fontButton_->hide();
    layout->addWidget(fontButton_);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(tr("Font Size"), this));
    sizeRow->addStretch();
    const auto stepButton = [this](const QString& title, const QString& symbol, double factor) {
        auto* button = new QToolButton(this);
        button->setText(title);
        button->setToolTip(title);
        button->setAccessibleName(title);
        button->setIcon(SystemSymbol::icon(symbol));
        // Without a themed icon the button shows a sign, while the tool tip and accessible name
        // keep the word.
        if (button->icon().isNull()) button->setText(symbol == u"minus" ? QStringLiteral("−") : QStringLiteral("+"));
        else button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(button, &QToolButton::clicked, this, [this, factor] { scale(factor); });
        return button;
    };
    decrease_ = stepButton(tr("Decrease"), QStringLiteral("minus"), decreaseFactor);
    sizeRow->addWidget(decrease_);
    size_ = new QLabel(this);
    size_->setAlignment(Qt::AlignCenter);
    size_->setMinimumWidth(32);
    sizeRow->addWidget(size_);
    increase_ = stepButton(tr("Increase"), QStringLiteral("plus"), increaseFactor);
    sizeRow->addWidget(increase_);
    layout->addLayout(sizeRow);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    reset_ = new QToolButton(this);
    reset_->setText(tr("Reset"));
    connect(reset_, &QToolButton::clicked, this, [this] { config_->fontSize = resetSize; });
    layout->addWidget(reset_, 0, Qt::AlignLeft);

    // The picker is the receiver, so the connection ends with it even if the configuration lives
    // on. The direct call below fills the labels for the state that exists already.
    connect(config_.get(), &ObservableObject::changed, this, &SlideFontPicker::refresh);
    refresh();
}

SlideFontPicker::~SlideFontPicker() = default;

// A face's name is the first value of its entry. An empty entry is skipped, but one that starts
// with something other than a string drops the whole family, so no family is listed with some
// faces missing for that reason.
SlideFontPicker::FontFamilies SlideFontPicker::loadFontFamilies(const FontManager& fonts)
{
    FontFamilies families;
    for (const QString& family : fonts.availableFontFamilies()) {
        const auto members = fonts.availableMembers(family);
        if (!members) continue;
        QStringList names;
        bool complete = true;
        for (const QVariantList& member : *members) {
            if (member.isEmpty()) continue;
            if (member.first().typeId() != QMetaType::QString) {
                complete = false;
                break;
            }
            names.append(member.first().toString());
        }
        if (!complete) continue;
        // A lone face goes under its family name, which is also the name stored when it is picked.
        // A family without faces keeps an empty list and so becomes an empty submenu.
        if (names.size() == 1) families.append({family, std::nullopt});
        else families.append({family, names});
    }
    return families;
}

void SlideFontPicker::loadNow()
{
    // Set before the early return, so a later showEvent() queues nothing. A load that was queued
    // earlier finds the families present and returns.
    loadStarted_ = true;
    if (fontFamilies_) return;
    fontFamilies_ = loadFontFamilies(fonts_);
    progress_->hide();
    fontButton_->show();
    // Needed again now, because whether the name is listed can only be judged once the families
    // are there.
    refresh();
    rebuildMenu();
}

void SlideFontPicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Hiding and showing the picker again before the queued load runs must not queue a second one.
    if (loadStarted_) return;
    loadStarted_ = true;
    // The list takes a moment with many fonts installed: show the indicator first.
    QTimer::singleShot(0, this, [this] {
        loadStarted_ = false;
        loadNow();
    });
}

QString SlideFontPicker::sizeText(double size)
{
    // A size read from a damaged document may be out of any integer's range.
    if (!std::isfinite(size)) return QStringLiteral("0");
    // The bound lies just inside the 64-bit range, whose end is about 9.22e18, so the cast stays
    // defined. A size of 89.1 reads "89".
    return QString::number(qlonglong(std::clamp(std::trunc(size), -9.0e18, 9.0e18)));
}

void SlideFontPicker::setFontName(const QString& name) { config_->fontName = name; }

void SlideFontPicker::scale(double factor)
{
    // Steps multiply the exact stored size, not the truncated label, and down then up does not
    // return to the start: 100 gives 90, then 99.
    const double size = config_->fontSize.get() * factor;
    // A stored size beyond the limits is pulled back to the nearer one by the first step.
    config_->fontSize = std::clamp(size, minimumSize, maximumSize);
}

void SlideFontPicker::refresh()
{
    const double size = config_->fontSize.get();
    size_->setText(sizeText(size));
    reset_->setEnabled(size != resetSize);
    // A name no installed face has (a document from another machine) is laid out in a
    // stand-in family, which the button names beside it.
    const QString name = config_->fontName.get();
    // Until the families are loaded the plain name is shown, without a claim that it is missing.
    if (fontFamilies_ && !isListed(name) && !SlideFont::isInstalled(name)) {
        const QString used = SlideFont::family(name);
        fontButton_->setText(tr("%1 (shown in %2)").arg(name, used));
        fontButton_->setToolTip(tr("%1 is not installed: slides use %2 instead.").arg(name, used));
    } else {
        fontButton_->setText(name);
        fontButton_->setToolTip(QString());
    }
}

bool SlideFontPicker::isListed(const QString& name) const
{
    if (!fontFamilies_) return false;
    return std::any_of(fontFamilies_->begin(), fontFamilies_->end(), [&](const FontFamily& family) {
        // Compares with the same strings the menu stores: the family name for a single face, the
        // face names otherwise.
        return family.second ? family.second->contains(name) : family.first == name;
    });
}

void SlideFontPicker::rebuildMenu()
{
    if (!fontFamilies_) return;
    menu_->clear();
    // clear() removes the entries but not the submenu objects, which are children of the menu and
    // would pile up with each opening.
    qDeleteAll(menu_->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    const QString current = config_->fontName.get();
    const auto addItem = [this, &current](QMenu* menu, const QString& name) {
        QAction* action = menu->addAction(name);
        action->setCheckable(true);
        action->setChecked(name == current);
        // Activating the item that is already on keeps the name, as choosing it does.
        connect(action, &QAction::triggered, this, [this, name] { setFontName(name); });
    };
    for (const auto& [family, members] : *fontFamilies_) {
        if (!members) {
            addItem(menu_, family);
            continue;
        }
        QMenu* submenu = menu_->addMenu(family);
        if (members->contains(current)) submenu->setIcon(SystemSymbol::icon(QStringLiteral("checkmark")));
        // Repeats the mark as a value on the action, so it can be read even where the theme has no
        // checkmark icon.
        submenu->menuAction()->setData(members->contains(current));
        for (const QString& member : *members) addItem(submenu, member);
    }
}

} // namespace vantle
