/*
 * Builds a sub-source's row once, in the constructor, from the name, source and selection given at
 * that moment. Nothing here listens for later changes, so a new title or selection shows only in a
 * new widget.
 */
#include "app/link/views/VeskoCameraEditor.h"

#include "app/link/VeskoCameraControls.h"
#include "app/link/VeskoSubsourceRow.h"
#include "app/link/views/CompanionSymbol.h"
#include "app/link/views/VeskoControlsView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

VeskoCameraEditor::VeskoCameraEditor(VeskoCameraControls& controls, const QString& cameraName,
                                     const VideoSourceProxy& source, QWidget* parent)
    : QWidget(parent), source_(source)
{
    const VeskoSubsourceRow row{cameraName, source};
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* line = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(CompanionSymbol::icon(QString::fromLatin1(VeskoSubsourceRow::kIconName)).pixmap(16, 16));
    line->addWidget(icon);
    auto* title = new QLabel(source.title, this);
    // Plain text shows any markup in a title as typed characters.
    title->setTextFormat(Qt::PlainText);
    line->addWidget(title, 1);
    copy_ = new QPushButton(row.path(), this);
    copy_->setFlat(true);
    copy_->setToolTip(tr("Copy Link"));
    const QString link = QStringLiteral("vantle://") + row.path();
    connect(copy_, &QPushButton::clicked, copy_, [link] { QGuiApplication::clipboard()->setText(link); });
    line->addWidget(copy_);
    stack->addLayout(line);
    if (row.showsControls(controls.selectedSource.get())) {
        controls_ = new VeskoControlsView(controls, cameraName, ControlValueOrigin::vantle, nullptr, nullptr, this);
        stack->addWidget(controls_);
    }
}

} // namespace vantle
