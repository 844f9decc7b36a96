#pragma once
// A program run for window tests: its own folders, the real application object, boxes
// answered as a user would; plus direct access to calendar files beside the program.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <unistd.h>

#include "appenv.h"
#include "dtavolin.h"
#include "modalanswerer.h"
#include "modalguard.h"
#include "optionclass.h"
#include "sqldirect.h"
#include "tavolinapp.h"
#include "testfolders.h"
#include "tvmain.h"

inline const QColor kCream(255, 251, 240);
inline const QColor kModified(248, 253, 185);

inline const QStringList kCategories = {
    QStringLiteral("Arbeit"),         QStringLiteral("Arzt"),
    QStringLiteral("Auto"),           QStringLiteral("Ämter"),
    QStringLiteral("Bank"),           QStringLiteral("Bekannte/Verwandte"),
    QStringLiteral("Dienstleistung"), QStringLiteral("Eigenheim"),
    QStringLiteral("Handel"),         QStringLiteral("Hardware"),
    QStringLiteral("Software"),       QStringLiteral("Krankheit"),
    QStringLiteral("Leben"),          QStringLiteral("Liebe"),
    QStringLiteral("Scheidung"),      QStringLiteral("Garten/Wetter"),
    QStringLiteral("Urlaub"),         QStringLiteral("Versicherung/Krankenkasse"),
    QStringLiteral("Wohnung"),        QStringLiteral("Zeitungen/RF/Tel."),
    QStringLiteral("Freunde"),        QStringLiteral("Besondere Tage"),
};

// Controls that only work with an open calendar.
inline const char *const kEntryWidgets[] = {"chb_Kategorie", "mem_Tageseintrag", "bbt_AddEntry",
                                            "bbt_NextEntry", "bbt_PrevEntry",    "bbt_SaveEntry",
                                            "bbt_DelEntry"};
inline const char *const kCalendarActions[] = {
    "acliCloseDB",   "acliExportDB", "acliImportDB",      "acliSicherungen",
    "acliFindDB",    "acliFeiertage", "acliKontakte",     "mms_ExportKontakte"};
inline const char *const kAlwaysActions[] = {"acliOpenDB", "acliNewDB", "acliExit", "acliHilfe",
                                             "acliInfo"};

// The program run of the main-window tests, with the window's controls at hand.
struct Env : AppEnv {
    using AppEnv::AppEnv; // also in a folder the test keeps across two runs
    template <typename T> T *w(const char *name) const {
        return win()->findChild<T *>(QString::fromLatin1(name));
    }
    QToolButton *button(const char *name) const { return w<QToolButton>(name); }
    QPlainTextEdit *memo() const { return w<QPlainTextEdit>("mem_Tageseintrag"); }
    QComboBox *combo() const { return w<QComboBox>("chb_Kategorie"); }
    QString calName() const { return w<QLabel>("lab_CalName")->text(); }
    QString entryLine() const { return w<QLabel>("lab_AktKalEintrag")->text(); }
    QString note() const { return w<QLabel>("lab_Feiertag")->text(); }
    TDTavolin *cal() const { return win()->dtval; }

    // The offscreen platform hands the activation back to no one after a modal window
    // closes; a window manager would give it back to the main window.
    bool activate() {
        if (QApplication::activeWindow() != win()) win()->activateWindow();
        return QTest::qWaitForWindowActive(win());
    }
    bool focusMemo() {
        if (!activate()) return false;
        memo()->setFocus(Qt::MouseFocusReason);
        return QTest::qWaitFor([this] { return memo()->hasFocus(); }, 2000);
    }
    void click(const char *buttonName) { QTest::mouseClick(button(buttonName), Qt::LeftButton); }
    QColor memoColour() const { return memo()->palette().color(QPalette::Base); }
};

// Types like a keyboard; QTest::keyClicks only knows ASCII.
inline void typeText(QWidget *w, const QString &text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(w, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(ch.toUpper().unicode()), QString(ch),
                                Qt::NoModifier);
    }
}

inline QString statusLine(const QString &name, int count) {
    return QStringLiteral("Kalender: %1, %2 Einträge.").arg(name).arg(count);
}

inline QString entryLine(int no, int count, qint64 index) {
    return QStringLiteral("Eintrag %1 von %2, Index: %3").arg(no).arg(count).arg(index);
}
