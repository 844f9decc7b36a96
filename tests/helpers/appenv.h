#pragma once
// One program run for window tests: its own folders (configuration, runtime socket, calendar
// files), the real application object, and modal windows answered as a user would; windows
// nobody answers are noted by the guard, so they fail the test instead of hanging it.

#include <QAction>
#include <QDate>
#include <QDebug>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "dtavolin.h"
#include "modalanswerer.h"

#include <QMessageBox>
#include "modalguard.h"
#include "optionclass.h"
#include "sqldirect.h"
#include "tavolinapp.h"
#include "testfolders.h"
#include "tvmain.h"

struct AppEnv {
    std::unique_ptr<QTemporaryDir> ownTmp;
    QTemporaryDir &tmp;
    std::unique_ptr<ModalAnswerer> answers;
    std::unique_ptr<ModalGuard> guard;
    std::unique_ptr<TTavolinApp> app;

    AppEnv() : ownTmp(std::make_unique<QTemporaryDir>()), tmp(*ownTmp) { begin(); }
    // In a folder the test keeps, e.g. across two program runs.
    explicit AppEnv(QTemporaryDir &dir) : tmp(dir) { begin(); }
    virtual ~AppEnv() {
        app.reset();
        guard.reset();
        answers.reset();
    }
    AppEnv(const AppEnv &) = delete;
    AppEnv &operator=(const AppEnv &) = delete;

    // (Re)starts the program in the same folders.
    void start() {
        app = std::make_unique<TTavolinApp>();
        win()->show();
    }

    bool ready() { return tmp.isValid() && QTest::qWaitForWindowActive(win()); }
    TtvMainForm *win() const { return app->mainForm(); }
    TOptionClass &opt() const { return app->options(); }
    QString path(const QString &name) const { return tmp.filePath(name); }
    QAction *action(const char *name) const {
        return win()->findChild<QAction *>(QString::fromLatin1(name));
    }

    // Boxes and dialogs answered so far (file dialogs carry no text).
    QStringList boxTexts() const {
        QStringList l;
        for (const ModalAnswerer::Seen &s : answers->seen())
            if (!s.text.isEmpty() && s.text != QString::fromUtf8(kVerschluesselnFrage)) l << s.text;
        return l;
    }
    bool noStrayBoxes() const {
        if (!guard->unexpected.isEmpty()) qWarning() << "unanswered windows:" << guard->unexpected;
        return guard->unexpected.isEmpty() && answers->pending() == 0;
    }

    bool newCalendar(const QString &file) {
        answers->answerFile(file);
        answers->answerBox(QMessageBox::No); // not encrypted
        action("acliNewDB")->trigger();
        return answers->waitDone() && opt().isDBOpen();
    }
    bool openCalendar(const QString &file) {
        answers->answerFile(file);
        action("acliOpenDB")->trigger();
        return answers->waitDone() && opt().isDBOpen();
    }
    void closeCalendar() { action("acliCloseDB")->trigger(); }

    // A calendar made by the program, filled with rows while it was closed, then opened.
    bool calendarWith(const QString &file, const QStringList &inserts) {
        if (!newCalendar(file)) return false;
        closeCalendar();
        if (!inserts.isEmpty() && !sqlExec(file, inserts)) return false;
        return openCalendar(file);
    }

    // Selects a day; the calendar reports only real changes, so step aside first if needed.
    void selectDay(const QDate &d) {
        if (win()->dtval->KalDatum() == d) win()->dtval->setKalDatum(d.addDays(1));
        win()->dtval->setKalDatum(d);
    }

private:
    void begin() {
        UseTestFolders(tmp);
        answers = std::make_unique<ModalAnswerer>();
        guard = std::make_unique<ModalGuard>(*answers);
        start();
    }
};
