// Backup copies: made on closing a changed calendar and before an import or a bulk delete,
// checked, named by calendar and time, the newest ten kept; a failure never blocks a close.

#include "mainenv.h"
#include "dlgcontacts.h"
#include "dlgsearchdb.h"
#include "dlgsicherungen.h"
#include "dumpfile.h"
#include "sicherung.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QRegularExpression>
#include <algorithm>
#include <sys/file.h>
#include "backupenv.h"

class TestBackupWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void backupOnClose_data();
    void backupOnClose();
    void dialogChangesCount_data();
    void dialogChangesCount();
    void failedBackupStillCloses_data();
    void failedBackupStillCloses();
    void beforeImport_data();
    void beforeImport();
    void beforeBulkDelete_data();
    void beforeBulkDelete();
    void restoreDialog_data();
    void restoreDialog();
    void restoreDialogWithoutCopies();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->filePath(QStringLiteral("sicherungen")); }
    QString makeCalendar(const QString &name, const QStringList &rows);
};

void TestBackupWindow::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
}

// A calendar file as the program makes it, written directly.
QString TestBackupWindow::makeCalendar(const QString &name, const QStringList &rows) {
    TOptionClass o;
    const QString file = m_dir->filePath(name);
    return makeCalendarFile(o, file, rows, false) ? file : QString();
}

// --- on closing ---

void TestBackupWindow::backupOnClose_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("change");
    for (const char *how : {"Schließen", "Öffnen", "Neu", "Beenden"}) {
        QTest::addRow("%s, geändert", how) << QString::fromUtf8(how) << true;
        QTest::addRow("%s, unverändert", how) << QString::fromUtf8(how) << false;
    }
}

void TestBackupWindow::backupOnClose() {
    QFETCH(QString, how);
    QFETCH(bool, change);
    Env env;
    QVERIFY(env.ready());
    const QString other = env.path(QStringLiteral("anderer.db"));
    QVERIFY(env.newCalendar(other));
    const QString file = env.path(QStringLiteral("Tagebuch.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    env.selectDay(kDay);
    if (change) {
        // typed text saved with the button: a write of the day-entry store
        QVERIFY(env.focusMemo());
        QTest::keyClick(env.memo(), Qt::Key_End, Qt::ControlModifier);
        typeText(env.memo(), QStringLiteral(" ergänzt"));
        env.click("bbt_SaveEntry");
    }
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    QCOMPARE(copiesIn(sicherungen, file).size(), 0);

    if (how == QStringLiteral("Schließen")) {
        env.closeCalendar();
    } else if (how == QStringLiteral("Öffnen")) {
        QVERIFY(env.openCalendar(other));
    } else if (how == QLatin1String("Neu")) {
        QVERIFY(env.newCalendar(env.path(QStringLiteral("neu.db"))));
    } else {
        env.win()->close();
    }
    if (how == QStringLiteral("Schließen"))
        QVERIFY(!env.opt().isDBOpen());
    else if (how == QLatin1String("Beenden"))
        QVERIFY(!env.win()->isVisible());
    else
        QVERIFY(env.opt().DatenbankName() != QLatin1String("Tagebuch.db"));

    const QStringList copies = copiesIn(sicherungen, file);
    QCOMPARE(copies.size(), change ? 1 : 0);
    // the calendar that was opened on is never copied for that
    QCOMPARE(copiesIn(sicherungen, other).size(), 0);
    if (change) {
        const QString copy = copies.first();
        QCOMPARE(sqlValue(copy, QStringLiteral("PRAGMA quick_check")).toString(),
                 QStringLiteral("ok"));
        QCOMPARE(sqlValue(copy, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 1"))
                     .toString(),
                 QStringLiteral("erster Eintrag ergänzt"));
        QCOMPARE(entryCount(copy), 3);
        // and the program opens it like any calendar
        if (how != QLatin1String("Beenden")) {
            QVERIFY(env.openCalendar(copy));
            env.selectDay(kDay);
            QCOMPARE(env.win()->DayEntryCount(), 2);
            QCOMPARE(env.memo()->toPlainText(), QStringLiteral("erster Eintrag ergänzt"));
        }
    }
    QVERIFY(env.boxTexts().isEmpty());
    QVERIFY(env.noStrayBoxes());
}

// Writes made in the search and contacts dialogs count; their short close does not.
void TestBackupWindow::dialogChangesCount_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("copies");
    QTest::newRow("Suchen ohne Änderung") << QStringLiteral("Suchen") << false << 0;
    // one copy before the delete, one on closing
    QTest::newRow("Suchen mit Löschen") << QStringLiteral("Suchen") << true << 2;
    QTest::newRow("Kontakte ohne Änderung") << QStringLiteral("Kontakte") << false << 0;
    QTest::newRow("Kontakte mit neuem Kontakt") << QStringLiteral("Kontakte") << true << 1;
}

void TestBackupWindow::dialogChangesCount() {
    QFETCH(QString, dialog);
    QFETCH(bool, write);
    QFETCH(int, copies);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("d.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));

    bool inside = false;
    if (dialog == QLatin1String("Suchen")) {
        env.answers->answerWith([&](QWidget *w) {
            inside = w == env.app->dlgSuchen();
            w->findChild<QCheckBox *>(QStringLiteral("chbSuEreignis"))->setChecked(true);
            w->findChild<QLineEdit *>(QStringLiteral("tfEreignis"))
                ->setText(QStringLiteral("Bank"));
            button(w, "btnSuchen")->click();
            if (write) button(w, "btnDelete")->click();
            button(w, "btnBack")->click();
        });
        if (write) env.answers->answerBox(QMessageBox::Yes);
        env.action("acliFindDB")->trigger();
    } else {
        env.answers->answerWith([&](QWidget *w) {
            inside = w == env.app->dlgKontakte();
            if (write) button(w, "btnHinzuf")->click();
            button(w, "btnBack")->click();
        });
        env.action("acliKontakte")->trigger();
    }
    QVERIFY(env.answers->waitDone());
    QVERIFY(inside);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(env.opt().isDBOpen());
    const bool deleted = write && dialog == QLatin1String("Suchen");
    // the short close around the dialog makes no copy; only the delete does
    QCOMPARE(copiesIn(sicherungen, file).size(), deleted ? 1 : 0);

    env.closeCalendar();
    const QStringList made = copiesIn(sicherungen, file);
    QCOMPARE(made.size(), copies);
    if (deleted) {
        // the copy before the delete holds the hit, the one on closing does not
        const QStringList newest = TSicherung(sicherungen).Kopien(file);
        QCOMPARE(entryCount(newest.at(1)), 3);
        QCOMPARE(entryCount(newest.at(0)), 2);
    } else if (write) {
        QCOMPARE(sqlValue(made.first(), QStringLiteral("SELECT COUNT(*) FROM KONTAKTE")).toInt(),
                 1);
    }
    QVERIFY(env.noStrayBoxes());
}

void TestBackupWindow::failedBackupStillCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Schließen") << QStringLiteral("Schließen");
    QTest::newRow("Öffnen") << QStringLiteral("Öffnen");
    QTest::newRow("Beenden") << QStringLiteral("Beenden");
}

void TestBackupWindow::failedBackupStillCloses() {
    QFETCH(QString, how);
    Env env;
    QVERIFY(env.ready());
    const QString other = env.path(QStringLiteral("anderer.db"));
    QVERIFY(env.newCalendar(other));
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    env.selectDay(kDay);
    env.click("bbt_AddEntry");
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    QVERIFY(blockFolder(sicherungen));

    if (how == QStringLiteral("Öffnen")) env.answers->answerFile(other);
    env.answers->answerBox(QMessageBox::Ok);
    if (how == QStringLiteral("Schließen"))
        env.closeCalendar();
    else if (how == QStringLiteral("Öffnen"))
        env.action("acliOpenDB")->trigger();
    else
        env.win()->close();
    QVERIFY(env.answers->waitDone());

    const QStringList boxes = env.boxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(
                 QStringLiteral("Die Sicherungskopie des Kalenders konnte nicht angelegt werden:")),
             qPrintable(boxes.first()));
    QVERIFY(boxes.first().endsWith(QStringLiteral("Der Kalender selbst ist unverändert.")));
    // the close went on
    if (how == QStringLiteral("Schließen")) {
        QVERIFY(!env.opt().isDBOpen());
    } else if (how == QStringLiteral("Öffnen")) {
        QVERIFY(env.opt().isDBOpen());
        QCOMPARE(env.opt().DatenbankName(), QStringLiteral("anderer.db"));
    } else {
        QVERIFY(!env.win()->isVisible());
    }
    QCOMPARE(entryCount(file), 4);
    QCOMPARE(fileBytes(sicherungen), QByteArray("kein Ordner"));
    QVERIFY(env.noStrayBoxes());
}

// --- before a change that replaces or removes entries ---

void TestBackupWindow::beforeImport_data() {
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<qint64>("after");
    QTest::newRow("Sicherung gemacht") << false << 0 << qint64(1);
    QTest::newRow("Sicherung gescheitert, Nein") << true << int(QMessageBox::No) << qint64(3);
    QTest::newRow("Sicherung gescheitert, Ja") << true << int(QMessageBox::Yes) << qint64(1);
}

void TestBackupWindow::beforeImport() {
    QFETCH(bool, blocked);
    QFETCH(int, answer);
    QFETCH(qint64, after);
    Env env;
    QVERIFY(env.ready());
    const QString dump = env.path(QStringLiteral("eins.sql"));
    {
        // a dump of one entry, as the program writes it
        TOptionClass o;
        QStringList lines = {o.SQLTagDrop(),   o.SQLKatDrop(),   o.SQLKonDrop(),
                             o.SQLTagCreate(), o.SQLKatCreate(), o.SQLKonCreate(),
                             o.SQLTagIndex(),  o.SQLKatIndex(),  o.SQLKonIndex()};
        lines += o.SQLKatInsert();
        lines << QStringLiteral("INSERT INTO \"TAGEBUCH\" VALUES(1,'%1',3,'importiert');")
                     .arg(kDay.toString(Qt::ISODate));
        lines.prepend(QString::fromUtf8(TDumpFile::HeaderLine()));
        lines << QString::fromUtf8(TDumpFile::EndLine(22, 0, 1, 0));
        QFile f(dump);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    if (blocked) QVERIFY(blockFolder(sicherungen));

    env.answers->answerFile(dump);
    if (blocked) env.answers->answerBox(answer);
    const bool imports = !blocked || answer == QMessageBox::Yes;
    if (imports) env.answers->answerBox(QMessageBox::Ok);
    env.action("acliImportDB")->trigger();
    QVERIFY(env.answers->waitDone());

    QCOMPARE(entryCount(file), after);
    const QStringList boxes = env.boxTexts();
    if (blocked) {
        QVERIFY2(boxes.first().startsWith(QStringLiteral(
                     "Die Sicherungskopie des Kalenders konnte nicht angelegt werden:")),
                 qPrintable(boxes.first()));
        QVERIFY(boxes.first().endsWith(QStringLiteral("\n\nTrotzdem importieren?")));
    } else {
        // the copy holds the calendar as it was before the import
        const QStringList copies = copiesIn(sicherungen, file);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(entryCount(copies.first()), 3);
    }
    QCOMPARE(boxes.size(), (blocked ? 1 : 0) + (imports ? 1 : 0));
    if (imports)
        QCOMPARE(boxes.last(), QStringLiteral("Der Kalender wurde erfolgreich importiert."));
    QVERIFY(env.opt().isDBOpen());
    QVERIFY(env.noStrayBoxes());
}

void TestBackupWindow::beforeBulkDelete_data() {
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<qint64>("after");
    QTest::newRow("Sicherung gemacht") << false << 0 << qint64(2);
    QTest::newRow("Sicherung gescheitert, Nein") << true << int(QMessageBox::No) << qint64(3);
    QTest::newRow("Sicherung gescheitert, Ja") << true << int(QMessageBox::Yes) << qint64(2);
}

void TestBackupWindow::beforeBulkDelete() {
    QFETCH(bool, blocked);
    QFETCH(int, answer);
    QFETCH(qint64, after);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    if (blocked) QVERIFY(blockFolder(sicherungen));

    qint64 inCopy = -1;
    env.answers->answerWith([&](QWidget *w) {
        w->findChild<QCheckBox *>(QStringLiteral("chbSuEreignis"))->setChecked(true);
        w->findChild<QLineEdit *>(QStringLiteral("tfEreignis"))->setText(QStringLiteral("Bank"));
        button(w, "btnSuchen")->click();
        button(w, "btnDelete")->click();
        const QStringList copies = copiesIn(sicherungen, file);
        if (copies.size() == 1) inCopy = entryCount(copies.first());
        button(w, "btnBack")->click();
    });
    env.answers->answerBox(QMessageBox::Yes); // "Alle diese Einträge wirklich löschen?"
    if (blocked) env.answers->answerBox(answer);
    env.action("acliFindDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QCOMPARE(entryCount(file), after);
    const QStringList boxes = env.boxTexts();
    QCOMPARE(boxes.size(), blocked ? 2 : 1);
    if (blocked) {
        QVERIFY2(boxes.at(1).startsWith(QStringLiteral(
                     "Die Sicherungskopie des Kalenders konnte nicht angelegt werden:")),
                 qPrintable(boxes.at(1)));
        QVERIFY(boxes.at(1).endsWith(QStringLiteral("\n\nTrotzdem löschen?")));
    } else {
        // made before the delete: the hit is still in it
        QCOMPARE(inCopy, 3);
    }
    QVERIFY(env.noStrayBoxes());
}

// --- the list of copies and restoring one ---

// The dialog as the user meets it: what each row shows, then one button pressed on one row.
struct SicherungenAnswer {
    QStringList rows;     // "time|size|entries|state" per row
    bool openEnabled = false;
    bool restoreEnabled = false;
    QString header;
    int pick = -1;               // row to choose, -1: close the dialog
    const char *press = nullptr; // button to press on it

    std::function<void(QWidget *)> handler() {
        return [this](QWidget *w) {
            auto *dlg = qobject_cast<TDlgSicherungen *>(w);
            if (!dlg) return;
            auto *list = dlg->findChild<QTreeWidget *>(QStringLiteral("tw_Sicherungen"));
            header = dlg->findChild<QLabel *>(QStringLiteral("lab_SicherungenKopf"))->text();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QStringList cols;
                for (int c = 0; c < 4; ++c)
                    cols << list->topLevelItem(i)->text(c);
                rows << cols.join(QLatin1Char('|'));
            }
            if (pick >= 0) list->setCurrentItem(list->topLevelItem(pick));
            openEnabled = button(dlg, "btn_SicherungOeffnen")->isEnabled();
            restoreEnabled = button(dlg, "btn_SicherungWiederherstellen")->isEnabled();
            if (pick >= 0 && press)
                button(dlg, press)->click();
            if (dlg->isVisible()) dlg->reject();
        };
    }
};

void TestBackupWindow::restoreDialog_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("Wiederherstellen") << QStringLiteral("restore");
    QTest::newRow("Wiederherstellen, Nein") << QStringLiteral("restore no");
    QTest::newRow("Wiederherstellen der ältesten von zehn") << QStringLiteral("restore oldest");
    QTest::newRow("Öffnen") << QStringLiteral("open");
    QTest::newRow("beschädigte Sicherung") << QStringLiteral("damaged");
    QTest::newRow("Schließen") << QStringLiteral("close");
    QTest::newRow("fremde Datei unter dem Namen einer Sicherung") << QStringLiteral("foreign");
}

void TestBackupWindow::restoreDialog() {
    QFETCH(QString, what);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("Tagebuch.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    TSicherung sicherung(sicherungen);
    // copies of 3, then (when asked for) more of 4 entries, newest first in the list
    const int older = what == QLatin1String("restore oldest") ? TSicherung::Behalten - 1 : 1;
    QString chosen;
    for (int i = 0; i < older; ++i)
        chosen = sicherung.Sichern(env.app->dataModule()->kalConn(), file);
    if (what == QLatin1String("restore oldest")) chosen = sicherung.Kopien(file).last();
    env.selectDay(kDay);
    env.click("bbt_AddEntry");
    QCOMPARE(entryCount(file), 4);
    const QString newer = sicherung.Sichern(env.app->dataModule()->kalConn(), file);
    if (what == QLatin1String("damaged")) {
        // enough pages to overwrite one in the middle
        QStringList rows;
        for (int i = 10; i < 300; ++i)
            rows << insertRow(i, kDay.addDays(i), 1, QString(400, QLatin1Char(static_cast<char>('a' + i % 26))));
        QVERIFY(sqlExec(chosen, rows));
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(10 * 4096));
        f.write(QByteArray(4096, '\x5a'));
    }
    if (what == QLatin1String("foreign"))
        QVERIFY(sqlExec(chosen, {QStringLiteral("PRAGMA application_id = 1;")}));
    const QStringList before = sicherung.Kopien(file);
    const int row = int(before.indexOf(chosen));
    QVERIFY(row > 0);

    SicherungenAnswer dlg;
    dlg.pick = what == QLatin1String("close") ? -1 : row;
    dlg.press = what == QLatin1String("open") ? "btn_SicherungOeffnen"
                                              : "btn_SicherungWiederherstellen";
    env.answers->answerWith(dlg.handler());
    if (what == QLatin1String("foreign")) {
        env.answers->answerBox(QMessageBox::Yes);
        env.answers->answerBox(QMessageBox::Ok);
    }
    if (what.startsWith(QLatin1String("restore"))) {
        env.answers->answerBox(what == QLatin1String("restore no") ? QMessageBox::No
                                                                   : QMessageBox::Yes);
        if (what != QLatin1String("restore no")) env.answers->answerBox(QMessageBox::Ok);
    }
    env.action("acliSicherungen")->trigger();
    QVERIFY(env.answers->waitDone());

    // newest first, each with its time, size, entries and state
    QCOMPARE(dlg.rows.size(), before.size());
    QVERIFY2(dlg.header.contains(QStringLiteral("„Tagebuch.db“")), qPrintable(dlg.header));
    QVERIFY(dlg.header.contains(sicherung.KalenderOrdner(file)));
    const QRegularExpression shape(QStringLiteral(
        "^\\d{2}\\.\\d{2}\\.\\d{4}  \\d{2}:\\d{2}:\\d{2}\\|[\\d,]+ (Byte|Bytes|bytes|kB|MB|GB)\\|\\d*\\|.+$"));
    for (const QString &r : dlg.rows)
        QVERIFY2(shape.match(r).hasMatch(), qPrintable(r));
    QVERIFY(dlg.rows.first().endsWith(QStringLiteral("|4|in Ordnung")));
    if (what == QLatin1String("damaged")) {
        QVERIFY2(dlg.rows.at(row).endsWith(QStringLiteral("||beschädigt")),
                 qPrintable(dlg.rows.at(row)));
        QVERIFY(!dlg.openEnabled);
        QVERIFY(!dlg.restoreEnabled);
    } else {
        QVERIFY2(dlg.rows.at(row).endsWith(QStringLiteral("|3|in Ordnung")),
                 qPrintable(dlg.rows.at(row)));
        if (dlg.pick >= 0) {
            QVERIFY(dlg.openEnabled);
            QVERIFY(dlg.restoreEnabled);
        }
    }

    const QStringList boxes = env.boxTexts();
    if (what == QLatin1String("restore") || what == QLatin1String("restore oldest")) {
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes.first().startsWith(QStringLiteral(
                     "Den Inhalt von „Tagebuch.db“ durch die Sicherung vom ")),
                 qPrintable(boxes.first()));
        QVERIFY(boxes.last().startsWith(
            QStringLiteral("Der Kalender wurde aus der Sicherung vom ")));
        // the content is the copy's, the window shows it, and the state before is a copy
        QCOMPARE(entryCount(file), 3);
        QVERIFY(env.opt().isDBOpen());
        QCOMPARE(env.opt().DatenbankName(), QStringLiteral("Tagebuch.db"));
        QCOMPARE(env.calName(), QStringLiteral("Kalender: Tagebuch.db, 3 Einträge."));
        const QStringList after = sicherung.Kopien(file);
        QCOMPARE(entryCount(after.first()), 4);
        QVERIFY(!before.contains(after.first()));
        QVERIFY(QFileInfo::exists(chosen));
        QCOMPARE(sqlValue(file, QStringLiteral("PRAGMA quick_check")).toString(),
                 QStringLiteral("ok"));
    } else if (what == QLatin1String("open")) {
        QVERIFY(boxes.isEmpty());
        QVERIFY(env.opt().isDBOpen());
        QCOMPARE(env.opt().DatenbankVerz() + env.opt().DatenbankName(), chosen);
        QCOMPARE(env.calName(),
                 QStringLiteral("Kalender: %1, 3 Einträge.").arg(QFileInfo(chosen).fileName()));
        QCOMPARE(entryCount(file), 4);
    } else {
        // Nein, a damaged copy, a foreign file, or closed: nothing changed
        if (what == QLatin1String("foreign"))
            QCOMPARE(boxes.value(1), QStringLiteral("Die Sicherung kann nicht wiederhergestellt "
                                                    "werden:\nDie Datei ist kein Kalender von "
                                                    "Tavolin."));
        else
            QCOMPARE(boxes.size(), what == QLatin1String("restore no") ? 1 : 0);
        QCOMPARE(entryCount(file), 4);
        QCOMPARE(sicherung.Kopien(file), before);
        QCOMPARE(env.opt().DatenbankName(), QStringLiteral("Tagebuch.db"));
        QCOMPARE(env.calName(), QStringLiteral("Kalender: Tagebuch.db, 4 Einträge."));
    }
    Q_UNUSED(newer);
    QVERIFY(env.noStrayBoxes());
}

// A calendar without any copy: the dialog says so and offers nothing to choose.
void TestBackupWindow::restoreDialogWithoutCopies() {
    Env env;
    QVERIFY(env.ready());
    QVERIFY(env.calendarWith(env.path(QStringLiteral("neu.db")), {}));
    SicherungenAnswer dlg;
    env.answers->answerWith(dlg.handler());
    env.action("acliSicherungen")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(dlg.rows.isEmpty());
    QVERIFY2(dlg.header.startsWith(QStringLiteral("Von „neu.db“ gibt es noch keine Sicherung.")),
             qPrintable(dlg.header));
    QVERIFY(!dlg.openEnabled && !dlg.restoreEnabled);
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestBackupWindow)
#include "tst_backup_window.moc"
