/*
 * Hands ScriptNavigationBar two factory functions for the dashboard's widgets. The lambdas capture
 * nothing and run when the bar calls them, so the shared slide, HUD and presentation services are
 * looked up at that moment, not during install().
 */
#include "app/dashboard/ScriptNavigationBarContent.h"

#include "app/dashboard/NextSlideLabel.h"
#include "app/dashboard/StartTimeEditor.h"
#include "app/shell/HUDService.h"
#include "app/shell/Presentation.h"
#include "app/shell/SlideService.h"
#include "app/shell/views/ScriptNavigationBar.h"

namespace vantle {

void ScriptNavigationBarContent::install()
{
    ScriptNavigationBar::setLiveLabelMaker([](std::shared_ptr<TarquelleDoc> presented, bool compact, QWidget* parent) {
        return new NextSlideLabel(SlideService::shared(), HUDService::shared(), Presentation::shared(),
                                  std::move(presented), compact, parent);
    });
    ScriptNavigationBar::setStartTimeEditorMaker(
        [](std::shared_ptr<TarquelleDocConfiguration> config, QWidget* parent) {
            return new StartTimeEditor(std::move(config), parent);
        });
}

} // namespace vantle
