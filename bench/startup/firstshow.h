#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

// Reports the first painted window of the process: once the first expose of a window has
// been handled (a widget window paints while handling it), prints "shown <peak RSS in kB>"
// and ends the process at once, so nothing after the first show is measured.
class TFirstShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!m_seen && event->type() == QEvent::Expose && qobject_cast<QWindow *>(watched)) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                std::printf("shown %lld\n", peakKb());
                std::fflush(stdout);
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
};
