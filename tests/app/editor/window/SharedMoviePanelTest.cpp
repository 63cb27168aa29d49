/*
 * Tests a panel that swaps its single child between a movie editor and a drop zone as the card's
 * slide and that slide's movie change. Stub makers are installed in the global registries and
 * return labels, so the label's text tells which child was built and for which movie. The makers
 * have to be installed before the panel is constructed, since it builds a child at once.
 */
#include "app/editor/window/SharedMoviePanel.h"

#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/inspector/InspectorViewMakers.h"
#include "tests/app/editor/window/EditorPanelsFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

std::shared_ptr<MediaItem> movie(const QString& name)
{
    return std::make_shared<MediaItem>(name, QStringLiteral("com.apple.quicktime-movie"), std::nullopt, nullptr, false,
                                       std::nullopt, false, MediaTime::zero(), MediaItem::FollowAction::pause, 0.7f,
                                       1.0f, 1.0f);
}

// Makers that label what they were made for.
struct InstalledMakers {
    // The installed lambdas capture this object, so it has to outlive any panel that may still
    // call them. The test declares it first for that reason: locals are destroyed in reverse
    // order.
    InstalledMakers()
    {
        CardEditorViewMakers::installed().mediaItemEditor =
            [this](const std::shared_ptr<TarquelleDoc>&, const std::shared_ptr<Card>&, const std::shared_ptr<Slide>&,
                   const std::shared_ptr<MediaItem>& item, Binding<std::shared_ptr<MediaIngestion>>, QWidget* parent) {
                ++editors;
                return new QLabel(QStringLiteral("editor ") + item->filename.get(), parent);
            };
        InspectorViewMakers::installed().videoDropZone = [this](const std::shared_ptr<Card>&,
                                                                Binding<std::shared_ptr<MediaIngestion>>, QWidget* parent) {
            ++dropZones;
            return new QLabel(QStringLiteral("drop zone"), parent);
        };
    }
    ~InstalledMakers()
    {
        // The registries are global; emptying the entries keeps later tests from calling lambdas
        // whose object is gone.
        CardEditorViewMakers::installed().mediaItemEditor = {};
        InspectorViewMakers::installed().videoDropZone = {};
    }
    int editors = 0;
    int dropZones = 0;
};

QString shown(const SharedMoviePanel& panel)
{
    // A missing child or one that is not a label gives an empty string, which matches none of the
    // expected texts.
    const auto* label = qobject_cast<const QLabel*>(panel.child());
    return label ? label->text() : QString();
}

} // namespace

TEST(SharedMoviePanel, ShowsTheMovieEditorOnlyWhileTheSlideHasAMovie)
{
    InstalledMakers makers;
    PanelDocument document(1);
    const auto card = document.card(0);
    // The binding holds this variable's address, so it is declared before the panel and outlives
    // it.
    std::shared_ptr<MediaIngestion> ingestion;
    card->slide = nullptr;
    SharedMoviePanel panel(document.doc, card, Binding<std::shared_ptr<MediaIngestion>>::to(&ingestion));
    EXPECT_FALSE(panel.showsEditor());
    EXPECT_EQ(shown(panel), "drop zone");

    auto slide = std::make_shared<Slide>();
    card->slide = slide;   // a slide without a movie still takes a drop
    EXPECT_EQ(shown(panel), "drop zone");

    // The card is untouched here, so the panel must watch the slide's movie as well as the card's
    // slide.
    slide->mediaItem = movie("talk.mov");
    EXPECT_TRUE(panel.showsEditor());
    EXPECT_EQ(shown(panel), "editor talk.mov");
    slide->mediaItem = movie("other.mov");   // another movie gets its own editor
    EXPECT_EQ(shown(panel), "editor other.mov");

    slide->mediaItem = nullptr;
    EXPECT_EQ(shown(panel), "drop zone");

    // A replaced slide is followed; the old one no longer moves the panel.
    auto next = std::make_shared<Slide>();
    next->mediaItem = movie("next.mov");
    card->slide = next;
    EXPECT_EQ(shown(panel), "editor next.mov");
    slide->mediaItem = movie("stale.mov");
    EXPECT_EQ(shown(panel), "editor next.mov");
}
