#include "workprogress.h"

#include "abbruch.h"
#include "kalcheck.h"
#include "sqlite.h"
#include "tavolinerror.h"

#include <QEventLoop>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {

// What every progress window of the program has in common.
void einrichten(QProgressDialog &dlg, const QString &objectName, const QString &title) {
    dlg.setObjectName(objectName);
    dlg.setWindowTitle(title);
    dlg.setWindowModality(Qt::WindowModal);
    // it closes with the work, not when the bar is full (an import still builds indexes)
    dlg.setAutoReset(false);
    dlg.setAutoClose(false);
}

} // namespace

// --- work that reports its progress ---

TWorkProgress::TWorkProgress(QWidget *parent, const QString &objectName, const QString &title,
                             const QString &label)
    : m_dlg(label, tr("Abbrechen", "rsabbrechen"), 0, kSteps, parent) {
    einrichten(m_dlg, objectName, title);
    m_dlg.setMinimumDuration(500);
    m_dlg.setMinimumWidth(380);
    m_dlg.setValue(0);
}

TWorkProgress::~TWorkProgress() {
    m_dlg.close();
}

TWorkProgress::Progress TWorkProgress::callback() {
    return [this](qint64 done, qint64 total) {
        const int value = total > 0 ? int(std::clamp<qint64>(done * kSteps / total, 0, kSteps)) : 0;
        if (value != m_dlg.value()) m_dlg.setValue(value);
        return !m_dlg.wasCanceled();
    };
}

void TWorkProgress::close() {
    m_dlg.close();
}

TWorkProgress::Ergebnis TWorkProgress::Run(QWidget *parent, const QString &objectName,
                                           const QString &title, const QString &label,
                                           const std::function<void(const Progress &)> &work) {
    Ergebnis ergebnis;
    TWorkProgress progress(parent, objectName, title, label);
    try {
        work(progress.callback());
    } catch (const TAbbruch &) {
        ergebnis.ausgang = Ausgang::Abgebrochen;
    } catch (const TavolinError &e) {
        ergebnis.ausgang = Ausgang::Fehler;
        ergebnis.fehler = e.message();
    }
    progress.close();
    return ergebnis;
}

// --- work on a thread of its own ---

void TWorkProgress::Warte(QWidget *parent, const QString &objectName, const QString &title,
                          const QString &label, QThread &thread,
                          const std::function<int()> &promille,
                          const std::function<void()> &abbrechen) {
    QProgressDialog progress(label, QString(), 0, kSteps, parent);
    einrichten(progress, objectName, title);
    if (abbrechen) {
        auto *cancel = new QPushButton(tr("Abbrechen", "rsabbrechen"), &progress);
        cancel->setObjectName(QStringLiteral("btnAbbrechen"));
        progress.setCancelButton(cancel);
        QObject::connect(&progress, &QProgressDialog::canceled, &progress, abbrechen);
    } else {
        progress.setCancelButton(nullptr);
    }
    // shown only when the work takes noticeable time
    progress.setMinimumDuration(400);
    QTimer tick;
    tick.setInterval(50);
    // the bar stays short of full: the work is done when the thread has ended
    QObject::connect(&tick, &QTimer::timeout, &progress, [&progress, &promille] {
        progress.setValue(std::min(kSteps - 1, promille()));
    });
    QEventLoop loop;
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
    if (!thread.isFinished()) {
        tick.start();
        loop.exec();
    }
    tick.stop();
    progress.reset();
}

// --- work without progress of its own ---

TBusyWindow::TBusyWindow(QWidget *parent, const QString &objectName, const QString &title)
    : m_parent(parent), m_objectName(objectName), m_title(title) {
    m_clock.start();
}

TBusyWindow::~TBusyWindow() {
    if (m_db) TKalenderCheck::SetProgress(m_db, nullptr);
    delete m_dialog;
}

void TBusyWindow::setText(const QString &text) {
    m_text = text;
    if (m_dialog) m_dialog->setLabelText(text);
}

void TBusyWindow::watch(const QSqlDatabase &db) {
    m_db = TSqlite::Handle(db);
    if (m_db) TKalenderCheck::SetProgress(m_db, &m_tick);
}

void TBusyWindow::onTick() {
    // a short wait shows nothing; from then on the window is repainted about 20 times a second
    if (m_clock.elapsed() < 300 || (m_dialog && m_lastUpdate.elapsed() < 50)) return;
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_text, QString(), 0, 0, m_parent);
        einrichten(*m_dialog, m_objectName, m_title);
        m_dialog->setMinimumDuration(0);
        m_dialog->show();
    }
    m_lastUpdate.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
