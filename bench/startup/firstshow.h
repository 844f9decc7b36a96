#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

// With TAVOLIN_STARTUP_STEPS set, prints the process's CPU time so far to stderr, named
// (where the start's time goes, step by step, the same way in the program and the bare window).
inline void StartupStep(const char *what) {
    static const bool on = std::getenv("TAVOLIN_STARTUP_STEPS") != nullptr;
    if (!on) return;
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    std::fprintf(stderr, "STEP %-12s cpu_ms=%.1f\n", what,
                 double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6);
}

// Reports the first painted window of the process: once the first expose of a window has
// been handled (a widget window paints while handling it), prints "shown <peak RSS in kB>"
// and ends the process at once, so nothing after the first show is measured. A cleanup given
// runs before the end: what a closing program would remove (its lock, its channel) is removed,
// so the next start finds what it finds after a normal end, not a crashed copy's leftovers.
class TFirstShow : public QObject {
public:
    using QObject::QObject;
    void setCleanup(std::function<void()> cleanup) { m_cleanup = std::move(cleanup); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!m_seen && event->type() == QEvent::Expose && qobject_cast<QWindow *>(watched)) {
            m_seen = true;
            QTimer::singleShot(0, [this] {
                StartupStep("painted");
                std::printf("shown %lld\n", peakKb());
                std::fflush(stdout);
                if (m_cleanup) m_cleanup(); // the parent waits for the end before the next start
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    static long long peakKb() {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return 0;
    }
    bool m_seen = false;
    std::function<void()> m_cleanup;
};
