/*
 * Edits a plain value through UndoProvider, UndoHandler and ToggleWithUndo and checks which edits
 * can be undone. A write reaches the model in any case, but registers a step only when an undo
 * manager is set and the view has appeared. Undoing a step puts the old value back and registers
 * its reverse for redo, so the tests compare both the value and the manager's counts.
 */
#include "app/shell/views/ToggleWithUndo.h"
#include "app/shell/UndoHandler.h"
#include "app/shell/UndoProvider.h"
#include "platform/core/UndoManager.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace vantle;

namespace {

// An editor window's undo manager and the model value its views edit.
struct UndoHelpersTest : ::testing::Test {
    UndoManager undoManager;
    int value = 0;
    // Refers to value by address, so the tests see each write directly in the fixture.
    Binding<int> binding = Binding<int>::to(&value);
};

} // namespace

TEST_F(UndoHelpersTest, EditsBeforeTheViewAppearsAreNotUndoable)
{
    UndoProvider<int> provider(binding);
    provider.setUndoManager(&undoManager);
    provider.undoBinding().set(5);
    EXPECT_EQ(value, 5);
    // The manager is set but viewAppeared has not been called, so the write of 5 leaves no step.
    EXPECT_EQ(undoManager.undoCount(), 0);

    provider.viewAppeared();
    provider.undoBinding().set(6);
    EXPECT_EQ(undoManager.undoCount(), 1);
    undoManager.undo();
    // Undo returns to 5, the value just before the first registered edit, and not to the initial
    // 0.
    EXPECT_EQ(value, 5);
}

TEST_F(UndoHelpersTest, UndoAndRedoSwapTheValuesEveryTime)
{
    UndoProvider<int> provider(binding);
    provider.viewAppeared();
    provider.setUndoManager(&undoManager);
    const Binding<int> edit = provider.undoBinding();
    edit.set(1);
    edit.set(2);
    // The edits went 0, 1, 2. Two undos lead back to 1 and 0, two redos to 1 and 2, and the last
    // pair goes to 1 and returns to 2.
    const std::pair<void (UndoManager::*)(), int> steps[] = {
        {&UndoManager::undo, 1}, {&UndoManager::undo, 0}, {&UndoManager::redo, 1},
        {&UndoManager::redo, 2}, {&UndoManager::undo, 1}, {&UndoManager::redo, 2},
    };
    for (const auto& [step, expected] : steps) {
        (undoManager.*step)();
        EXPECT_EQ(value, expected);
    }
    // Three undos and three redos cancel out, so both edits are on the undo side again.
    EXPECT_EQ(undoManager.undoCount(), 2);
    EXPECT_FALSE(undoManager.canRedo());
}

TEST_F(UndoHelpersTest, WritingTheSameValueRegistersEachTime)
{
    UndoProvider<int> provider(binding);
    provider.setUndoManager(&undoManager);
    provider.viewAppeared();
    // The value is already 0: old and new are not compared, so each write adds a step.
    provider.undoBinding().set(0);
    provider.undoBinding().set(0);
    EXPECT_EQ(undoManager.undoCount(), 2);
}

TEST_F(UndoHelpersTest, FollowsTheUndoManagerAndHoldsItWeakly)
{
    UndoProvider<int> provider(binding);
    provider.viewAppeared();
    auto other = std::make_unique<UndoManager>();
    provider.setUndoManager(other.get());
    provider.undoBinding().set(1);
    EXPECT_EQ(other->undoCount(), 1);

    provider.setUndoManager(&undoManager);
    provider.undoBinding().set(2);
    EXPECT_EQ(undoManager.undoCount(), 1);
    // A step stays with the manager that was set when the edit was made; switching does not move
    // it.
    EXPECT_EQ(other->undoCount(), 1);

    provider.setUndoManager(other.get());
    other.reset();
    provider.undoBinding().set(3);   // the manager is gone: the edit still happens
    EXPECT_EQ(value, 3);
    EXPECT_EQ(undoManager.undoCount(), 1);
}

TEST_F(UndoHelpersTest, StepOutlivingItsEditorDoesNothing)
{
    {
        UndoProvider<int> provider(binding);
        provider.setUndoManager(&undoManager);
        provider.viewAppeared();
        provider.undoBinding().set(4);
    }
    // The manager still has the step, but the provider is destroyed, so 4 stays instead of going
    // back to 0.
    undoManager.undo();
    EXPECT_EQ(value, 4);
}

TEST_F(UndoHelpersTest, HandlerWithoutBindingStillRegistersTheRedo)
{
    auto handler = UndoHandler<int>::create();
    handler->undoManger = &undoManager;
    handler->registerUndo(1, 2);
    undoManager.undo();
    // With no binding there is nowhere to write, so the model keeps its 0.
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(undoManager.canRedo());
}

TEST(ToggleWithUndoTest, ToggleUndoRedoUndo)
{
    UndoManager undoManager;
    bool on = false;
    QWidget window;
    // The window owns the toggle and is declared after the manager and the flag, so the toggle is
    // destroyed before both.
    auto* toggle = new ToggleWithUndo(Binding<bool>::to(&on), QStringLiteral("Show meters"), &window);
    toggle->setUndoManager(&undoManager);
    // Needed before the click: a toggle that has not been shown changes its value without
    // registering a step.
    window.show();

    toggle->click();
    EXPECT_TRUE(on);
    EXPECT_TRUE(toggle->isChecked());
    const std::pair<void (UndoManager::*)(), bool> steps[] = {
        {&UndoManager::undo, false}, {&UndoManager::redo, true}, {&UndoManager::undo, false}};
    for (const auto& [step, expected] : steps) {
        (undoManager.*step)();
        EXPECT_EQ(on, expected);
        EXPECT_EQ(toggle->isChecked(), expected);
    }
    // Undo, redo, undo leaves the single step on the redo side.
    EXPECT_EQ(undoManager.undoCount(), 0);
    EXPECT_EQ(undoManager.redoCount(), 1);
    EXPECT_EQ(toggle->text(), QStringLiteral("Show meters"));
}

TEST(ToggleWithUndoTest, ShowsOutsideChangesWithoutRegistering)
{
    UndoManager undoManager;
    bool on = true;
    QWidget window;
    auto* toggle = new ToggleWithUndo(Binding<bool>::to(&on), QStringLiteral("Aside on the left"), &window);
    toggle->setUndoManager(&undoManager);
    EXPECT_TRUE(toggle->isChecked());

    toggle->click();   // not shown yet: the value changes, nothing to undo
    EXPECT_FALSE(on);
    EXPECT_EQ(undoManager.undoCount(), 0);

    window.show();
    on = true;
    // A write to the plain bool notifies nobody, so the toggle has to read it again.
    toggle->refresh();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(undoManager.undoCount(), 0);
}
