/*
 * Drives the camera settings panel through its widgets and through the configuration behind it,
 * and checks what comes out on the other side. A change lands in the shared SourceConfiguration,
 * goes from the rows to the camera layer as a key with a value, and reaches the store either at
 * once or in a gathered, later save. Layer, video sources and renderer are recording doubles
 * installed as services, while the settings live in a temporary store that the tests read back.
 * The services go in before the view is built and are taken out after it is gone.
 */
#include "app/sources/views/CameraSettingsView.h"

#include "app/render/CameraLookupTables.h"
#include "app/render/CubeParser.h"
#include "app/render/ChromaKeyFilter.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/VideoSourcesService.h"
#include "app/sources/CameraLayerControl.h"
#include "app/sources/views/ShaderControl.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/support/TemporarySettings.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

using namespace vantle;

namespace {

// Keeps the pushed shader values in order and ignores the other calls. Several tests clear pushed
// between steps, so that its size tells what one step sent.
class RecordingLayer final : public CameraLayerControl {
public:
    void setCameraLUT(const std::shared_ptr<const LookupTable>&) override {}
    void setBackgroundImage(const QImage&) override {}
    void updateCameraShaderModifiers(const std::shared_ptr<SourceConfiguration>&) override {}
    void setCameraVisible(bool) override {}
    void setCameraShaderValue(const ShaderValue& value, const QString& key) override { pushed.push_back({key, value}); }

    std::vector<std::pair<QString, ShaderValue>> pushed;
};

// Records what the panel asks for. By default a load is only noted and its loaded callback is not
// called, so a test may hand over files that hold no real table; with loadInto set, the program's
// loader runs and reports back.
class RecordingSources final : public VideoSourcesService {
public:
    void updateMainCameraLUT() override { ++lutUpdates; }
    void loadCubeLUT(const std::optional<QUrl>& file, const SourceSelection& source, LUTLoaded loaded) override
    {
        loads.push_back({file, source.name()});
        if (!loadInto) return;
        CameraLookupTables::loadCubeLUT(file, source.name(), *loadInto, [this, loaded](const std::optional<QString>& failure) {
            // Counting and passing on happen in the same callback, so a wait that looks at
            // loadsEnded between events finds the panel already told.
            ++loadsEnded;
            if (loaded) loaded(failure);
        });
    }
    // Set: the program's loader reads each file into these settings, as the video sources do.
    Settings* loadInto = nullptr;
    std::size_t loadsEnded = 0;
    int lutUpdates = 0;
    std::vector<std::pair<std::optional<QUrl>, QString>> loads;
};

class RecordingRenderer final : public SceneRendererService {
public:
    void setWatermarkImage(const QImage&) override {}
    void updateMainCameraLayer(SceneLayout, PictureInPictureType) override { ++layouts; }
    void captureSceneAsFile(CaptureDone done) override { done(std::nullopt); }
    int layouts = 0;
};

class CameraSettingsViewTest : public ::testing::Test, public test::TemporarySettings {
protected:
    void SetUp() override
    {
        CameraLayerControl::install(&layer);
        VideoSourcesService::install(&sources);
        SceneRendererService::install(&renderer);
        config = settings.configuration(source);
        view = std::make_unique<CameraSettingsView>(source, config, settings);
    }
    void TearDown() override
    {
        // The view goes first: closing it can still write a waiting change, and the services stay
        // installed until that is done. A test may have reset it already, in which case this does
        // nothing.
        view.reset();
        SceneRendererService::install(nullptr);
        VideoSourcesService::install(nullptr);
        CameraLayerControl::install(nullptr);
    }

    // The camera's entry as the settings last wrote it; null when nothing was written.
    Json saved() const
    {
        // Reads the store and not the settings object, so a change that is still waiting to be
        // saved does not show here.
        const auto value = store.value(QStringLiteral("video-source-settings"));
        if (!value) return nullptr;
        return Json::parse(json::toData(*value).toStdString())[source.name().toStdString()];
    }
    // Empties only the stored record and leaves config as it is; an entry found later was
    // therefore written after this call.
    void forgetSaved() { store.remove(QStringLiteral("video-source-settings")); }

    QString file(const QString& name, const QByteArray& contents) const
    {
        QFile out(dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return out.fileName();
    }
    QString image(const QString& name) const
    {
        QImage picture(16, 9, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        const QString path = dir.filePath(name);
        // Writes PNG data whatever the name says, so last.jpg below is a PNG file with another
        // ending.
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }
    static void drop(QWidget* zone, const QList<QUrl>& urls) { EXPECT_TRUE(test::dropURLs(zone, urls)); }
    int pushes(const QString& key) const
    {
        return int(std::count_if(layer.pushed.begin(), layer.pushed.end(), [&](const auto& p) { return p.first == key; }));
    }

    RecordingLayer layer;
    RecordingSources sources;
    RecordingRenderer renderer;
    const SourceSelection source = SourceSelection::captureDevice(QStringLiteral("Desk Camera"));
    std::shared_ptr<SourceConfiguration> config;
    std::unique_ptr<CameraSettingsView> view;
};

TEST_F(CameraSettingsViewTest, TheSwitchShowsTheRowsAndAppliesKeyingAtOnce)
{
    EXPECT_EQ(view->greenScreenSwitch()->text(), QStringLiteral("Green Screen"));
    EXPECT_FALSE(view->greenScreenSwitch()->isChecked());
    EXPECT_TRUE(view->shaderControls().empty()) << "switch off: no keying rows and no picture rows";
    EXPECT_EQ(view->backgroundZone()->text(), QStringLiteral("Background Image"));
    EXPECT_EQ(view->lutLabel()->text(), QStringLiteral("Drag LUT here"));

    // One click must lead to exactly one table update and one layout; a panel that also answered
    // its own change in the configuration would count two.
    view->greenScreenSwitch()->click();
    EXPECT_TRUE(config->chromaKeyEnabled.get());
    EXPECT_EQ(saved()["chromaKeyEnabled"], true) << "saved at once";
    EXPECT_EQ(sources.lutUpdates, 1);
    EXPECT_EQ(renderer.layouts, 1);
    EXPECT_TRUE(layer.pushed.empty()) << "showing the rows pushes nothing";

    struct Expected {
        const char* title;
        const char* key;
        float minimum, maximum;
    };
    // The order matters beyond this test: the next one reaches contrast as row 4 and brightness as
    // row 5, counted from 0.
    const Expected rows[] = {{"Similarity", "similarity", 0, 1},    {"Smoothness", "smoothness", 0, 1},
                             {"Spill Reduction", "spill", 0, 1},    {"Opacity", "opacity", 0, 1},
                             {"Contrast", "contrast", -4, 4},       {"Brightness", "brightness", -1, 1},
                             {"Gamma", "gamma", -1, 1}};
    ASSERT_EQ(view->shaderControls().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const ShaderControl* row = view->shaderControls()[i];
        EXPECT_EQ(row->title(), QString::fromLatin1(rows[i].title));
        EXPECT_EQ(row->key(), QString::fromLatin1(rows[i].key));
        EXPECT_EQ(row->minimum(), rows[i].minimum) << rows[i].title;
        EXPECT_EQ(row->maximum(), rows[i].maximum) << rows[i].title;
    }

    // Switched off elsewhere: the switch follows and the rows go.
    config->chromaKeyEnabled = false;
    EXPECT_FALSE(view->greenScreenSwitch()->isChecked());
    EXPECT_TRUE(view->shaderControls().empty());
    config->opacity = 0.5f;
    EXPECT_TRUE(layer.pushed.empty()) << "a row that is gone pushes nothing";
}

TEST_F(CameraSettingsViewTest, EveryRowChangePushesItsKeyAndGathersTheSaves)
{
    config->chromaKeyEnabled = true;
    ASSERT_EQ(view->shaderControls().size(), 7u);
    // Switching keying on may already have written an entry; with that one gone, a null record
    // after the drags shows that none of them wrote.
    forgetSaved();

    for (ShaderControl* row : view->shaderControls()) {
        layer.pushed.clear();
        // QSlider reports a change only when the value differs, so the single push expected here
        // also needs each row to start above its minimum.
        row->slider()->setValue(row->slider()->minimum());
        ASSERT_EQ(layer.pushed.size(), 1u) << row->title().toStdString();
        EXPECT_EQ(layer.pushed[0].first, row->key());
        EXPECT_EQ(std::get<float>(layer.pushed[0].second), row->minimum());
    }
    EXPECT_EQ(config->gamma.get(), -1.f);
    EXPECT_EQ(config->contrast.get(), -4.f);
    EXPECT_TRUE(view->isSavePending());
    EXPECT_TRUE(saved().is_null()) << "a drag does not write the settings at every step";

    // Typed in: outside the slider's range it is kept as typed, and pushed like a drag.
    ShaderControl* contrast = view->shaderControls()[4];
    layer.pushed.clear();
    contrast->field()->setText(QStringLiteral("7.5"));
    // setText clears the modified mark of a QLineEdit, so the mark is set again to make the text
    // count as typed before editingFinished is sent by hand.
    contrast->field()->setModified(true);
    emit contrast->field()->editingFinished();
    EXPECT_EQ(config->contrast.get(), 7.5f);
    ASSERT_EQ(layer.pushed.size(), 1u);
    EXPECT_EQ(std::get<float>(layer.pushed[0].second), 7.5f);
    // Leaving the field without typing is no edit.
    emit contrast->field()->editingFinished();
    EXPECT_EQ(layer.pushed.size(), 1u);

    // Changed elsewhere while the row is shown.
    config->brightness = -0.25f;
    EXPECT_EQ(pushes(QStringLiteral("brightness")), 1);
    // Brightness runs from -1 to 1, so -0.25 lies (-0.25 + 1) / 2 = 3/8 of the way up; on a slider
    // from 0 to 1000 that is 375.
    EXPECT_EQ(view->shaderControls()[5]->slider()->value(), view->shaderControls()[5]->slider()->maximum() * 3 / 8);

    ASSERT_TRUE(vantle::test::spinUntil([&] { return !saved().is_null(); })) << "the gathered save is written";
    // 7.5, -0.25 and 0.5 are exact in binary floating point, so they survive the way from float to
    // JSON and compare equal without a tolerance.
    EXPECT_EQ(saved()["contrast"], 7.5);
    EXPECT_EQ(saved()["brightness"], -0.25) << "the stored values, not the ones before the change";

    // A change still waiting is written when the panel closes.
    config->gamma = 0.5f;
    ASSERT_TRUE(view->isSavePending());
    view.reset();
    EXPECT_EQ(saved()["gamma"], 0.5);
}

TEST_F(CameraSettingsViewTest, OnlyImageFilesBecomeTheBackground)
{
    const QString picture = image(QStringLiteral("backdrop.png"));
    struct Case {
        const char* what;
        std::optional<QUrl> url;
        bool applied;
    };
    // The order is part of the test: the first three are refused while no background is set, so
    // expected stays empty, and the last is refused after the picture, so expected stays the
    // picture. The web address ends in .png, which leaves its not being a local file as the reason
    // to refuse it.
    const Case cases[] = {
        {"a text file", QUrl::fromLocalFile(file(QStringLiteral("notes.txt"), "hello")), false},
        {"no extension", QUrl::fromLocalFile(file(QStringLiteral("backdrop"), "x")), false},
        {"a web address", QUrl(QStringLiteral("https://example.com/backdrop.png")), false},
        {"a picture", QUrl::fromLocalFile(picture), true},
        {"another text file", QUrl::fromLocalFile(file(QStringLiteral("other.md"), "#")), false},
    };
    std::optional<QUrl> expected;
    for (const Case& c : cases) {
        const int updates = sources.lutUpdates;
        view->setBackgroundImage(c.url);
        if (c.applied) expected = c.url;
        EXPECT_EQ(config->backgroundImageURL.get(), expected) << c.what;
        EXPECT_EQ(sources.lutUpdates, updates + (c.applied ? 1 : 0)) << c.what;
    }
    EXPECT_EQ(saved()["backgroundImageURL"], QUrl::fromLocalFile(picture).toString().toStdString());
    EXPECT_FALSE(view->backgroundZone()->pixmap().isNull());

    // The remove button shows only while the pointer is over an image.
    EXPECT_FALSE(view->removeBackgroundButton()->isVisibleTo(view.get()));
    // Hovering is simulated by sending the event straight to the zone. The test never shows the
    // view, so isVisible would be false for its children; isVisibleTo asks whether the button
    // would show along with the view.
    QHoverEvent enter(QEvent::HoverEnter, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
    QApplication::sendEvent(view->backgroundZone(), &enter);
    EXPECT_TRUE(view->hoveringOverImage());
    EXPECT_TRUE(view->removeBackgroundButton()->isVisibleTo(view.get()));
    view->removeBackgroundButton()->click();
    EXPECT_FALSE(config->backgroundImageURL.get());
    EXPECT_TRUE(saved()["backgroundImageURL"].is_null());
    EXPECT_EQ(view->backgroundZone()->text(), QStringLiteral("Background Image"));
    EXPECT_FALSE(view->removeBackgroundButton()->isVisibleTo(view.get()));
}

TEST_F(CameraSettingsViewTest, DroppedImagesApplyInTurnAndAnUnreadableOneShowsThePlaceholder)
{
    const QUrl first = QUrl::fromLocalFile(image(QStringLiteral("first.png")));
    const QUrl last = QUrl::fromLocalFile(image(QStringLiteral("last.jpg")));
    // Three addresses in one drop: the images are applied one after the other and the text file is
    // passed over, which gives two table updates and leaves the last image in place.
    drop(view->backgroundZone(), {first, QUrl::fromLocalFile(file(QStringLiteral("skip.txt"), "x")), last});
    EXPECT_EQ(config->backgroundImageURL.get(), last);
    EXPECT_FALSE(view->dragOverChromaBackground());
    EXPECT_EQ(sources.lutUpdates, 2);

    // The file behind the stored address is no picture (any more): nothing is written.
    const QUrl broken = QUrl::fromLocalFile(file(QStringLiteral("broken.png"), "not a png"));
    // The name ends in .png, so the address is accepted and stored; only reading the picture
    // fails, and then the zone falls back to its text.
    drop(view->backgroundZone(), {broken});
    EXPECT_EQ(config->backgroundImageURL.get(), broken);
    EXPECT_EQ(view->backgroundZone()->text(), QStringLiteral("Background Image"));
    EXPECT_EQ(config->backgroundImageURL.get(), broken) << "showing the placeholder keeps the address";
}

TEST_F(CameraSettingsViewTest, ClickingTheZonePicksAnImageAndCancellingChangesNothing)
{
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->backgroundZone(), &click);
    QFileDialog* picker = view->fileDialog();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(picker->nameFilters().join(u';'), QStringLiteral("Images (*.png *.jpg *.jpeg *.tiff *.webp *.heic)"));
    picker->reject();
    vantle::test::spinEvents();
    EXPECT_FALSE(config->backgroundImageURL.get());

    QApplication::sendEvent(view->backgroundZone(), &click);
    ASSERT_TRUE(view->fileDialog());
    const QString picture = image(QStringLiteral("picked.png"));
    // Sends the dialog's own signal in place of a user's choice; it carries a plain path, which
    // the panel must turn into a file address.
    emit view->fileDialog()->fileSelected(picture);
    EXPECT_EQ(config->backgroundImageURL.get(), QUrl::fromLocalFile(picture));
}

TEST_F(CameraSettingsViewTest, TheKeyColourPushesItsChromaAndResetRestoresTheDefaults)
{
    config->chromaKeyEnabled = true;
    // Set before the announcement counter is connected, so that only the colour change is counted.
    config->backgroundImageURL = QUrl::fromLocalFile(image(QStringLiteral("kept.png")));
    int announcements = 0;
    QObject::connect(config.get(), &ObservableObject::willChange, [&] { ++announcements; });

    const QColor blue(26, 51, 230);
    view->keyColorButton()->click();
    ASSERT_TRUE(view->colorDialog());
    EXPECT_EQ(view->colorDialog()->currentColor(), SourceConfiguration::standardGreen());
    view->colorDialog()->setCurrentColor(blue);   // the key follows the panel as the user picks
    EXPECT_EQ(announcements, 1) << "the colour is no published field, so the panel announces it";
    EXPECT_EQ(config->chromaKey.wrappedValue, blue);
    ASSERT_EQ(pushes(QStringLiteral("chroma_key")), 1);
    // The layer gets the two chroma components as a QPointF and not the colour itself, while the
    // seven rows send floats.
    const QVector2D chroma = ChromaKeyFilter::chroma(blue);
    EXPECT_EQ(std::get<QPointF>(layer.pushed.back().second), QPointF(chroma.x(), chroma.y()));
    EXPECT_TRUE(view->isSavePending());
    view->setKeyColor(QColor()) /* no colour */;
    EXPECT_EQ(config->chromaKey.wrappedValue, blue);

    // Reset: the adjustments and the colour go back to their defaults and reach the
    // renderer through the rows; the flags and the background stay.
    config->opacity = 0.3f;
    config->contrast = 2.f;
    config->isHidden = true;
    layer.pushed.clear();
    forgetSaved();
    view->resetButton()->click();
    EXPECT_EQ(config->opacity.get(), 1.f);
    EXPECT_EQ(config->contrast.get(), 1.f);
    EXPECT_EQ(config->brightness.get(), 0.f);
    EXPECT_EQ(config->gamma.get(), 1.f);
    EXPECT_FLOAT_EQ(config->chromaKeySimilarity.get(), 0.055f);
    EXPECT_EQ(config->chromaKey.wrappedValue, SourceConfiguration::standardGreen());
    EXPECT_TRUE(config->isHidden.get());
    EXPECT_TRUE(config->chromaKeyEnabled.get());
    EXPECT_TRUE(config->backgroundImageURL.get());
    // Brightness and gamma were not touched in this test, yet each is pushed once too: a reset
    // sends all eight keys, changed or not, so the renderer ends up in step with the
    // configuration.
    for (const char* key : {"similarity", "smoothness", "spill", "opacity", "contrast", "brightness", "gamma", "chroma_key"})
        EXPECT_EQ(pushes(QString::fromLatin1(key)), 1) << key;
    EXPECT_EQ(saved()["opacity"], 1.0) << "saved at once";
    EXPECT_FALSE(view->isSavePending());
}

TEST_F(CameraSettingsViewTest, TheLUTZoneShowsTheStoredTableAndHandsTheFirstDropToTheLoader)
{
    EXPECT_FALSE(view->removeLUTButton()->isVisibleTo(view.get()));
    // Stored without going through the panel, so the zone has to follow the settings on its own.
    // The bytes fit a table with 2 steps a side: 2 * 2 * 2 = 8 entries of 4 bytes, 32 in all.
    settings.storeLUT(source.name(), QByteArray(2 * 2 * 2 * 4, '\x40'), 2);
    EXPECT_EQ(view->lutLabel()->text(), QStringLiteral("LUT Applied"));
    EXPECT_TRUE(view->removeLUTButton()->isVisibleTo(view.get()));
    view->removeLUTButton()->click();
    EXPECT_FALSE(settings.storedLUT(source.name()));
    EXPECT_EQ(view->lutLabel()->text(), QStringLiteral("Drag LUT here"));

    // A size line without rows is enough, because loadInto is unset here and nothing reads the
    // files.
    const QUrl first = QUrl::fromLocalFile(file(QStringLiteral("warm.cube"), "LUT_3D_SIZE 2\n"));
    const QUrl second = QUrl::fromLocalFile(file(QStringLiteral("cold.cube"), "LUT_3D_SIZE 2\n"));
    drop(view->lutZone(), {first, second});
    ASSERT_EQ(sources.loads.size(), 1u) << "only the first";
    EXPECT_EQ(sources.loads[0].first, first);
    EXPECT_EQ(sources.loads[0].second, source.name());
    EXPECT_FALSE(view->dragOverLUT());

    drop(view->lutZone(), {QUrl(QStringLiteral("https://example.com/warm.cube"))});
    ASSERT_EQ(sources.loads.size(), 2u);
    EXPECT_FALSE(sources.loads[1].first) << "no file: the loader reports the failure";
}

TEST_F(CameraSettingsViewTest, ALUTThatCannotBeAppliedIsSaidInTheZoneWhereItWasDropped)
{
    sources.loadInto = &settings;
    const auto dropAndWait = [&](const QUrl& url) {
        // Relies on earlier loads having ended: loads and loadsEnded are then equal, for example
        // both 1, and the wait is over once loadsEnded is 2. Overlapping drops would break the
        // count.
        const std::size_t before = sources.loads.size();
        drop(view->lutZone(), {url});
        EXPECT_EQ(sources.loads.size(), before + 1);
        return test::spinUntil([&] { return sources.loadsEnded == before + 1; });
    };
    const QUrl good = QUrl::fromLocalFile(test::fixturePath(QStringLiteral("render/identity-2.cube")));
    ASSERT_TRUE(dropAndWait(good));
    EXPECT_EQ(view->lutLabel()->text(), QStringLiteral("LUT Applied"));
    const auto applied = CameraLookupTables::storedTable(settings, source.name());
    ASSERT_TRUE(applied);

    const QString oversized = dir.filePath(QStringLiteral("huge.cube"));
    {
        // The inner block closes the file before it is dropped. Its text is a valid size line and
        // its length a single byte over the limit, so the length alone is what gets it refused.
        QFile out(oversized);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("LUT_3D_SIZE 2\n");
        ASSERT_TRUE(out.resize(CubeParser::kLargestFileSize + 1));   // sparse: takes no room
    }
    struct Case {
        const char* what;
        QUrl url;
        QString shown;   // how the zone's text starts
    };
    // A table of size 2 needs 2 * 2 * 2 = 8 rows, and short.cube has the single row 0 0 0 after
    // its size line, hence the numbers in the first text.
    const Case cases[] = {
        {"rows missing", QUrl::fromLocalFile(file(QStringLiteral("short.cube"), "LUT_3D_SIZE 2\n0 0 0\n")),
         QStringLiteral("Could not load LUT: A table of size 2 needs 8 rows, the file has 1")},
        {"no size line", QUrl::fromLocalFile(file(QStringLiteral("words.cube"), "just words\n")),
         QStringLiteral("Could not load LUT: The file has no LUT_3D_SIZE line")},
        {"larger than the largest table", QUrl::fromLocalFile(oversized),
         QStringLiteral("Could not load LUT: The file is larger than a table of the largest size can be")},
        {"not a file", QUrl(QStringLiteral("https://example.com/warm.cube")),
         QStringLiteral("Could not load LUT: The dropped item is not a file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(dropAndWait(c.url));
        const QString shown = view->lutLabel()->text();
        EXPECT_TRUE(shown.startsWith(c.shown)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("\nThe LUT applied before stays."))) << shown.toStdString();
        EXPECT_TRUE(view->removeLUTButton()->isVisibleTo(view.get())) << "the table before is still there";
        ASSERT_TRUE(CameraLookupTables::storedTable(settings, source.name()));
        EXPECT_EQ(*CameraLookupTables::storedTable(settings, source.name()), *applied);
    }

    // A good table after a bad one is applied and says so.
    ASSERT_TRUE(dropAndWait(QUrl::fromLocalFile(test::fixturePath(QStringLiteral("render/invert-3.cube")))));
    EXPECT_EQ(view->lutLabel()->text(), QStringLiteral("LUT Applied"));
    ASSERT_TRUE(CameraLookupTables::storedTable(settings, source.name()));
    EXPECT_EQ(CameraLookupTables::storedTable(settings, source.name())->dimension(), 3);

    // With no table stored, a failure says only why.
    view->removeLUTButton()->click();
    ASSERT_TRUE(dropAndWait(cases[0].url));
    // Compared in full this time: with no earlier table to fall back on, the remark that it stays
    // must be missing.
    EXPECT_EQ(view->lutLabel()->text(), cases[0].shown);
    EXPECT_FALSE(view->removeLUTButton()->isVisibleTo(view.get()));
}

} // namespace
