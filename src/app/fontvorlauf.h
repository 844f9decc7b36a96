#pragma once

#include <QFontDatabase>
#include <QStringList>
#include <thread>

// Fills Qt's list of fonts on a second thread while the main window is built: fontconfig reads
// its configuration there, about a tenth of a start, and the window's first text waits (on the
// font database's lock) only for what is left. QFontDatabase is thread-safe. Made after the
// QApplication, and ended before it.
class TFontVorlauf {
public:
    TFontVorlauf() : m_thread([] { QFontDatabase::families(); }) {}
    ~TFontVorlauf() { m_thread.join(); }
    TFontVorlauf(const TFontVorlauf &) = delete;
    TFontVorlauf &operator=(const TFontVorlauf &) = delete;

private:
    std::thread m_thread;
};
