#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// The sanitizers' settings, built into every test program so that they hold
// however it is started (ctest, by hand, under a debugger). Unused without sanitizers.
extern "C" const char *__asan_default_options()
{
    // GCC 12's leak checker reads a stale record of a dlopened library's
    // thread-local block at exit (the print plugins load some) and crashes
    // after every test has passed; without tracking those blocks it does not.
    return "detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0";
}
extern "C" const char *__lsan_default_options()
{
    return "suppressions=" KORDALIVA_LSAN_SUPPRESSIONS;
}
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    // Nothing a test does may reach the real home folder.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
