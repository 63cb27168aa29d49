/*
 * Stores references to the audio, video-source, settings and document objects without owning them,
 * so all four must outlive this object.
 */
#include "app/shell/StudioViewMenu.h"

namespace vantle {

StudioViewMenu::StudioViewMenu(AudioState& audioState, VideoSourcesState& videoSourcesState, Settings& settings,
                               FocusedDocument& document, QObject* parent)
    : QObject(parent),
      audioState_(audioState),
      videoSourcesState_(videoSourcesState),
      settings_(settings),
      document_(document)
{
}

void StudioViewMenu::addItems(QMenu*) {}

} // namespace vantle
