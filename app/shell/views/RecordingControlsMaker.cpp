/*
 * Keeps one process-wide maker, made empty on first use; install replaces it, and make passes its
 * arguments on or returns nullptr while it is empty.
 */
#include "app/shell/views/RecordingControlsMaker.h"

namespace vantle {

namespace {
RecordingControlsMaker::Maker& installedMaker()
{
    static RecordingControlsMaker::Maker maker;
    return maker;
}
} // namespace

void RecordingControlsMaker::install(Maker maker) { installedMaker() = std::move(maker); }

QWidget* RecordingControlsMaker::make(LabelStyle style, QWidget* parent)
{
    const Maker& maker = installedMaker();
    return maker ? maker(style, parent) : nullptr;
}

} // namespace vantle
