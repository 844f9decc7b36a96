#pragma once
// The search tests' program run: a small diary with one calendar file and the dialog at hand.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "dlgsearchdb.h"
#include "dtavolin.h"
#include "kaldatmod.h"
#include "appenv.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "suchabfrage.h"
#include "suchliste.h"
#include "tavolinapp.h"
#include "tvmain.h"

#include "modalguard.h"
#include "sicherung.h"
#include "printanswer.h"
#include "sqldirect.h"
#include "testfolders.h"

inline QString row(qint64 index, const QString &date, int category, const QString &storedText) {
    QString text = storedText;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("INSERT INTO TAGEBUCH VALUES(%1,'%2',%3,'%4');")
        .arg(index)
        .arg(date)
        .arg(category)
        .arg(text);
}

// The fixture diary: rows in table order, not in date order.
inline QStringList fixtureRows() {
    return {
        row(1, QStringLiteral("2022-01-01"), 1, QStringLiteral("Neujahr mit Peter's Familie")),
        row(2, QStringLiteral("2022-03-15"), 3, QStringLiteral("Ärger mit dem Auto")),
        row(3, QStringLiteral("2022-03-15"), 2, QStringLiteral("Arzttermin: 100% erledigt")),
        row(4, QStringLiteral("2022-06-30"), 3, QStringLiteral("auto_waschen, ärgerlich")),
        row(5, QStringLiteral("2022-12-31"), 5, QStringLiteral("Silvester\\nFeuerwerk")),
        row(6, QStringLiteral("2023-01-01"), 3, QStringLiteral("Neues Jahr, 100 Prozent")),
        row(7, QStringLiteral("2021-12-31"), 1, QStringLiteral("autoXwaschen")),
        row(8, QStringLiteral("2022-03-15"), 1, QStringLiteral("ÄRGER im Büro")),
    };
}

// One program run in its own folder with one calendar file.
struct Env : AppEnv {
    QString file;

    Env() {
        // the search dialog itself is modal while a test drives it
        guard->skip = [](QWidget *w) { return qobject_cast<TDlgSuchen *>(w) != nullptr; };
        file = tmp.filePath(QStringLiteral("suche.db"));
    }
    ~Env() override {
        if (dlg()->isVisible()) dlg()->close();
    }

    TDlgSuchen *dlg() const { return app->dlgSuchen(); }

    // A calendar as the program makes it, with these rows, opened in the main window.
    bool openCalendar(const QStringList &rows) {
        TOptionClass &o = opt();
        if (!makeCalendarFile(o, file, rows)) return false;
        o.setDatenbankVerz(tmp.path() + QLatin1Char('/'));
        o.setDatenbankName(QStringLiteral("suche.db"));
        o.setisDBOpen(win()->OpenCalendar());
        win()->OpenSequence(0, true);
        win()->ShowStatus(o.isDBOpen());
        return o.isDBOpen();
    }

    // The dialog shown the way the search command shows it, with the calendar closed.
    bool showDialog(const QStringList &rows) {
        if (!openCalendar(rows)) return false;
        win()->CloseCalendar();
        // shown by the test, so it takes no queued answer
        answers->skip = guard->skip;
        dlg()->show();
        return QTest::qWaitForWindowExposed(dlg()) && dlg()->Connected();
    }

    template <typename T> T *w(const char *name) const {
        return dlg()->findChild<T *>(QString::fromLatin1(name));
    }
    QTableView *grid() const { return w<QTableView>("dbgSuchen"); }
    QString status() const { return w<QLabel>("lbSatzAnzahl")->text(); }
    void click(const char *name) { QTest::mouseClick(w<QPushButton>(name), Qt::LeftButton); }

    void search(const QString &text) {
        w<QCheckBox>("chbSuEreignis")->setChecked(true);
        w<QLineEdit>("tfEreignis")->setText(text);
        click("btnSuchen");
    }

    // TAGINDEX of every hit, reading the grid to its end.
    QList<qint64> hits() const {
        QAbstractItemModel *m = grid()->model();
        while (m->canFetchMore(QModelIndex()))
            m->fetchMore(QModelIndex());
        QList<qint64> l;
        for (int r = 0; r < m->rowCount(); ++r)
            l << m->index(r, 0).data().toLongLong();
        return l;
    }
    QString cell(int r, int c, int role = Qt::DisplayRole) const {
        return grid()->model()->index(r, c).data(role).toString();
    }

};

// The text of a PDF file as poppler reads it in its layout, blanks and line ends folded to
// single blanks.
inline QString pdfText(const QString &file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<pdftotext failed>");
    // the PDF may set "ff" as one ligature glyph
    return QString::fromUtf8(p.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .simplified();
}

inline QString statusLine(qint64 no, qint64 count, qint64 index) {
    return QStringLiteral("Eintrag %1 von %2, Index: %3").arg(no).arg(count).arg(index);
}

using IndexList = QList<qint64>;
