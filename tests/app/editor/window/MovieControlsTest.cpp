/*
 * Drives the movie control row only through the host's current publisher: assigning one unhides
 * the row and gives it inner controls, assigning null hides it and takes them away. Each check
 * reads the row straight after the assignment, with no event loop turn between, so the row has to
 * update synchronously.
 */
#include "app/editor/window/MovieControls.h"

#include "app/model/MediaItem.h"
#include "app/sources/MovieFramePublisher.h"
#include "app/sources/MoviePlaybackHostImpl.h"
#include "app/sources/views/MovieFramePublisherControls.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vantle;

TEST(MovieControls, RowIsThereOnlyWhileAMovieIsCurrent)
{
    MoviePlaybackHostImpl host;
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* above = new QLabel(QStringLiteral("Preview"));
    // The layout hands this row to the column, which deletes it. The host is declared before the
    // column, so it is destroyed later and outlives the row that points to it.
    auto* controls = new MovieControls(&host);
    layout->addWidget(above);
    layout->addWidget(controls);
    layout->addStretch(1);
    column.resize(600, 300);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    EXPECT_TRUE(controls->isHidden());
    EXPECT_EQ(controls->controls(), nullptr);

    auto item = std::make_shared<MediaItem>(QStringLiteral("clip.mov"), QStringLiteral("com.apple.quicktime-movie"),
                                            std::nullopt, nullptr, false, std::nullopt, false, MediaTime::zero(),
                                            MediaItem::FollowAction::pause, 0.7f, 1.0f, 1.0f);
    const auto publisher = MovieFramePublisher::make(item);
    host.currentMovieFramePublisher = publisher;
    EXPECT_FALSE(controls->isHidden());
    ASSERT_NE(controls->controls(), nullptr);
    MovieFramePublisherControls* shown = controls->controls();

    // Setting the same publisher again keeps the controls it has.
    host.currentMovieFramePublisher = publisher;
    EXPECT_EQ(controls->controls(), shown);

    host.currentMovieFramePublisher = nullptr;
    EXPECT_TRUE(controls->isHidden());
    EXPECT_EQ(controls->controls(), nullptr);
}

TEST(MovieControls, ShowsNothingWithoutAMovieHost)
{
    // A null host is a valid argument: the row then has nothing to follow, stays hidden and builds
    // no controls.
    MovieControls controls(static_cast<MoviePlaybackHostImpl*>(nullptr));
    EXPECT_TRUE(controls.isHidden());
    EXPECT_EQ(controls.controls(), nullptr);
}
