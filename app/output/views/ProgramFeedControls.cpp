/*
 * Mirrors two settings of a shared ProgramFeedState: its changed signal drives refresh(), so edits
 * made elsewhere show here too. The source menu is created empty and has its rows put in by
 * ProgramFeedMenu whenever it is about to open.
 */
#include "app/output/views/ProgramFeedControls.h"

#include "app/output/ProgramFeedState.h"
#include "app/output/views/ProgramFeedMenu.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

ProgramFeedControls::ProgramFeedControls(ProgramFeedMenu& menu, QWidget* parent)
    : QWidget(parent), state_(menu.programFeedState())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    send_ = new QCheckBox(tr("Send program feed to Vesko"), this);
    // refresh() calls setChecked(), which emits toggled when the tick changes; comparing first
    // keeps that from writing the same value back to the state.
    connect(send_, &QCheckBox::toggled, this, [this](bool on) {
        if (state_.shouldSendToVesko.get() != on) state_.shouldSendToVesko.set(on);
    });
    layout->addWidget(send_, 0, Qt::AlignHCenter);
    source_ = new QPushButton(this);
    menu_ = new QMenu(source_);
    source_->setMenu(menu_);
    QPointer<ProgramFeedMenu> rows(&menu);
    connect(menu_, &QMenu::aboutToShow, this, [this, rows] {
        if (rows) rows->fillSources(menu_);
    });
    layout->addWidget(source_, 0, Qt::AlignHCenter);
    connect(&state_, &ObservableObject::changed, this, &ProgramFeedControls::refresh);
    refresh();
}

void ProgramFeedControls::refresh()
{
    send_->setChecked(state_.shouldSendToVesko.get());
    source_->setText(state_.activeSource->name());
}

} // namespace vantle
