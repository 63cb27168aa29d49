// Scrolling a 5000-word card through the teleprompter window at 60 Hz: the reader drags
// the text box upwards by 2 points a frame (120 points a second), and each frame the
// pointer event moves the box and the whole window content (mirroring view, HUD, text
// box on its vibrancy background) is painted into an ARGB frame, as the window system
// would show it. Reported as the median and 99th percentile of single frames against
// targets of 4 ms and 8 ms (a 60 Hz frame is 16.7 ms).
#include "app/dashboard/MirroredView.h"
#include "app/dashboard/TeleprompterTextOverlay.h"
#include "app/dashboard/TeleprompterWindowContent.h"
#include "app/dashboard/TeleprompterTextView.h"
#include "app/dashboard/VibrantView.h"
#include "app/shell/HUDService.h"
#include "app/shell/views/DesktopHUD.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace vantle {
namespace {

constexpr int wordCount = 5000;
constexpr double stepPoints = 2;

QString longCard()
{
    static const QStringList words = {QStringLiteral("teleprompter"), QStringLiteral("speaker"), QStringLiteral("reads"),
                                      QStringLiteral("the"), QStringLiteral("__next__"), QStringLiteral("line"),
                                      QStringLiteral("_calmly_"), QStringLiteral("and"), QStringLiteral("clearly")};
    QString text;
    for (int i = 0; i < wordCount; ++i) {
        text += words[i % words.size()];
        text += (i % 120 == 119) ? QStringLiteral("\n\n") : QStringLiteral(" ");
    }
    return text;
}

void send(QWidget* target, QEvent::Type type, QPointF global, Qt::MouseButtons buttons)
{
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void measure(benchmark::State& state, bool mirrored)
{
    QTemporaryDir dir;
    Defaults store(dir.filePath(QStringLiteral("defaults.json")));
    store.setValue(QStringLiteral("flipDesktopHUD"), mirrored);
    store.setValue(QStringLiteral("hud-teleprompter-max-width"), 900.0);
    HUDService& hud = HUDService::shared();
    hud.captionText = longCard();

    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(1280, 720);
    auto* content = static_cast<MirroredView*>(TeleprompterWindowContent::make(hud, store));
    content->setParent(&window);
    content->resize(window.size());
    window.show();
    QApplication::processEvents();
    auto* overlay = static_cast<TeleprompterTextOverlay*>(static_cast<DesktopHUD*>(content->content())->textBox());

    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    // The drag runs on the box's top row, which stays under the pointer as it moves.
    QPointF pointer = overlay->box()->mapToGlobal(QPointF(60, 4));
    send(overlay->box(), QEvent::MouseButtonPress, pointer, Qt::LeftButton);
    std::vector<double> frames;
    double direction = -1;
    double travelled = 0;
    const double range = overlay->box()->height();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (travelled > range || travelled < 0) direction = -direction;
        pointer += QPointF(0, direction * stepPoints);
        travelled -= direction * stepPoints;
        send(overlay->box(), QEvent::MouseMove, pointer, Qt::LeftButton);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        frames.push_back(clock.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(frame.constBits());
    }
    send(overlay->box(), QEvent::MouseButtonRelease, pointer, Qt::NoButton);
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["target_median_ms"] = 4;
    state.counters["target_p99_ms"] = 8;
    state.counters["text_height_pt"] = overlay->box()->height();
    hud.captionText = QString();
}

void BM_ScrollFiveThousandWords(benchmark::State& state) { measure(state, false); }
void BM_ScrollFiveThousandWordsMirrored(benchmark::State& state) { measure(state, true); }

// Ten seconds of 60 Hz frames each.
BENCHMARK(BM_ScrollFiveThousandWords)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFiveThousandWordsMirrored)->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vantle
