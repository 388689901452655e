// Trace tool speed on 4000 x 3000 images: a photo-like picture (smooth colour
// fields with grain) and a generated floor plan (rooms behind walls).
//   prepare: the first use of an image (wrapping or converting its pixels)
//   hover, new region: the first mouse move over a region: clearing the last
//            region, the fill and the overlay picture (target: 16 ms for
//            regions whose box is up to 1 megapixel)
//   hover, same region: a later move inside it, which fills again only when
//            the pixel under the mouse has another colour (target: 16 ms)
// Targets are judged on the thread's processor time (the wall clock is shown
// too: other builds on the machine inflate it).
//   click: a trace at a point never hovered, fill included (target: 100 ms),
//          and a click after hovering, which reuses the fill
#include "ulvtracer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <time.h>

namespace {

constexpr int Width = 4000;
constexpr int Height = 3000;

QImage photo()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    QRandomGenerator random(4000);
    for (int y = 0; y < Height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < Width; ++x) {
            // Slow waves of colour, like sky, walls and foliage, plus grain.
            const double u = x / 700.0;
            const double v = y / 500.0;
            const int grain = int(random.bounded(9)) - 4;
            const int r = int(120 + 60 * std::sin(u) * std::cos(v)) + grain;
            const int g = int(110 + 50 * std::sin(u * 0.7 + v)) + grain;
            const int b = int(130 + 70 * std::cos(u * 0.5 - v * 0.8)) + grain;
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    // Objects of flat colour with grain, the kind of thing one outlines.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor colours[] = {QColor(220, 60, 40), QColor(30, 40, 50), QColor(240, 230, 90),
                              QColor(20, 120, 60), QColor(250, 250, 250), QColor(90, 30, 140)};
    for (int i = 0; i < 12; ++i) {
        p.setBrush(colours[i % 6]);
        const int w = 250 + 80 * i;
        const int h = 200 + 60 * (11 - i);
        p.drawEllipse(QRect((i * 331) % (Width - w), (i * 257) % (Height - h), w, h));
    }
    p.end();
    return image;
}

// Rooms of several sizes on a 4000 x 3000 sheet, 12-pixel walls, doors left
// closed so that each room is its own region, and a little furniture.
QImage floorPlan()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    QPainter p(&image);
    const QColor wall(40, 40, 40);
    const int xs[] = {100, 900, 1500, 2600, 3900};
    const int ys[] = {100, 800, 1900, 2900};
    for (int x : xs)
        p.fillRect(x - 6, ys[0] - 6, 12, ys[3] - ys[0] + 12, wall);
    for (int y : ys)
        p.fillRect(xs[0] - 6, y - 6, xs[4] - xs[0] + 12, 12, wall);
    p.setPen(QPen(QColor(120, 120, 120), 2));
    for (int i = 0; i < 4; ++i)
        p.drawRect(xs[i] + 100, ys[1] + 150, 200, 120);
    p.end();
    return image;
}

// The thread's own processor time beside the wall clock: on a machine shared
// with other builds the wall clock also counts the time others took.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class Stopwatch
{
public:
    Stopwatch() { restart(); }
    void restart()
    {
        m_cpu = threadCpuMs();
        m_wall.start();
    }
    double wall() const { return m_wall.nsecsElapsed() / 1e6; }
    double cpu() const { return threadCpuMs() - m_cpu; }

private:
    QElapsedTimer m_wall;
    double m_cpu = 0;
};

struct Samples
{
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(const Stopwatch &watch)
    {
        cpu.push_back(watch.cpu());
        wall.push_back(watch.wall());
    }
};

struct Figures
{
    Samples newRegion;
    Samples sameRegion;
    Samples largeNewRegion; // regions whose box exceeds 1 megapixel
    Samples largeSameRegion;
    Samples coldClick;
    Samples warmClick;
};

void printFigure(const char *what, Samples samples, double target)
{
    if (samples.wall.empty()) {
        std::printf("  %-34s (no sample)\n", what);
        return;
    }
    std::sort(samples.wall.begin(), samples.wall.end());
    std::sort(samples.cpu.begin(), samples.cpu.end());
    const size_t n = samples.wall.size();
    std::printf("  %-34s median %6.2f ms, worst %6.2f ms wall; worst %6.2f ms CPU (%zu samples", what,
                samples.wall[n / 2], samples.wall.back(), samples.cpu.back(), n);
    if (target > 0)
        std::printf(", target %.0f ms: %s)\n", target, samples.cpu.back() <= target ? "met" : "MISSED");
    else
        std::printf(", no target)\n");
}

void run(const char *name, const QImage &image, const std::vector<QPoint> &seeds)
{
    std::printf("%s (%dx%d)\n", name, image.width(), image.height());
    Figures figures;
    ULVTracer tracer;
    Stopwatch timer;
    tracer.setImage(image);
    QRect bounds;
    tracer.regionOverlay(QPoint(0, 0), QColor(0, 120, 255, 90), &bounds);
    std::printf("  %-34s %7.2f ms wall, %7.2f ms CPU (once per image, with a first fill of %lld kpx)\n",
                "prepare", timer.wall(), timer.cpu(), qint64(bounds.width()) * bounds.height() / 1000);

    const QColor tint(0, 120, 255, 90);
    for (const QPoint &seed : seeds) {
        // Hover: the first move over the region, then moves around inside it.
        timer.restart();
        const QImage overlay = tracer.regionOverlay(seed, tint, &bounds);
        const double first = timer.cpu();
        const qint64 pixels = qint64(bounds.width()) * bounds.height();
        const bool small = pixels <= 1000000;
        (small ? figures.newRegion : figures.largeNewRegion).add(timer);
        const int fills = tracer.fillCount();
        for (int k = 1; k <= 20; ++k) {
            const QPoint near = seed + QPoint(k % 5 - 2, k / 5 - 2);
            timer.restart();
            tracer.regionOverlay(near, tint, &bounds);
            (small ? figures.sameRegion : figures.largeSameRegion).add(timer);
        }
        const int refills = tracer.fillCount() - fills;
        QPolygon polygon;
        timer.restart();
        const ULVTracer::Outcome warm = tracer.trace(seed, &polygon);
        figures.warmClick.add(timer);

        // A click with nothing hovered before: a fresh fill.
        tracer.regionOverlay(QPoint(0, 0), tint, &bounds);
        timer.restart();
        tracer.trace(seed, &polygon);
        figures.coldClick.add(timer);
        std::printf("    seed %4d,%4d: box %5lld kpx, %s, %lld vertices, first hover %.2f ms CPU,"
                    " %d of 20 nearby moves filled again (another seed colour)\n", seed.x(), seed.y(),
                    pixels / 1000, warm == ULVTracer::Traced ? "traced" : "no polygon",
                    qint64(polygon.size()), first, refills);
        Q_UNUSED(overlay);
    }
    printFigure("hover, new region, box <= 1 Mpx", figures.newRegion, 16);
    printFigure("hover, same region, box <= 1 Mpx", figures.sameRegion, 16);
    printFigure("hover, new region, box > 1 Mpx", figures.largeNewRegion, 0);
    printFigure("hover, same region, box > 1 Mpx", figures.largeSameRegion, 0);
    printFigure("click, not hovered", figures.coldClick, 100);
    printFigure("click after hover", figures.warmClick, 100);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QImage plan = floorPlan();
    std::vector<QPoint> planSeeds;
    const int xs[] = {100, 900, 1500, 2600, 3900};
    const int ys[] = {100, 800, 1900, 2900};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            planSeeds.push_back(QPoint((xs[c] + xs[c + 1]) / 2 + 37, (ys[r] + ys[r + 1]) / 2 + 11));
    }
    run("floor plan", plan, planSeeds);

    const QImage picture = photo();
    std::vector<QPoint> photoSeeds;
    QRandomGenerator random(7);
    for (int i = 0; i < 24; ++i)
        photoSeeds.push_back(QPoint(int(random.bounded(Width)), int(random.bounded(Height))));
    for (int i = 0; i < 12; ++i) {
        // The centre of each object.
        const int w = 250 + 80 * i;
        const int h = 200 + 60 * (11 - i);
        photoSeeds.push_back(QPoint((i * 331) % (Width - w) + w / 2, (i * 257) % (Height - h) + h / 2));
    }
    run("photo", picture, photoSeeds);
    return 0;
}
