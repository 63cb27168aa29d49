// Application icons and labels over desktop entries in a private data folder: the icon is
// looked up in the background behind a busy indicator (also through an entry's window
// class), unknown applications keep the indicator, and a label picks its application by
// the rules for appearing and for list changes before it appeared.
#include "app/shell/views/AppLabel.h"

#include "app/shell/ScreenCaptureState.h"
#include "app/shell/views/AppIcon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Each test gets two data folders of its own with three desktop entries in them. The window list
// belongs to the whole process, so it is emptied both before and after a test.
class AppLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousDirs = qgetenv("XDG_DATA_DIRS");
        previousHome = qgetenv("XDG_DATA_HOME");
        // Opening a file for writing does not create its folder, so both "applications" folders
        // must exist before entry() runs.
        QDir(home.path()).mkpath(QStringLiteral("applications"));
        QDir(dirs.path()).mkpath(QStringLiteral("applications"));
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        qputenv("XDG_DATA_DIRS", dirs.path().toUtf8());
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // The entries name the icon by its absolute path, so the result does not depend on an
        // installed icon theme.
        iconPath = QDir(dirs.path()).filePath(QStringLiteral("editor.png"));
        ASSERT_TRUE(picture.save(iconPath));
        entry(home, "org.example.editor", "Name=Editor\nIcon=" + iconPath.toUtf8() + "\n");
        // The window class differs from the identifier, so "XTerm" can lead to this entry only
        // through its StartupWMClass line.
        entry(dirs, "org.example.terminal", "Name=Terminal\nStartupWMClass=XTerm\nIcon=" + iconPath.toUtf8() + "\n");
        entry(dirs, "org.example.broken", "Name=Broken\nIcon=/no/such/icon.png\n");
        capture.allWindows = std::nullopt;
    }
    void TearDown() override
    {
        capture.allWindows = std::nullopt;
        // A variable that was not set before comes back set but empty, which the XDG base
        // directory rules treat alike.
        qputenv("XDG_DATA_DIRS", previousDirs);
        qputenv("XDG_DATA_HOME", previousHome);
    }
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this function, not
    // SetUp. The file is written out and closed when `file` goes out of scope.
    static void entry(const QTemporaryDir& root, const char* id, const QByteArray& body)
    {
        QFile file(QDir(root.path()).filePath(QStringLiteral("applications/%1.desktop").arg(QLatin1String(id))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\n" + body);
    }
    static ShareableWindow window(const char* app, const char* id, const char* title)
    {
        return {1, QString::fromUtf8(title), ShareableWindow::Application{QString::fromUtf8(app), QString::fromUtf8(id)}};
    }
    // Keeps two states apart: a label with no icon widget gives "(no icon)", while an icon without
    // an application gives nullopt. A comparison with nullopt therefore also proves that the busy
    // indicator is there.
    static std::optional<QString> shownIdentifier(const AppLabel& label)
    {
        return label.icon() ? label.icon()->bundleIdentifier() : std::optional<QString>(QStringLiteral("(no icon)"));
    }

    QTemporaryDir home, dirs;
    QByteArray previousDirs, previousHome;
    QString iconPath;
    ScreenCaptureState& capture = ScreenCaptureState::shared();
};

TEST_F(AppLabelTest, AnIconLoadsBehindABusyIndicatorOnlyForAnInstalledApplication)
{
    EXPECT_EQ(AppIcon::iconName(QStringLiteral("XTerm")), iconPath) << "found through the entry's window class";
    struct Case {
        const char* name;
        std::optional<QString> id;
        bool loads;
    };
    const Case cases[] = {
        {"installed", QStringLiteral("org.example.editor"), true},
        {"by window class", QStringLiteral("XTerm"), true},
        {"no identifier", std::nullopt, false},
        {"not installed", QStringLiteral("org.example.missing"), false},
        {"its icon file is missing", QStringLiteral("org.example.broken"), false},
    };
    // The entry of the last case is found but its picture is not, so it must end like an unknown
    // application.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppIcon icon(c.id, 16);
        EXPECT_TRUE(icon.isLoading());
        // The spy is attached before show(), which starts the look-up, so no signal can slip by.
        QSignalSpy loaded(&icon, &AppIcon::loaded);
        icon.show();
        EXPECT_TRUE(icon.isLoading()) << "the look-up runs in the background";
        if (c.loads) {
            // wait() counts only signals that arrive while it runs the event loop, so a load
            // completed inside show() would fail here. It returns at the signal; the five seconds
            // are just the limit.
            ASSERT_TRUE(loaded.wait(5000));
            EXPECT_TRUE(icon.hasImage());
            EXPECT_FALSE(icon.pixmap().isNull());
        } else {
            // Absence can only be shown by waiting out the time, so each of the three failing
            // cases costs the full 300 ms.
            EXPECT_FALSE(loaded.wait(300));
            EXPECT_TRUE(icon.isLoading());
        }
    }
}

TEST_F(AppLabelTest, AppearingPicksTheGivenApplicationElseTheOneNamedExactlyLikeTheTitle)
{
    capture.allWindows = std::vector{window("Editor", "org.example.editor", "notes.txt"),
                                     window("Terminal", "org.example.terminal", "bash")};
    struct Case {
        const char* name;
        QString title;
        std::optional<AppLabel::Application> app;
        std::optional<QString> icon;
    };
    // In the first case the title names Terminal while the given application is Editor, so the two
    // rules disagree and the result shows which one wins.
    const Case cases[] = {
        {"the given application wins", QStringLiteral("Terminal"),
         AppLabel::Application{QStringLiteral("Editor"), QStringLiteral("org.example.editor")},
         QStringLiteral("org.example.editor")},
        {"the exact name", QStringLiteral("Terminal"), std::nullopt, QStringLiteral("org.example.terminal")},
        {"a title that only contains the name", QStringLiteral("Editor: notes.txt"), std::nullopt, std::nullopt},
        {"case counts", QStringLiteral("editor"), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppLabel label(c.title, c.app, capture);
        // The list is already filled here, yet the label chooses nothing until it is shown.
        EXPECT_EQ(label.icon(), nullptr);
        label.show();
        ASSERT_NE(label.icon(), nullptr) << "an icon or a busy indicator after appearing";
        EXPECT_EQ(label.icon()->bundleIdentifier(), c.icon);
    }

    // Without a list yet, appearing shows the busy indicator.
    capture.allWindows = std::nullopt;
    AppLabel unlisted(QStringLiteral("Terminal"), std::nullopt, capture);
    unlisted.show();
    EXPECT_EQ(shownIdentifier(unlisted), std::nullopt);
}

TEST_F(AppLabelTest, ListChangesPickByContainedNameOnlyBeforeTheFirstAppearance)
{
    // Two labels with the same title, of which only the second is shown, so any later difference
    // comes from having appeared.
    AppLabel early(QStringLiteral("Editor: notes.txt"), std::nullopt, capture);
    AppLabel shown(QStringLiteral("Editor: notes.txt"), std::nullopt, capture);
    shown.show();
    ASSERT_EQ(shownIdentifier(shown), std::nullopt);

    // The assignment reaches the labels at once; no events are run before the checks. "Editor:
    // notes.txt" contains the name "Editor", which is enough for the label not shown yet.
    capture.allWindows = std::vector{window("Editor", "org.example.editor", "notes.txt")};
    EXPECT_EQ(shownIdentifier(early), QStringLiteral("org.example.editor"));
    EXPECT_EQ(shownIdentifier(shown), std::nullopt) << "kept after appearing, busy indicator and all";

    // A later list keeps the icon chosen; appearing chooses anew by the exact name.
    capture.allWindows = std::vector{window("Terminal", "org.example.terminal", "Editor: notes.txt")};
    // The new window bears the label's exact title, but its application name "Terminal" is not
    // part of that title, so it is no match.
    EXPECT_EQ(shownIdentifier(early), QStringLiteral("org.example.editor"));
    early.show();
    // No application is called exactly "Editor: notes.txt", so appearing gives up the icon chosen
    // earlier and shows the busy indicator.
    EXPECT_EQ(shownIdentifier(early), std::nullopt);
}

TEST_F(AppLabelTest, TheTitleIsShownVerbatim)
{
    // Each title would change if it were read as markup, a format string, a mnemonic or a
    // translation key.
    for (const char* title : {"<b>Keynote</b>", "Open %1", "&File", "MENU_TITLE_KEY"}) {
        AppLabel label(QString::fromUtf8(title), std::nullopt, capture);
        label.show();
        EXPECT_EQ(label.titleLabel()->text(), QString::fromUtf8(title));
        // text() returns markup unchanged even when the label renders it, so the format has to be
        // checked as well.
        EXPECT_EQ(label.titleLabel()->textFormat(), Qt::PlainText);
    }
}

} // namespace
} // namespace vantle
