// Other diaries brought in through the window: the preview decides, nothing is written before
// "Importieren"; a sync tool's conflict copy beside the calendar is offered for a merge.
#include "mainenv.h"

#include "sicherung.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

namespace {
QString row(qint64 index, const QString &date, int category, const QString &text) {
    // Index, date, category and text fill %1 to %4 in that order; the text lands inside single
    // quotes exactly as given.
    return QStringLiteral("INSERT INTO TAGEBUCH (TAGINDEX, DATUM, KATEGORIE, EREIGNIS) VALUES "
                          "(%1, '%2', %3, '%4');")
        .arg(index)
        .arg(date)
        .arg(category)
        .arg(text);
}

// What the preview showed, read before it is answered.
struct Preview {
    // Each entry is one table row, its cells joined by single spaces in column order, e.g. "2022 1
    // 0 0" for one new entry in 2022.
    QStringList years; // "Jahr Neu Vorhanden Unlesbar"
    bool importEnabled = false;
};

// Returns a handler for the preview dialog. It records every table cell and the import button's
// state, then clicks either Importieren or Abbrechen, so the test sees what was shown even when it
// cancels. If the table or the button is missing, nothing is recorded or clicked, so years stays
// empty and the later comparisons fail. The Preview pointed to must still exist when the handler
// runs.
std::function<void(QWidget *)> answerPreview(Preview *seen, bool import) {
    return [seen, import](QWidget *w) {
        auto *table = w->findChild<QTableWidget *>(QStringLiteral("tbl_Jahre"));
        auto *ok = w->findChild<QPushButton *>(QStringLiteral("btn_Importieren"));
        if (!table || !ok) return;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells << table->item(r, c)->text();
            seen->years << cells.join(QLatin1Char(' '));
        }
        // Read before either click, because the click ends the dialog.
        seen->importEnabled = ok->isEnabled();
        if (import)
            ok->click();
        else
            w->findChild<QPushButton *>(QStringLiteral("btn_Abbrechen"))->click();
    };
}
} // namespace

class TestImportFenster : public QObject {
    Q_OBJECT

private slots:
    // Keeps the application running when the last dialog or window of a test closes.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void otherCalendarPreviewThenImport();
    void cancelInPreviewChangesNothing();
    void notADiaryIsRefused();
    void conflictCopyOfferedAndMerged();
};

// The other calendar's entry the open one lacks is added; the shared one is not doubled.
void TestImportFenster::otherCalendarPreviewThenImport() {
    Env env;
    QVERIFY(env.ready());
    const QString other = env.path(QStringLiteral("anderer.db"));
    QVERIFY(env.newCalendar(other));
    env.closeCalendar();
    // The other calendar gets one entry that matches the open calendar and one that only it has.
    QVERIFY(sqlExec(other, {row(1, QStringLiteral("2021-06-01"), 1, QStringLiteral("gemeinsam")),
                            row(2, QStringLiteral("2022-07-02"), 2, QStringLiteral("nur dort"))}));
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(
        file, {row(1, QStringLiteral("2021-06-01"), 1, QStringLiteral("gemeinsam"))}));

    Preview seen;
    // Answers are queued in the order the action asks for them: file choice, preview, then the
    // summary box.
    env.answers->answerFile(other);
    env.answers->answerWith(answerPreview(&seen, true));
    env.answers->answerBox(QMessageBox::Ok);
    env.win()->findChild<QAction *>(QStringLiteral("mmd_ImportTavolin"))->trigger();
    QVERIFY(env.answers->waitDone());
    // For 2021 the shared entry counts as present (0 new, 1 present); for 2022 the entry only the
    // other calendar has counts as new.
    QCOMPARE(seen.years, (QStringList{QStringLiteral("2021 0 1 0"), QStringLiteral("2022 1 0 0")}));
    QVERIFY(seen.importEnabled);
    // The only box is the summary, answered with Ok.
    QCOMPARE(env.boxTexts().size(), 1);
    // Two rows means the shared entry was not inserted a second time.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 2);
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE DATUM = "
                                           "'2022-07-02'"))
                 .toString(),
             QStringLiteral("nur dort"));
    // a copy of the calendar as it was came first
    TSicherung sicherung;
    // A non-empty list of copies shows a backup was made for this calendar before the import wrote
    // to it.
    QVERIFY(!sicherung.Kopien(file).isEmpty());
    QVERIFY(env.noStrayBoxes());
}

void TestImportFenster::cancelInPreviewChangesNothing() {
    Env env;
    QVERIFY(env.ready());
    const QString other = env.path(QStringLiteral("anderer.db"));
    QVERIFY(env.newCalendar(other));
    env.closeCalendar();
    QVERIFY(sqlExec(other, {row(1, QStringLiteral("2022-07-02"), 2, QStringLiteral("neu"))}));
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, {}));
    // The snapshot is taken after the calendar is written, so equal bytes later show that
    // cancelling wrote nothing at all.
    const QByteArray before = fileBytes(file);
    Preview seen;
    env.answers->answerFile(other);
    env.answers->answerWith(answerPreview(&seen, false));
    env.win()->findChild<QAction *>(QStringLiteral("mmd_ImportTavolin"))->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(seen.years, QStringList{QStringLiteral("2022 1 0 0")});
    QCOMPARE(fileBytes(file), before);
    // Cancelling the preview shows no summary box.
    QVERIFY(env.boxTexts().isEmpty());
    QVERIFY(env.noStrayBoxes());
}

// A JSON file that is no export of the diary it claims: one German box, nothing written.
void TestImportFenster::notADiaryIsRefused() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, {}));
    const QString json = env.path(QStringLiteral("irgendwas.json"));
    {
        QFile f(json);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Valid JSON, but not in the form a diary export has.
        f.write("{\"name\": \"kein Tagebuch\", \"liste\": [1, 2, 3]}");
    }
    const QByteArray before = fileBytes(file);
    env.answers->answerFile(json);
    env.answers->answerBox(QMessageBox::Ok);
    env.win()->findChild<QAction *>(QStringLiteral("mmd_ImportDayOne"))->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts().size(), 1);
    // The message must start with the quoted path; QVERIFY2 prints the full text if it does not.
    QVERIFY2(env.boxTexts().first().startsWith(QStringLiteral("„%1“ kann nicht importiert werden")
                                                   .arg(json)),
             qPrintable(env.boxTexts().first()));
    QCOMPARE(fileBytes(file), before);
    // Refusing the file leaves the current calendar open.
    QVERIFY(env.opt().isDBOpen());
    QVERIFY(env.noStrayBoxes());
}

// A sync tool's copy beside the calendar is noted when it opens; the note's link merges it,
// and the copy may then go to the backup folder (never deleted).
void TestImportFenster::conflictCopyOfferedAndMerged() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    const QString copy = env.path(QStringLiteral("k.sync-conflict-20240101-120000-ABCDEFG.db"));
    // The copy is taken while the calendar is closed, so it starts identical; the next line gives
    // it an entry the original lacks.
    QVERIFY(QFile::copy(file, copy));
    QVERIFY(sqlExec(copy, {row(1, QStringLiteral("2023-01-05"), 1, QStringLiteral("vom Laptop"))}));
    // Opening the calendar is what finds the copy beside it and shows the note.
    QVERIFY(env.openCalendar(file));
    auto *note = env.win()->findChild<QLabel *>(QStringLiteral("lab_Konflikt"));
    QVERIFY(note);
    QVERIFY(note->isVisible());
    QVERIFY(note->text().contains(QStringLiteral("Es gibt eine abweichende Kopie dieses Kalenders")));
    QVERIFY(note->text().contains(QStringLiteral("k.sync-conflict-20240101-120000-ABCDEFG.db")));
    QVERIFY(env.boxTexts().isEmpty()); // a note, no box

    Preview seen;
    // No file answer is queued because the note's link already names the copy; the two box answers
    // are used in order.
    env.answers->answerWith(answerPreview(&seen, true));
    env.answers->answerBox(QMessageBox::Ok);  // the summary
    env.answers->answerBox(QMessageBox::Yes); // move the copy away
    // Emitting linkActivated with "merge" starts the merge the same way a click on the note's link
    // would.
    emit note->linkActivated(QStringLiteral("merge"));
    QVERIFY(env.answers->waitDone());
    // The preview lists only the entry from the copy, as new in 2023.
    QCOMPARE(seen.years, QStringList{QStringLiteral("2023 1 0 0")});
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH")).toString(),
             QStringLiteral("vom Laptop"));
    // After the merge the note is hidden.
    QVERIFY(!note->isVisible());
    // The copy is gone from beside the calendar but exists under the same file name in this
    // calendar's backup folder.
    QVERIFY(!QFile::exists(copy));
    TSicherung sicherung;
    QVERIFY(QFile::exists(QDir(sicherung.KalenderOrdner(file))
                              .filePath(QFileInfo(copy).fileName())));
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestImportFenster)
#include "tst_import_fenster.moc"
