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

namespace {

// Two of the fixture rows fall on this day and the third on the next day, so a day view of kDay
// shows two entries.
const QDate kDay(2023, 4, 12);

QStringList dayRows() {
    // Three entries with categories 1, 5 and 22. Only the second one contains Bank, the word the
    // search-driven tests look for, so such a search finds exactly one hit.
    return {insertRow(1, kDay, 1, QStringLiteral("erster Eintrag")),
            insertRow(2, kDay, 5, QStringLiteral("Ärger mit der Bank")),
            insertRow(3, kDay.addDays(1), 22, QStringLiteral("Geburtstag"))};
}

// The copies of one calendar file, by the name pattern alone, in its own folder inside the
// backup folder, oldest first.
QStringList copiesIn(const QString &folder, const QString &calendarFile) {
    // The folder comes from TSicherung, so it follows whatever per-calendar folder the engine
    // picks. The pattern then requires the base name, a blank and a timestamp down to
    // milliseconds, such as Tagebuch followed by year-month-day hour-minute-second-millisecond and
    // .db. A name sort is oldest first only because every field is zero-padded and ordered from
    // year down to millisecond.
    const QString own = TSicherung(folder).KalenderOrdner(calendarFile);
    const QRegularExpression re(QLatin1Char('^') +
                                QRegularExpression::escape(QFileInfo(calendarFile).completeBaseName()) +
                                QStringLiteral(" \\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}-\\d{3}\\.db$"));
    QStringList l;
    // Hidden files are listed too, but the anchored pattern rejects dot-named temporary files and
    // any other look-alike.
    for (const QString &f : QDir(own).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (re.match(f).hasMatch()) l << QDir(own).filePath(f);
    return l;
}

qint64 entryCount(const QString &file) {
    return sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toLongLong();
}

// Makes the backup folder impossible: a file stands where it would be.
bool blockFolder(const QString &folder) {
    // The parent folder must exist before the file can be created in it. A file at the folder's
    // own path then makes any later creation of that folder fail.
    if (!QDir().mkpath(QFileInfo(folder).absolutePath())) return false;
    QFile f(folder);
    // Success needs at least one written byte, so tests can later compare the content and show
    // that the blocking file was left as it was.
    return f.open(QIODevice::WriteOnly) && f.write("kein Ordner") > 0;
}

QAbstractButton *button(QWidget *dialog, const char *name) {
    return dialog->findChild<QAbstractButton *>(QString::fromLatin1(name));
}

} // namespace

// init gives each test a fresh temporary folder. The engine tests call TSicherung directly on
// files from makeCalendar, while the tests of closing, importing, deleting and restoring drive a
// whole program run through Env.
class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void copyOfOpenConnection();
    void copyOfClosedFile();
    void sameSecondGetsNumber();
    void namesSortInTimeOrder();
    void newCopySurvivesClockSetBack();
    void sameNameKeptApart();
    void staleTemporaryFilesRemoved();
    void damagedCopyIsNotKept();
    void backupOnClose_data();
    void backupOnClose();
    void dialogChangesCount_data();
    void dialogChangesCount();
    void keepsTenNewest();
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
    // Replaced before every test, so files of one test never reach the next. The previous
    // QTemporaryDir deletes its folder when the unique_ptr releases it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->filePath(QStringLiteral("sicherungen")); }
    QString makeCalendar(const QString &name, const QStringList &rows);
};

void TestBackup::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The configuration and data folders point into the test's own folder before any program code
    // runs, so settings and backups made by the engine land there.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
}

// A calendar file as the program makes it, written directly.
QString TestBackup::makeCalendar(const QString &name, const QStringList &rows) {
    TOptionClass o;
    const QString file = m_dir->filePath(name);
    QStringList sql = {QStringLiteral("BEGIN;"), o.NutzerPragma(), o.ProgramPragma(),
                       o.SQLTagCreate(),         o.SQLKatCreate(), o.SQLKonCreate(),
                       o.SQLTagIndex(),          o.SQLKatIndex(),  o.SQLKonIndex()};
    sql += o.SQLKatInsert();
    sql += rows;
    sql += QStringLiteral("COMMIT;");
    // An empty result marks a failed write. Unlike makeCalendarFile, no lookup indexes are added.
    return sqlExec(file, sql) ? file : QString();
}

// --- the copying engine on its own ---

void TestBackup::copyOfOpenConnection() {
    const QString file = makeCalendar(QStringLiteral("Mein.Tagebuch.db"), dayRows());
    QVERIFY(!file.isEmpty());
    QString copy;
    {
        // A named connection of the test's own, so the copy can be taken through an open
        // connection that has a change on it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("q"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        // a change on the open connection, not yet seen by anyone else, is in the copy
        QSqlQuery q(db);
        QVERIFY(q.exec(insertRow(4, kDay, 2, QStringLiteral("nur offen"))));
        // Sichern gets both the open connection and the file path. The checks below expect the
        // copy in the folder that belongs to that path, with all four rows.
        copy = TSicherung(folder()).Sichern(db, file);
        db.close();
    }
    // Removed only after the scope has destroyed db and q, so no handle to the connection is still
    // alive.
    QSqlDatabase::removeDatabase(QStringLiteral("q"));

    // named after the file without its extension, in the calendar's folder in the given one
    QCOMPARE(QFileInfo(copy).absolutePath(), TSicherung(folder()).KalenderOrdner(file));
    // The per-calendar folder is named by the file's base name, a blank and eight lowercase hex
    // digits, and it must sit directly in the given backup folder.
    QVERIFY2(QRegularExpression(QStringLiteral("^Mein\\.Tagebuch [0-9a-f]{8}$"))
                 .match(QFileInfo(QFileInfo(copy).absolutePath()).fileName())
                 .hasMatch(),
             qPrintable(copy));
    QCOMPARE(QFileInfo(QFileInfo(copy).absolutePath()).absolutePath(),
             QFileInfo(folder()).absoluteFilePath());
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^Mein\\.Tagebuch \\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}-\\d{3}\\.db$"))
                 .match(QFileInfo(copy).fileName())
                 .hasMatch(),
             qPrintable(copy));
    QCOMPARE(sqlValue(copy, QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    TOptionClass o;
    QCOMPARE(sqlValue(copy, QStringLiteral("PRAGMA user_version")).toLongLong(), o.NutzerID());
    QCOMPARE(sqlValue(copy, QStringLiteral("PRAGMA application_id")).toLongLong(), o.ProgrammID());
    QCOMPARE(sqlRows(copy, QStringLiteral("SELECT TAGINDEX, EREIGNIS FROM TAGEBUCH ORDER BY 1")),
             sqlRows(file, QStringLiteral("SELECT TAGINDEX, EREIGNIS FROM TAGEBUCH ORDER BY 1")));
    // Four rows: the three fixture rows plus the one inserted on the open connection.
    QCOMPARE(entryCount(copy), 4);
    // nothing but the copy is left in its folder
    QCOMPARE(QDir(QFileInfo(copy).absolutePath())
                 .entryList(QDir::Files | QDir::Hidden | QDir::System)
                 .size(),
             1);
}

void TestBackup::copyOfClosedFile() {
    const QString file = makeCalendar(QStringLiteral("zu.db"), dayRows());
    // Comparing bytes before and after shows that copying a closed file only reads it.
    const QByteArray before = fileBytes(file);
    const QString copy = TSicherung(folder()).SichernDatei(file);
    QCOMPARE(entryCount(copy), 3);
    QCOMPARE(fileBytes(file), before);
}

void TestBackup::sameSecondGetsNumber() {
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder(), 1000);
    const QString own = sicherung.KalenderOrdner(file);
    QVERIFY(QDir().mkpath(own));
    // every name of the coming 300 ms is taken, so the copy has to move on
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    // Plain files occupy every name from now through 299 ms later. A copy named after the current
    // millisecond therefore collides and has to find a later, free name.
    for (int ms = 0; ms < 300; ++ms) {
        const QString name = QDir(own).filePath(
            QStringLiteral("k ") +
            now.addMSecs(ms).toString(QStringLiteral("yyyy-MM-dd hh-mm-ss-zzz")) +
            QStringLiteral(".db"));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("besetzt");
        taken << name;
    }
    const QString first = sicherung.SichernDatei(file);
    const QString second = sicherung.SichernDatei(file);
    // Comparing the strings works as a time comparison here, because all names share folder and
    // prefix and their timestamps are zero-padded.
    QVERIFY2(!taken.contains(first) && first > taken.last(), qPrintable(first));
    // Two copies made straight after each other must get different names.
    QVERIFY2(first != second, qPrintable(second));
    QCOMPARE(entryCount(first), 3);
    QCOMPARE(entryCount(second), 3);
    // Every taken name keeps its content, so the copy never overwrites an existing file.
    for (const QString &name : taken)
        QCOMPARE(fileBytes(name), QByteArray("besetzt"));
}

// Copies made one after another, many in one second: sorted by name they stand in the order
// they were made, as a file manager shows them.
void TestBackup::namesSortInTimeOrder() {
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder(), 100);
    QStringList made;
    for (int i = 0; i < 12; ++i)
        made << QFileInfo(sicherung.SichernDatei(file)).fileName();
    QStringList byName = made;
    std::sort(byName.begin(), byName.end()); // bytewise, as a plain name sort
    QCOMPARE(byName, made);
    QStringList newestFirst;
    // Kopien lists newest first, so reversing it must give the order in which the copies were
    // made.
    for (const QString &copy : sicherung.Kopien(file))
        newestFirst.prepend(QFileInfo(copy).fileName());
    QCOMPARE(newestFirst, made);
}

// After the clock was set back (or local time fell back an hour) the new copy sorts before
// the others; it is the newest all the same and stays, the oldest goes.
void TestBackup::newCopySurvivesClockSetBack() {
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder());
    const QString own = sicherung.KalenderOrdner(file);
    QVERIFY(QDir().mkpath(own));
    QStringList later;
    // Behalten files dated in 2099, with seconds from 00 onward, fill the rotation and are all
    // later than now. The copy made now is the newest by creation, yet it sorts first by name. The
    // test expects the 00-second file to go and the new copy and all other files to stay, so the
    // rotation cannot go by name alone.
    for (int i = 0; i < TSicherung::Behalten; ++i) {
        later << QDir(own).filePath(QStringLiteral("k 2099-01-01 00-00-%1-000.db").arg(i, 2, 10,
                                                                                  QLatin1Char('0')));
        QFile f(later.last());
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString copy = sicherung.SichernDatei(file);
    QCOMPARE(entryCount(copy), 3);
    QVERIFY(!QFileInfo::exists(later.first()));
    for (const QString &name : later.mid(1))
        QVERIFY(QFileInfo::exists(name));
}

// Two calendars of one file name in different folders keep their copies apart: eleven copies
// of one leave every copy of the other, and the folders tell them apart.
void TestBackup::sameNameKeptApart() {
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("b")));
    const QString a = makeCalendar(QStringLiteral("a/Tagebuch.db"), dayRows());
    // B starts without entries, so its copies can be told from A's by entry count alone.
    const QString b = makeCalendar(QStringLiteral("b/Tagebuch.db"), {});
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    TSicherung sicherung(folder());
    const QString copyOfA = sicherung.SichernDatei(a);
    // more than are kept: the rotation of B runs
    for (int i = 0; i <= TSicherung::Behalten; ++i)
        sicherung.SichernDatei(b);
    QCOMPARE(sicherung.Kopien(a), QStringList{copyOfA});
    QCOMPARE(entryCount(copyOfA), 3);
    QCOMPARE(sicherung.Kopien(b).size(), TSicherung::Behalten);
    for (const QString &copy : sicherung.Kopien(b))
        QCOMPARE(entryCount(copy), 0);
    const QString folderA = sicherung.KalenderOrdner(a);
    const QString folderB = sicherung.KalenderOrdner(b);
    QVERIFY(folderA != folderB);
    // named after the calendar, so a person still finds them
    QVERIFY(QFileInfo(folderA).fileName().startsWith(QStringLiteral("Tagebuch ")));
    QVERIFY(QFileInfo(folderB).fileName().startsWith(QStringLiteral("Tagebuch ")));
    QCOMPARE(QFileInfo(copyOfA).absolutePath(), folderA);
    // the same calendar reached by another path is the same calendar
    QCOMPARE(sicherung.KalenderOrdner(m_dir->filePath(QStringLiteral("b/../a/Tagebuch.db"))),
             folderA);
}

// What a killed program left of a copy in the making is removed by the next copy; a temporary
// file that a running copy still holds stays.
void TestBackup::staleTemporaryFilesRemoved() {
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder());
    const QString own = sicherung.KalenderOrdner(file);
    const QString otherOwn = sicherung.KalenderOrdner(m_dir->filePath(QStringLiteral("x.db")));
    QVERIFY(QDir().mkpath(own) && QDir().mkpath(otherOwn));
    // Dot-named .Sicherung files ending in .tmp, and their -journal partners, count as leftovers
    // in three places: the backup folder itself, this calendar's folder and another calendar's
    // folder. A journal whose .tmp file is missing goes as well.
    const QStringList stale = {
        QDir(folder()).filePath(QStringLiteral(".Sicherung-AbC123.tmp")), // the former place
        QDir(folder()).filePath(QStringLiteral(".Sicherung-AbC123.tmp-journal")),
        QDir(own).filePath(QStringLiteral(".Sicherung-xyz789.tmp")),
        QDir(own).filePath(QStringLiteral(".Sicherung-xyz789.tmp-journal")),
        QDir(otherOwn).filePath(QStringLiteral(".Sicherung-q1w2e3.tmp")),
        QDir(own).filePath(QStringLiteral(".Sicherung-ohne00.tmp-journal")), // its copy is gone
    };
    const QString held = QDir(own).filePath(QStringLiteral(".Sicherung-laeuft.tmp"));
    // Near misses that must survive: a name without the leading dot, and a dot-named file with
    // another suffix.
    const QStringList others = {QDir(own).filePath(QStringLiteral("Sicherung-AbC123.tmp")),
                                QDir(folder()).filePath(QStringLiteral(".Sicherung-notiz.txt"))};
    for (const QString &name : stale + others + QStringList{held}) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'x'));
    }
    // a copy being made holds its file locked
    QFile running(held);
    QVERIFY(running.open(QIODevice::ReadWrite));
    // With LOCK_NB, flock succeeds only if nobody else holds the file. The test keeps this lock so
    // the file counts as a copy still in the making, which the engine must leave alone.
    QCOMPARE(::flock(running.handle(), LOCK_EX | LOCK_NB), 0);

    // A single copy of this calendar is expected to clear the leftovers in every listed folder,
    // not just in its own.
    const QString copy = sicherung.SichernDatei(file);
    QCOMPARE(entryCount(copy), 3);
    for (const QString &name : stale)
        QVERIFY2(!QFileInfo::exists(name), qPrintable(name));
    QVERIFY(QFileInfo::exists(held));
    for (const QString &name : others)
        QVERIFY2(QFileInfo::exists(name), qPrintable(name));
    // once its holder is gone, the next copy removes it too
    running.close();
    sicherung.SichernDatei(file);
    QVERIFY(!QFileInfo::exists(held));
    // and a copy leaves nothing temporary behind itself
    for (const QString &name : QDir(own).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
}

void TestBackup::damagedCopyIsNotKept() {
    // enough rows for many pages; then one page in the middle is overwritten
    QStringList rows;
    // 300 rows of 400 letters each make the file far larger than 20 blocks of 4096 bytes, which
    // the size check below confirms before the overwrite.
    for (int i = 1; i <= 300; ++i)
        rows << insertRow(i, kDay, 1, QString(400, QLatin1Char('a' + i % 26)));
    const QString file = makeCalendar(QStringLiteral("kaputt.db"), rows);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 20 * 4096);
        // 4096 bytes at offset 40960 are replaced by one repeated byte while no connection is
        // open, so the connection opened next reads the damaged file.
        QVERIFY(f.seek(10 * 4096));
        f.write(QByteArray(4096, '\x5a'));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("k"));
    db.setDatabaseName(file);
    QVERIFY(db.open());
    QString message;
    // Sichern is expected to throw TavolinError when its check of the finished copy fails. If
    // nothing is thrown, the message stays empty and the prefix check below fails.
    try {
        TSicherung(folder()).Sichern(db, file);
    } catch (const TavolinError &e) {
        message = e.message();
    }
    db.close();
    // db is reset to an empty handle first, so no copy of the connection is alive when
    // removeDatabase runs.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("k"));
    QVERIFY2(message.startsWith(QStringLiteral("Die Prüfung der Kopie meldet:")),
             qPrintable(message));
    // no copy under a calendar name, and no temporary leftovers either
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

// --- on closing ---

void TestBackup::backupOnClose_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("change");
    // Four ways to leave a calendar, each with and without a saved change, give eight rows.
    for (const char *how : {"Schließen", "Öffnen", "Neu", "Beenden"}) {
        QTest::addRow("%s, geändert", how) << QString::fromUtf8(how) << true;
        QTest::addRow("%s, unverändert", how) << QString::fromUtf8(how) << false;
    }
}

void TestBackup::backupOnClose() {
    QFETCH(QString, how);
    QFETCH(bool, change);
    Env env;
    QVERIFY(env.ready());
    // A second calendar is made first, so Öffnen has a calendar to switch to. The test later
    // checks that this calendar gets no copy.
    const QString other = env.path(QStringLiteral("anderer.db"));
    QVERIFY(env.newCalendar(other));
    const QString file = env.path(QStringLiteral("Tagebuch.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    env.selectDay(kDay);
    if (change) {
        // typed text saved with the button: a write of the day-entry store
        QVERIFY(env.focusMemo());
        // Ctrl+End moves the cursor to the end of the memo, so the typed text extends the first
        // entry to erster Eintrag ergänzt.
        QTest::keyClick(env.memo(), Qt::Key_End, Qt::ControlModifier);
        typeText(env.memo(), QStringLiteral(" ergänzt"));
        env.click("bbt_SaveEntry");
    }
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    // Saving alone makes no copy; only leaving the calendar may.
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
    // Each way must really have left the calendar before the copies are counted.
    if (how == QStringLiteral("Schließen"))
        QVERIFY(!env.opt().isDBOpen());
    else if (how == QLatin1String("Beenden"))
        QVERIFY(!env.win()->isVisible());
    else
        QVERIFY(env.opt().DatenbankName() != QLatin1String("Tagebuch.db"));

    const QStringList copies = copiesIn(sicherungen, file);
    // Only a changed calendar is copied: one copy with a change, none without.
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
            // Two entries on kDay show that the program reads the copy's rows like those of the
            // calendar itself.
            QCOMPARE(env.win()->DayEntryCount(), 2);
            QCOMPARE(env.memo()->toPlainText(), QStringLiteral("erster Eintrag ergänzt"));
        }
    }
    // No message box at all, since a successful backup reports nothing.
    QVERIFY(env.boxTexts().isEmpty());
    QVERIFY(env.noStrayBoxes());
}

// Writes made in the search and contacts dialogs count; their short close does not.
void TestBackup::dialogChangesCount_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("copies");
    QTest::newRow("Suchen ohne Änderung") << QStringLiteral("Suchen") << false << 0;
    // one copy before the delete, one on closing
    QTest::newRow("Suchen mit Löschen") << QStringLiteral("Suchen") << true << 2;
    QTest::newRow("Kontakte ohne Änderung") << QStringLiteral("Kontakte") << false << 0;
    QTest::newRow("Kontakte mit neuem Kontakt") << QStringLiteral("Kontakte") << true << 1;
}

void TestBackup::dialogChangesCount() {
    QFETCH(QString, dialog);
    QFETCH(bool, write);
    QFETCH(int, copies);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("d.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));

    // Set inside the answer, so the test knows the queued handler met the expected dialog and not
    // some other modal window.
    bool inside = false;
    if (dialog == QLatin1String("Suchen")) {
        // The search for Bank finds the one matching fixture entry. With write set, that hit is
        // deleted before the dialog is left.
        env.answers->answerWith([&](QWidget *w) {
            inside = w == env.app->dlgSuchen();
            w->findChild<QCheckBox *>(QStringLiteral("chbSuEreignis"))->setChecked(true);
            w->findChild<QLineEdit *>(QStringLiteral("tfEreignis"))
                ->setText(QStringLiteral("Bank"));
            button(w, "btnSuchen")->click();
            if (write) button(w, "btnDelete")->click();
            button(w, "btnBack")->click();
        });
        // Answers the delete confirmation. It is queued before the trigger, because once the
        // action fires the dialogs run modally.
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
    // QTRY keeps the event loop running until every modal window left by the handler has closed.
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
        // The new contact is in the copy made on closing, which shows that a contacts write counts
        // as a change.
        QCOMPARE(sqlValue(made.first(), QStringLiteral("SELECT COUNT(*) FROM KONTAKTE")).toInt(),
                 1);
    }
    QVERIFY(env.noStrayBoxes());
}

void TestBackup::keepsTenNewest() {
    Env env;
    QVERIFY(env.ready());
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    QVERIFY(QDir().mkpath(sicherungen));
    // What is no copy of this calendar in its own folder stays as it is, an old copy too.
    const QString oldCopy = QDir(sicherungen).filePath(QStringLiteral("k 2001-01-01 00-00-00.db"));
    // Names that only resemble a copy: another calendar, a numbered name, a name without a time, a
    // trailing suffix, the calendar file's own name, and a text file.
    const QStringList others = {QStringLiteral("anderer 2001-01-01 00-00-00.db"),
                                QStringLiteral("k (2) 2001-01-01 00-00-00.db"),
                                QStringLiteral("k 2001-01-01.db"),
                                QStringLiteral("k 2001-01-01 00-00-00.db.alt"),
                                QStringLiteral("k.db"),
                                QStringLiteral("Notizen.txt")};
    const QStringList written = QStringList(others) << QFileInfo(oldCopy).fileName();
    for (const QString &name : written) {
        QFile f(QDir(sicherungen).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8());
    }
    // A folder carrying a copy's name, which the rotation must not delete.
    QVERIFY(QDir(sicherungen).mkdir(QStringLiteral("k 2000-01-01 00-00-00.db")));

    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    env.closeCalendar();
    // eleven closes after a change, each with one entry more
    for (int i = 1; i <= 11; ++i) {
        QVERIFY(env.openCalendar(file));
        env.selectDay(kDay);
        env.click("bbt_AddEntry");
        // Each add raises the day's count by one: two fixture entries plus i added ones.
        QCOMPARE(env.win()->DayEntryCount(), 2 + i);
        env.closeCalendar();
    }

    QList<qint64> counts;
    for (const QString &copy : TSicherung(sicherungen).Kopien(file))
        counts << entryCount(copy);
    // Newest first, the counts fall from 14 to 5. After close i the calendar holds 3 + i entries,
    // i runs to 11, and the copy with 4 entries is the one that was dropped.
    QCOMPARE(counts, (QList<qint64>{14, 13, 12, 11, 10, 9, 8, 7, 6, 5}));
    QCOMPARE(copiesIn(sicherungen, file).size(), 10);
    // copies in the former common folder are never part of the rotation
    QCOMPARE(fileBytes(oldCopy), QFileInfo(oldCopy).fileName().toUtf8());
    // AlteKopien finds this calendar's copy in the common folder and only that one, not the
    // look-alike names.
    QCOMPARE(TSicherung(sicherungen).AlteKopien(file), QStringList{oldCopy});
    for (const QString &name : others)
        QCOMPARE(fileBytes(QDir(sicherungen).filePath(name)), name.toUtf8());
    QVERIFY(
        QFileInfo(QDir(sicherungen).filePath(QStringLiteral("k 2000-01-01 00-00-00.db"))).isDir());
    QVERIFY(env.noStrayBoxes());
}

void TestBackup::failedBackupStillCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Schließen") << QStringLiteral("Schließen");
    QTest::newRow("Öffnen") << QStringLiteral("Öffnen");
    QTest::newRow("Beenden") << QStringLiteral("Beenden");
}

void TestBackup::failedBackupStillCloses() {
    QFETCH(QString, how);
    Env env;
    QVERIFY(env.ready());
    const QString other = env.path(QStringLiteral("anderer.db"));
    QVERIFY(env.newCalendar(other));
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    env.selectDay(kDay);
    // One added entry makes the calendar changed, so leaving it attempts a backup. The file then
    // holds four entries.
    env.click("bbt_AddEntry");
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    // A plain file at the backup folder's path makes the copy fail.
    QVERIFY(blockFolder(sicherungen));

    // Answers are queued before the action: the file to open for Öffnen, then Ok for the box that
    // reports the failed copy.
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
    // Exactly one box: the failure is reported once and nothing is asked.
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
    // The calendar keeps its four entries, and the blocking file stays unchanged.
    QCOMPARE(entryCount(file), 4);
    QCOMPARE(fileBytes(sicherungen), QByteArray("kein Ordner"));
    QVERIFY(env.noStrayBoxes());
}

// --- before a change that replaces or removes entries ---

void TestBackup::beforeImport_data() {
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<qint64>("after");
    // Entries after the import: the dump holds one and the calendar three, so 1 means imported and
    // 3 means the import was refused.
    QTest::newRow("Sicherung gemacht") << false << 0 << qint64(1);
    QTest::newRow("Sicherung gescheitert, Nein") << true << int(QMessageBox::No) << qint64(3);
    QTest::newRow("Sicherung gescheitert, Ja") << true << int(QMessageBox::Yes) << qint64(1);
}

void TestBackup::beforeImport() {
    QFETCH(bool, blocked);
    QFETCH(int, answer);
    QFETCH(qint64, after);
    Env env;
    QVERIFY(env.ready());
    const QString dump = env.path(QStringLiteral("eins.sql"));
    {
        // a dump of one entry, as the program writes it
        TOptionClass o;
        // Drop, create and index statements for the three tables, then the category rows and one
        // entry, framed below by TDumpFile's header and end lines.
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

    // Queued in the order the program shows them: the dump file, the question after a failed copy,
    // then the success box.
    env.answers->answerFile(dump);
    if (blocked) env.answers->answerBox(answer);
    // The import runs when the copy succeeded or when the user answered Yes despite the failure.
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
    // One box for the question after a failed copy and one for the success report. A successful
    // copy shows no box of its own.
    QCOMPARE(boxes.size(), (blocked ? 1 : 0) + (imports ? 1 : 0));
    if (imports)
        QCOMPARE(boxes.last(), QStringLiteral("Der Kalender wurde erfolgreich importiert."));
    QVERIFY(env.opt().isDBOpen());
    QVERIFY(env.noStrayBoxes());
}

void TestBackup::beforeBulkDelete_data() {
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<qint64>("after");
    // Entries after the action: deleting the one Bank hit leaves 2 of 3, and 3 means the delete
    // was refused.
    QTest::newRow("Sicherung gemacht") << false << 0 << qint64(2);
    QTest::newRow("Sicherung gescheitert, Nein") << true << int(QMessageBox::No) << qint64(3);
    QTest::newRow("Sicherung gescheitert, Ja") << true << int(QMessageBox::Yes) << qint64(2);
}

void TestBackup::beforeBulkDelete() {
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
        // Read while the dialog is still open, right after the delete, so it sees only the copy
        // made before deleting.
        const QStringList copies = copiesIn(sicherungen, file);
        if (copies.size() == 1) inCopy = entryCount(copies.first());
        button(w, "btnBack")->click();
    });
    env.answers->answerBox(QMessageBox::Yes); // "Alle diese Einträge wirklich löschen?"
    // This second box appears only when the copy fails, asking whether to delete without one.
    if (blocked) env.answers->answerBox(answer);
    env.action("acliFindDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QCOMPARE(entryCount(file), after);
    const QStringList boxes = env.boxTexts();
    // The confirmation always shows; a failed copy adds its question as the second box.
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
    // Filled while the restore dialog is modal and read by the test after waitDone.
    QStringList rows;     // "time|size|entries|state" per row
    bool openEnabled = false;
    bool restoreEnabled = false;
    // The dialog's heading, which names the calendar and its backup folder.
    QString header;
    int pick = -1;               // row to choose, -1: close the dialog
    const char *press = nullptr; // button to press on it

    // The lambda captures this, so the object must outlive the queued answer. The tests keep it on
    // the stack until after waitDone.
    std::function<void(QWidget *)> handler() {
        return [this](QWidget *w) {
            auto *dlg = qobject_cast<TDlgSicherungen *>(w);
            if (!dlg) return;
            auto *list = dlg->findChild<QTreeWidget *>(QStringLiteral("tw_Sicherungen"));
            header = dlg->findChild<QLabel *>(QStringLiteral("lab_SicherungenKopf"))->text();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QStringList cols;
                // The first four columns only: time, size, entries and state.
                for (int c = 0; c < 4; ++c)
                    cols << list->topLevelItem(i)->text(c);
                rows << cols.join(QLatin1Char('|'));
            }
            // The row is selected before the buttons are read, so their enabled state belongs to
            // that row.
            if (pick >= 0) list->setCurrentItem(list->topLevelItem(pick));
            openEnabled = button(dlg, "btn_SicherungOeffnen")->isEnabled();
            restoreEnabled = button(dlg, "btn_SicherungWiederherstellen")->isEnabled();
            if (pick >= 0 && press)
                button(dlg, press)->click();
            // Rejecting closes the dialog when the pressed button did not, so its modal loop ends.
            if (dlg->isVisible()) dlg->reject();
        };
    }
};

void TestBackup::restoreDialog_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("Wiederherstellen") << QStringLiteral("restore");
    QTest::newRow("Wiederherstellen, Nein") << QStringLiteral("restore no");
    QTest::newRow("Wiederherstellen der ältesten von zehn") << QStringLiteral("restore oldest");
    QTest::newRow("Öffnen") << QStringLiteral("open");
    QTest::newRow("beschädigte Sicherung") << QStringLiteral("damaged");
    QTest::newRow("Schließen") << QStringLiteral("close");
    QTest::newRow("fremde Datei unter dem Namen einer Sicherung") << QStringLiteral("foreign");
}

void TestBackup::restoreDialog() {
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
    // The newest copy has four entries, so the chosen copy sits at row 1 or further down.
    const QString newer = sicherung.Sichern(env.app->dataModule()->kalConn(), file);
    if (what == QLatin1String("damaged")) {
        // enough pages to overwrite one in the middle
        QStringList rows;
        // Extra rows make the chosen copy large enough that the overwrite at offset 40960 lands
        // inside it, so the dialog reads it as damaged.
        for (int i = 10; i < 300; ++i)
            rows << insertRow(i, kDay.addDays(i), 1, QString(400, QLatin1Char('a' + i % 26)));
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
    // Row 0 is the newest copy, so the chosen one must lie below it.
    QVERIFY(row > 0);

    SicherungenAnswer dlg;
    // With close no row is picked, so the dialog is only looked at and then closed.
    dlg.pick = what == QLatin1String("close") ? -1 : row;
    dlg.press = what == QLatin1String("open") ? "btn_SicherungOeffnen"
                                              : "btn_SicherungWiederherstellen";
    env.answers->answerWith(dlg.handler());
    if (what == QLatin1String("foreign")) {
        // Yes to the restore question, then Ok to the box that refuses the foreign file.
        env.answers->answerBox(QMessageBox::Yes);
        env.answers->answerBox(QMessageBox::Ok);
    }
    if (what.startsWith(QLatin1String("restore"))) {
        env.answers->answerBox(what == QLatin1String("restore no") ? QMessageBox::No
                                                                   : QMessageBox::Yes);
        // A No ends the restore at the question, so no success box follows.
        if (what != QLatin1String("restore no")) env.answers->answerBox(QMessageBox::Ok);
    }
    env.action("acliSicherungen")->trigger();
    QVERIFY(env.answers->waitDone());

    // newest first, each with its time, size, entries and state
    QCOMPARE(dlg.rows.size(), before.size());
    QVERIFY2(dlg.header.contains(QStringLiteral("„Tagebuch.db“")), qPrintable(dlg.header));
    QVERIFY(dlg.header.contains(sicherung.KalenderOrdner(file)));
    // Each row shows the day, month and year with dots, two blanks and the time; then the size
    // with its unit, an entry count that may be empty, and a state text.
    const QRegularExpression shape(QStringLiteral(
        "^\\d{2}\\.\\d{2}\\.\\d{4}  \\d{2}:\\d{2}:\\d{2}\\|[\\d,]+ (Byte|Bytes|bytes|kB|MB|GB)\\|\\d*\\|.+$"));
    for (const QString &r : dlg.rows)
        QVERIFY2(shape.match(r).hasMatch(), qPrintable(r));
    // The newest copy, with four entries, checks as in order.
    QVERIFY(dlg.rows.first().endsWith(QStringLiteral("|4|in Ordnung")));
    if (what == QLatin1String("damaged")) {
        QVERIFY2(dlg.rows.at(row).endsWith(QStringLiteral("||beschädigt")),
                 qPrintable(dlg.rows.at(row)));
        // A damaged copy cannot be opened or restored, so both buttons stay disabled.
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
        // Restoring first made a fresh copy of the four-entry state, which was not in the list
        // before.
        QCOMPARE(entryCount(after.first()), 4);
        QVERIFY(!before.contains(after.first()));
        // The chosen copy itself stays in place after the restore.
        QVERIFY(QFileInfo::exists(chosen));
        QCOMPARE(sqlValue(file, QStringLiteral("PRAGMA quick_check")).toString(),
                 QStringLiteral("ok"));
    } else if (what == QLatin1String("open")) {
        QVERIFY(boxes.isEmpty());
        QVERIFY(env.opt().isDBOpen());
        // Opening switches the program to the copy file itself, while the calendar file keeps its
        // four entries.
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
        // The list of copies is unchanged, so a refused or closed restore made no copy either.
        QCOMPARE(sicherung.Kopien(file), before);
        QCOMPARE(env.opt().DatenbankName(), QStringLiteral("Tagebuch.db"));
        QCOMPARE(env.calName(), QStringLiteral("Kalender: Tagebuch.db, 4 Einträge."));
    }
    Q_UNUSED(newer);
    QVERIFY(env.noStrayBoxes());
}

// A calendar without any copy: the dialog says so and offers nothing to choose.
void TestBackup::restoreDialogWithoutCopies() {
    Env env;
    QVERIFY(env.ready());
    // A calendar without rows that has never been backed up.
    QVERIFY(env.calendarWith(env.path(QStringLiteral("neu.db")), {}));
    SicherungenAnswer dlg;
    env.answers->answerWith(dlg.handler());
    env.action("acliSicherungen")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(dlg.rows.isEmpty());
    QVERIFY2(dlg.header.startsWith(QStringLiteral("Von „neu.db“ gibt es noch keine Sicherung.")),
             qPrintable(dlg.header));
    // With no rows there is nothing to select, so both buttons stay disabled.
    QVERIFY(!dlg.openEnabled && !dlg.restoreEnabled);
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
