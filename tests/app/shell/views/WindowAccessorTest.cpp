/*
 * Checks that a view's hosting window is written to a binding when the view is shown, and null
 * when it leaves that window. WindowStorage stands behind the binding and logs the writes, so the
 * tests can check their number and order as well as the final value.
 */
#include "app/shell/views/WindowAccessor.h"

#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

using namespace vantle;

namespace {

// The caller's storage, recording every write.
struct WindowStorage {
    QPointer<QWidget> window;
    std::vector<QWidget*> writes;
    // Both functions work on this object and not on a copy, so all copies of the binding share one
    // window and one log.
    Binding<QWidget*> binding()
    {
        return Binding<QWidget*>([this] { return window.data(); }, [this](QWidget* w) {
            window = w;
            writes.push_back(w);
        });
    }
};

} // namespace

TEST(WindowAccessorTest, ReportsTheWindowThatShowsTheView)
{
    QWidget first;
    QWidget second;
    auto* view = new QWidget(&first);
    WindowStorage storage;
    QWidget sentinel;
    // A non-null start value, so that an early write of null would be noticed too.
    storage.window = &sentinel;
    WindowAccessor::bindHostingWindow(view, storage.binding());
    EXPECT_EQ(storage.window, &sentinel) << "nothing is written before the view is shown";

    first.show();
    EXPECT_EQ(storage.window, &first);
    first.hide();
    first.show();
    EXPECT_EQ(storage.writes.size(), 1u) << "shown again in the same window is no move";

    view->setParent(&second);   // out of its window
    EXPECT_EQ(storage.window, nullptr);
    second.show();
    // setParent hides a widget, so showing the new window alone would not show the view.
    view->show();
    EXPECT_EQ(storage.window, &second);
    EXPECT_EQ(storage.writes, (std::vector<QWidget*>{&first, nullptr, &second}));
}

TEST(WindowAccessorTest, FollowsTheViewWhenAnAncestorMoves)
{
    QWidget first;
    QWidget second;
    auto* panel = new QWidget(&first);
    auto* view = new QWidget(panel);
    WindowStorage storage;
    WindowAccessor::bindHostingWindow(view, storage.binding());
    first.show();
    ASSERT_EQ(storage.window, &first);

    // Only the panel changes its parent; the view's own parent stays the same, so the move has to
    // be noticed through the ancestor.
    panel->setParent(&second);
    second.show();
    panel->show();
    EXPECT_EQ(storage.window, &second);
}

TEST(WindowAccessorTest, CopiesOfTheBindingShareTheStorage)
{
    QWidget window;
    auto* view = new QWidget(&window);
    WindowStorage storage;
    auto* accessor = WindowAccessor::bindHostingWindow(view, storage.binding());
    const Binding<QWidget*> copy = accessor->windowBinding();
    window.show();
    EXPECT_EQ(accessor->window(), &window);
    EXPECT_EQ(copy.get(), &window);

    QWidget other;
    copy.set(&other);
    // The accessor reads through the binding, so it reports the written window although the view
    // is not in it.
    EXPECT_EQ(accessor->window(), &other);
    accessor->setWindow(nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(storage.window, nullptr);
}
