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

class TestBackupCopies : public QObject {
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
    void keepsTenNewest();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->filePath(QStringLiteral("sicherungen")); }
    QString makeCalendar(const QString &name, const QStringList &rows);
};

void TestBackupCopies::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
}

// A calendar file as the program makes it, written directly.
QString TestBackupCopies::makeCalendar(const QString &name, const QStringList &rows) {
    TOptionClass o;
    const QString file = m_dir->filePath(name);
    return makeCalendarFile(o, file, rows, false) ? file : QString();
}

// --- the copying engine on its own ---

void TestBackupCopies::copyOfOpenConnection() {
    const QString file = makeCalendar(QStringLiteral("Mein.Tagebuch.db"), dayRows());
    QVERIFY(!file.isEmpty());
    QString copy;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("q"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        // a change on the open connection, not yet seen by anyone else, is in the copy
        QSqlQuery q(db);
        QVERIFY(q.exec(insertRow(4, kDay, 2, QStringLiteral("nur offen"))));
        copy = TSicherung(folder()).Sichern(db, file);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("q"));

    // named after the file without its extension, in the calendar's folder in the given one
    QCOMPARE(QFileInfo(copy).absolutePath(), TSicherung(folder()).KalenderOrdner(file));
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
    QCOMPARE(entryCount(copy), 4);
    // nothing but the copy is left in its folder
    QCOMPARE(QDir(QFileInfo(copy).absolutePath())
                 .entryList(QDir::Files | QDir::Hidden | QDir::System)
                 .size(),
             1);
}

void TestBackupCopies::copyOfClosedFile() {
    const QString file = makeCalendar(QStringLiteral("zu.db"), dayRows());
    const QByteArray before = fileBytes(file);
    const QString copy = TSicherung(folder()).SichernDatei(file);
    QCOMPARE(entryCount(copy), 3);
    QCOMPARE(fileBytes(file), before);
}

void TestBackupCopies::sameSecondGetsNumber() {
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder(), 1000);
    const QString own = sicherung.KalenderOrdner(file);
    QVERIFY(QDir().mkpath(own));
    // every name of the coming 300 ms is taken, so the copy has to move on
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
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
    QVERIFY2(!taken.contains(first) && first > taken.last(), qPrintable(first));
    QVERIFY2(first != second, qPrintable(second));
    QCOMPARE(entryCount(first), 3);
    QCOMPARE(entryCount(second), 3);
    for (const QString &name : taken)
        QCOMPARE(fileBytes(name), QByteArray("besetzt"));
}

// Copies made one after another, many in one second: sorted by name they stand in the order
// they were made, as a file manager shows them.
void TestBackupCopies::namesSortInTimeOrder() {
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder(), 100);
    QStringList made;
    for (int i = 0; i < 12; ++i)
        made << QFileInfo(sicherung.SichernDatei(file)).fileName();
    QStringList byName = made;
    std::sort(byName.begin(), byName.end()); // bytewise, as a plain name sort
    QCOMPARE(byName, made);
    QStringList newestFirst;
    for (const QString &copy : sicherung.Kopien(file))
        newestFirst.prepend(QFileInfo(copy).fileName());
    QCOMPARE(newestFirst, made);
}

// After the clock was set back (or local time fell back an hour) the new copy sorts before
// the others; it is the newest all the same and stays, the oldest goes.
void TestBackupCopies::newCopySurvivesClockSetBack() {
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder());
    const QString own = sicherung.KalenderOrdner(file);
    QVERIFY(QDir().mkpath(own));
    QStringList later;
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
void TestBackupCopies::sameNameKeptApart() {
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("b")));
    const QString a = makeCalendar(QStringLiteral("a/Tagebuch.db"), dayRows());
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
void TestBackupCopies::staleTemporaryFilesRemoved() {
    const QString file = makeCalendar(QStringLiteral("k.db"), dayRows());
    TSicherung sicherung(folder());
    const QString own = sicherung.KalenderOrdner(file);
    const QString otherOwn = sicherung.KalenderOrdner(m_dir->filePath(QStringLiteral("x.db")));
    QVERIFY(QDir().mkpath(own) && QDir().mkpath(otherOwn));
    const QStringList stale = {
        QDir(folder()).filePath(QStringLiteral(".Sicherung-AbC123.tmp")), // the former place
        QDir(folder()).filePath(QStringLiteral(".Sicherung-AbC123.tmp-journal")),
        QDir(own).filePath(QStringLiteral(".Sicherung-xyz789.tmp")),
        QDir(own).filePath(QStringLiteral(".Sicherung-xyz789.tmp-journal")),
        QDir(otherOwn).filePath(QStringLiteral(".Sicherung-q1w2e3.tmp")),
        QDir(own).filePath(QStringLiteral(".Sicherung-ohne00.tmp-journal")), // its copy is gone
    };
    const QString held = QDir(own).filePath(QStringLiteral(".Sicherung-laeuft.tmp"));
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
    QCOMPARE(::flock(running.handle(), LOCK_EX | LOCK_NB), 0);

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

void TestBackupCopies::damagedCopyIsNotKept() {
    // enough rows for many pages; then one page in the middle is overwritten
    QStringList rows;
    for (int i = 1; i <= 300; ++i)
        rows << insertRow(i, kDay, 1, QString(400, QLatin1Char(static_cast<char>('a' + i % 26))));
    const QString file = makeCalendar(QStringLiteral("kaputt.db"), rows);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 20 * 4096);
        QVERIFY(f.seek(10 * 4096));
        f.write(QByteArray(4096, '\x5a'));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("k"));
    db.setDatabaseName(file);
    QVERIFY(db.open());
    QString message;
    try {
        TSicherung(folder()).Sichern(db, file);
    } catch (const TavolinError &e) {
        message = e.message();
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("k"));
    QVERIFY2(message.startsWith(QStringLiteral("Die Prüfung der Kopie meldet:")),
             qPrintable(message));
    // no copy under a calendar name, and no temporary leftovers either
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

void TestBackupCopies::keepsTenNewest() {
    Env env;
    QVERIFY(env.ready());
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    QVERIFY(QDir().mkpath(sicherungen));
    // What is no copy of this calendar in its own folder stays as it is, an old copy too.
    const QString oldCopy = QDir(sicherungen).filePath(QStringLiteral("k 2001-01-01 00-00-00.db"));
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
    QVERIFY(QDir(sicherungen).mkdir(QStringLiteral("k 2000-01-01 00-00-00.db")));

    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    env.closeCalendar();
    // eleven closes after a change, each with one entry more
    for (int i = 1; i <= 11; ++i) {
        QVERIFY(env.openCalendar(file));
        env.selectDay(kDay);
        env.click("bbt_AddEntry");
        QCOMPARE(env.win()->DayEntryCount(), 2 + i);
        env.closeCalendar();
    }

    QList<qint64> counts;
    for (const QString &copy : TSicherung(sicherungen).Kopien(file))
        counts << entryCount(copy);
    QCOMPARE(counts, (QList<qint64>{14, 13, 12, 11, 10, 9, 8, 7, 6, 5}));
    QCOMPARE(copiesIn(sicherungen, file).size(), 10);
    // copies in the former common folder are never part of the rotation
    QCOMPARE(fileBytes(oldCopy), QFileInfo(oldCopy).fileName().toUtf8());
    QCOMPARE(TSicherung(sicherungen).AlteKopien(file), QStringList{oldCopy});
    for (const QString &name : others)
        QCOMPARE(fileBytes(QDir(sicherungen).filePath(name)), name.toUtf8());
    QVERIFY(
        QFileInfo(QDir(sicherungen).filePath(QStringLiteral("k 2000-01-01 00-00-00.db"))).isDir());
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestBackupCopies)
#include "tst_backup_copies.moc"
