// Benchmarks that need a QApplication run headless at the program's fixed
// resolution.
#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

// beforeQuit runs while the application still exists (windows are closed there).
inline int runHeadlessBenchmarks(int argc, char **argv, const std::function<void()> &beforeQuit = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeQuit)
        beforeQuit();
    return 0;
}
