/*
 * Offers the video sources in a combo box and keeps its selection in step with a bound name. Each
 * change signal from the sources, the settings or a camera's sub-sources runs refresh(), which
 * gathers the rows anew, refills the box only when they differ from those last shown, and then
 * selects the row whose tag equals the bound name. A user's pick travels the other way, through
 * choose() and tag() into the binding.
 */
#include "app/sources/views/VideoSourcePickerControl.h"

#include "app/link/VeskoCamera.h"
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
    // activated comes only from a user's pick, so the selection that refresh() sets in code is not
    // written back into the binding.
    connect(combo_, &QComboBox::activated, this, &VideoSourcePickerControl::choose);
    connect(&state_, &ObservableObject::changed, this, &VideoSourcePickerControl::refresh);
    connect(&settings_, &ObservableObject::changed, this, &VideoSourcePickerControl::refresh);
    refresh();
}

void VideoSourcePickerControl::setLabelHidden(bool hidden) { label_->setHidden(hidden); }

std::optional<QString> VideoSourcePickerControl::tag(int row) const
{
    // The empty row carries no item data, so picking it stores no name at all instead of an empty
    // string.
    const QVariant data = combo_->itemData(row);
    if (!data.isValid()) return std::nullopt;
    return data.toString();
}

void VideoSourcePickerControl::refresh()
{
    // Every pass connects again to the cameras it finds, so the old connections go first;
    // otherwise they would pile up and one sub-source change would run this method several times.
    for (const QMetaObject::Connection& watch : subsourceWatches_) disconnect(watch);
    subsourceWatches_.clear();
    // Rows as (text, tag); the empty row first.
    QList<std::pair<QString, QString>> rows{{QString(), QString()}};
    const auto& configurations = settings_.sources.get();
    bool known = false;
    const std::optional<QString> chosen = cameraSourceName_.get();
    for (const SourceSelection& source : state_.videoSources.get()) {
        // Checked before the hidden test, so a chosen source that is merely hidden does not count
        // as missing. It gets no row, and the empty row is selected while the binding keeps its
        // name.
        if (chosen && *chosen == source.displayName()) known = true;
        const auto configuration = configurations.find(source.displayName());
        if (configuration != configurations.end() && configuration->second && configuration->second->isHidden.get())
            continue;
        rows.append({source.displayName(), source.displayName()});
        // A webcam-app camera's sub-sources follow it, tagged "camera/sub-source id".
        if (const auto& camera = source.veskoCameraObject()) {
            for (const VideoSourceProxy& entry : camera->sources()) {
                // A camera named "Cam" with a sub-source id "2" gives the tag "Cam/2".
                const QString tag = camera->name() + QLatin1Char('/') + entry.id;
                if (chosen && *chosen == tag) known = true;
                rows.append({QStringLiteral(" > ") + entry.title, tag});
            }
            // Sub-sources arrive and change after the camera has joined the list.
            if (ObservableObject* changes = camera->subsourceChanges())
                subsourceWatches_.push_back(connect(changes, &ObservableObject::changed, this,
                                                    &VideoSourcePickerControl::refresh, Qt::QueuedConnection));
        }
    }
    const bool missing = chosen && !known;
    if (missing) rows.append({*chosen, *chosen});

    // The camera's control values change often; the rows are made again only when they differ.
    if (rows != shownRows_ || missing != shownMissing_) {
        refreshing_ = true;
        combo_->clear();
        combo_->addItem(QString());
        for (qsizetype i = 1; i < rows.size(); ++i) combo_->addItem(rows[i].first, rows[i].second);
        if (missing) {
            // The missing name was appended last, so its row is the last one in the box.
            combo_->setItemIcon(combo_->count() - 1, SystemSymbol::icon(QStringLiteral("exclamationmark.triangle")));
            QFont italic = combo_->font();
            italic.setItalic(true);
            combo_->setItemData(combo_->count() - 1, italic, Qt::FontRole);
        }
        shownRows_ = rows;
        shownMissing_ = missing;
        refreshing_ = false;
    }
    // Runs even when the rows stayed the same, because the bound name can change alone. Row 0
    // remains selected when no tag matches.
    int selected = 0;
    if (chosen)
        for (int row = 1; row < combo_->count(); ++row)
            if (tag(row) == chosen) selected = row;
    refreshing_ = true;
    combo_->setCurrentIndex(selected);
    refreshing_ = false;
}

void VideoSourcePickerControl::choose(int row)
{
    if (refreshing_) return;
    cameraSourceName_.set(tag(row));
}

} // namespace vantle
