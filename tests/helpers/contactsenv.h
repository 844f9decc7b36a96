/*
 * Test environment for the contacts dialog: a program run whose calendar file "k.db" is made
 * through the main window's "Neu" action and then filled by direct SQL. Env reaches the dialog's
 * controls by object name, clicks them the way a user does, and reads back both the widgets and
 * the stored KONTAKTE rows. Answers for the file dialog and the encryption question must be queued
 * before the action that opens them. The guard's unexpected list and the answerer's queue tell
 * afterwards whether any window came that the test did not plan for.
 */
#pragma once
// The contacts tests' program run with a calendar made by the program.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "dlgcontacts.h"
#include "kaldatmod.h"
#include "appenv.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tvmain.h"
#include "xmlpropstorage.h"

#include "modalguard.h"
#include "sqldirect.h"

#include "testfolders.h"

// Builds one INSERT for KONTAKTE with the category always 1; the index goes in as a bare number.
inline QString kontakt(qint64 index, const QString &name, const QString &vorname, const QString &tel) {
    // The copy taken by value is what gets its quotes doubled, so the caller's string stays as it
    // was; for example O'Neill becomes 'O''Neill'.
    const auto lit = [](QString s) {
        return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    };
    // The three texts go through one multi-argument arg, so a "%1"-like sequence inside a name is
    // not substituted a second time.
    return QStringLiteral("INSERT INTO KONTAKTE (KONINDEX,KNAME,KVORN,KKATEG,KTEL) "
                          "VALUES(%1,%2,%3,1,%4);")
        .arg(index)
        .arg(lit(name), lit(vorname), lit(tel));
}

// The dialog's status line for file, position, total count and index.
inline QString status(const QString &file, int pos, int count, qint64 index) {
    return QStringLiteral("Kontakte: %1, %2 von %3 Einträgen, Index: %4.")
        .arg(file)
        .arg(pos)
        .arg(count)
        .arg(index);
}

// Object names of the dialog's input controls, for loops over every field.
inline const char *const kFields[] = {"ediName", "ediVornam",  "chbFrau", "chbPrivat", "cobKategorie",
                               "dtpBorn", "ediTelefon", "ediFunk", "ediStreet", "ediPLZ",
                               "ediOrt",  "ediMail",    "ediWeb",  "memNote"};

inline const QString kEmptyDate = QStringLiteral("  .  .    ");

// One program run in its own folder, with a calendar "k.db" made by the program.
struct Env : AppEnv {
    TdlgKontakte *dlg() const { return app->dlgKontakte(); }
    QString file() const { return tmp.filePath(QStringLiteral("k.db")); }
    // Finds a dialog child by object name; the result is null if no child of that type has the
    // name.
    template <typename T> T *w(const char *name) const {
        return dlg()->findChild<T *>(QString::fromLatin1(name));
    }
    QLineEdit *edit(const char *name) const { return w<QLineEdit>(name); }
    QComboBox *combo() const { return w<QComboBox>("cobKategorie"); }
    QListWidget *list() const { return w<QListWidget>("libNamen"); }
    QPlainTextEdit *note() const { return w<QPlainTextEdit>("memNote"); }
    QString statusLine() const { return w<QLabel>("lab_KontName")->text(); }
    void click(const char *name) { QTest::mouseClick(w<QToolButton>(name), Qt::LeftButton); }

    // A new calendar holding the given contacts; the main window has let go of it again,
    // as it does while the dialog is shown.
    bool calendarWith(const QStringList &inserts) {
        // Both answers are queued before the trigger: the file name first, then "No" to the
        // encryption box that follows it.
        answers->answerFile(file());
        answers->answerBox(QMessageBox::No); // not encrypted
        app->mainForm()->findChild<QAction *>(QStringLiteral("acliNewDB"))->trigger();
        // Gives up if the queued answers were not used up within the timeout or no calendar was
        // opened.
        if (!answers->waitDone() || !opt().isDBOpen()) return false;
        app->mainForm()->findChild<QAction *>(QStringLiteral("acliCloseDB"))->trigger();
        // With no inserts the freshly made calendar counts as success without touching the file.
        return inserts.isEmpty() || sqlExec(file(), inserts);
    }
    bool showDialog() {
        dlg()->show();
        return QTest::qWaitForWindowExposed(dlg());
    }
    void closeDialog() { dlg()->close(); }

    // Clicks the list entry in this row the way a user does.
    void clickEntry(int row) {
        QListWidgetItem *item = list()->item(row);
        // Scrolling first keeps the item's visual rectangle inside the viewport, so the click
        // lands on it.
        list()->scrollToItem(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list()->visualItemRect(item).center());
    }
    // The list's texts in row order.
    QStringList entries() const {
        QStringList l;
        for (int i = 0; i < list()->count(); ++i)
            l << list()->item(i)->text();
        return l;
    }
    QList<QVariantMap> rows() const {
        return sqlRecords(file(), QStringLiteral("SELECT * FROM KONTAKTE ORDER BY KONINDEX"));
    }
    QStringList boxTexts() const {
        QStringList l;
        // Drops boxes without text and the encryption question every "Neu" asks.
        for (const ModalAnswerer::Seen &s : answers->seen())
            if (!s.text.isEmpty() && s.text != QString::fromUtf8(kVerschluesselnFrage)) l << s.text;
        return l;
    }
    bool noStrayBoxes() const {
        if (!guard->unexpected.isEmpty()) qWarning() << "unanswered windows:" << guard->unexpected;
        // True only if no window went unanswered and every queued answer was used.
        return guard->unexpected.isEmpty() && answers->pending() == 0;
    }
};
