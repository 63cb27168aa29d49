#include "app/sources/views/VideoSourcePickerControl.h"

#include "app/shell/Settings.h"
#include "app/shell/SystemSymbol.h"
#include "app/sources/VideoSources.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>

namespace vantle {

VideoSourcePickerControl::VideoSourcePickerControl(Binding<std::optional<QString>> cameraSourceName, VideoSources& state,
                                                   Settings& settings, QWidget* parent)
    : QWidget(parent),
      cameraSourceName_(std::move(cameraSourceName)),
      state_(state),
      settings_(settings),
      label_(new QLabel(tr("Second Camera"), this)),
      combo_(new QComboBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    layout->addWidget(combo_, 1);
    label_->setBuddy(combo_);
    combo_->setAccessibleName(tr("Second Camera"));
    connect(combo_, &QComboBox::activated, this, &VideoSourcePickerControl::choose);
    connect(&state_, &ObservableObject::changed, this, &VideoSourcePickerControl::refresh);
    connect(&settings_, &ObservableObject::changed, this, &VideoSourcePickerControl::refresh);
    refresh();
}

void VideoSourcePickerControl::setLabelHidden(bool hidden) { label_->setHidden(hidden); }

std::optional<QString> VideoSourcePickerControl::tag(int row) const
{
    const QVariant data = combo_->itemData(row);
    if (!data.isValid()) return std::nullopt;
    return data.toString();
}

void VideoSourcePickerControl::refresh()
{
    refreshing_ = true;
    combo_->clear();
    combo_->addItem(QString());
    const auto& configurations = settings_.sources.get();
    bool known = false;
    const std::optional<QString> chosen = cameraSourceName_.get();
    for (const SourceSelection& source : state_.videoSources.get()) {
        if (chosen && *chosen == source.displayName()) known = true;
        const auto configuration = configurations.find(source.displayName());
        if (configuration != configurations.end() && configuration->second && configuration->second->isHidden.get())
            continue;
        // The webcam app's cameras do not tell the shell their sub-sources yet, so a
        // camera is one row like any other source.
        combo_->addItem(source.displayName(), source.displayName());
    }
    if (chosen && !known) {
        combo_->addItem(SystemSymbol::icon(QStringLiteral("exclamationmark.triangle")), *chosen, *chosen);
        QFont italic = combo_->font();
        italic.setItalic(true);
        combo_->setItemData(combo_->count() - 1, italic, Qt::FontRole);
    }
    int selected = 0;
    if (chosen)
        for (int row = 1; row < combo_->count(); ++row)
            if (tag(row) == chosen) selected = row;
    combo_->setCurrentIndex(selected);
    refreshing_ = false;
}

void VideoSourcePickerControl::choose(int row)
{
    if (refreshing_) return;
    cameraSourceName_.set(tag(row));
}

} // namespace vantle
