// Spell-check: the checker without a window (TRechtschreibung), the marks on the memo and
// its popup in the main window.

#include <QActionGroup>
#include <QMenu>
#include <QTranslator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include "mainenv.h"
#include "rechtschreibmarker.h"
#include "rechtschreibung.h"
#include "sicherung.h"
#include "xmlpropstorage.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests spell-checking at three levels: TRechtschreibung alone, which splits text into words,
// checks them against a language's dictionary plus a personal word list file and appends added
// words to that file; TRechtschreibMarker on a bare QPlainTextEdit, which puts spell-check
// underlines into the block layouts; and the main window with its menus and context menu, driven
// through Env. The helpers read marks back from the layouts' format ranges, answer a popup menu by
// polling for the active popup, and open the memo's context menu over a word. Checker tests skip
// when no spell-check library is built in, and window tests wait for the dictionary before
// checking marks.
void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // QVERIFY and QCOMPARE in a void helper return from the helper only, so the caller goes on
    // after a failed write but the test is already marked failed.
    QCOMPARE(f.write(bytes), bytes.size());
}

using Words = QStringList;

// Turns the start and laenge spans Woerter returns into the substrings, so data rows can list
// expected words as plain text.
Words wordsOf(const QString &text) {
    Words out;
    for (const TRechtschreibung::Wort &w : TRechtschreibung::Woerter(text))
        out << text.mid(w.start, w.laenge);
    return out;
}

// The words of the memo under a red wave, in document order.
Words marked(const QPlainTextEdit *memo) {
    Words out;
    // Walks every block in order and reads its layout's extra formats; ranges with any other
    // underline style are ignored.
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange &r : b.layout()->formats())
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                out << b.text().mid(r.start, r.length);
    return out;
}

// True only if a spell-check range covers exactly word; a range over a longer or shorter piece of
// text does not match.
bool markedIn(const QTextBlock &b, const QString &word) {
    for (const QTextLayout::FormatRange &r : b.layout()->formats())
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline &&
            b.text().mid(r.start, r.length) == word)
            return true;
    return false;
}

// Answers the next popup menu: notes its items' names and triggers the one named `pick`.
void answerPopup(QStringList *items, const QString &pick) {
    // A 20 ms timer started before the menu is shown, because showing it may not return until the
    // menu closes; the timer stops and deletes itself at the first popup it finds.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, items, pick] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) return;
        timer->stop();
        timer->deleteLater();
        for (QAction *a : menu->actions())
            *items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == pick) chosen = a;
        // The menu is closed before the action runs, so the action does its work with no popup
        // open.
        menu->close();
        // An empty or unknown pick only closes the menu and triggers nothing.
        if (chosen) chosen->trigger();
    });
    timer->start();
}

// The memo's context menu at the middle of the first `word` in it.
void popupAt(QPlainTextEdit *memo, const QString &word) {
    QTextCursor c(memo->document());
    // Middle of the word: 'Tagebuhc' at index 4 in 'Ein Tagebuhc' with length 8 gives position 4 +
    // 4 = 8.
    c.setPosition(int(memo->toPlainText().indexOf(word)) + int(word.size()) / 2);
    const QPoint p = memo->cursorRect(c).center();
    // Emitted directly instead of a right click, so whatever handles the memo's context menu
    // request runs at the centre of that cursor position.
    emit memo->customContextMenuRequested(p);
}

bool waitLoaded(TtvMainForm *win) {
    // Up to 15 seconds for the window's checker to report its dictionary loaded.
    return QTest::qWaitFor([win] { return win->Rechtschreibung()->istGeladen(); }, 15000);
}

} // namespace

class TstRechtschreibung : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_tmp.isValid());
        // Puts the program's folders under m_tmp before any test reads or writes them;
        // listBesideBackups checks the resulting list path.
        UseTestFolders(m_tmp);
    }

    void words_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Words>("words");
        QTest::newRow("sentence") << "Das ist ein Tset." << Words{"Das", "ist", "ein", "Tset"};
        // A token with a digit in it is no word, and none of its letters become one: abc123, 3D
        // and x86 all go.
        QTest::newRow("digits") << "Version 2 und abc123 oder 3D, 2.0 und x86"
                                << Words{"Version", "und", "oder", "und"};
        // Web addresses are skipped with their path and query, so the misspelt word in the query
        // is never checked.
        QTest::newRow("web") << "Siehe https://example.org/pfad?x=Wortt und www.tavolin.de/Seite."
                             << Words{"Siehe", "und"};
        // A mail address is skipped as a whole, dots and all.
        QTest::newRow("mail") << "Mail an max.mustermann@example.com bitte"
                              << Words{"Mail", "an", "bitte"};
        // Tokens in capitals only, umlauts included, are taken as abbreviations and not checked.
        QTest::newRow("capitals") << "NATO und UNO, ABKÜRZUNGEN aber Ausnahme"
                                  << Words{"und", "aber", "Ausnahme"};
        // Hyphens and apostrophes inside a word keep it whole, while quotes, brackets and hyphens
        // at its edges are cut off.
        QTest::newRow("joined") << "E-Mail-Adresse, Peter's „Zitat“ (Klammer) -Strich-"
                                << Words{"E-Mail-Adresse", "Peter's", "Zitat", "Klammer", "Strich"};
        // Single letters are dropped.
        QTest::newRow("single letters") << "a b c Wort" << Words{"Wort"};
        // An emoji splits the text like a blank.
        QTest::newRow("emoji") << "Fest🎂Kuchen 😀" << Words{"Fest", "Kuchen"};
        QTest::newRow("umlauts") << "Grüße aus Köln" << Words{"Grüße", "aus", "Köln"};
        QTest::newRow("empty") << "" << Words{};
    }
    void words() {
        QFETCH(QString, text);
        QFETCH(Words, words);
        QCOMPARE(wordsOf(text), words);
    }

    void known_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("right");
        QTest::newRow("de Haus") << "de_DE" << "Haus" << true;
        QTest::newRow("de Tagebuch") << "de_DE" << "Tagebuch" << true;
        QTest::newRow("de Wörterbuch") << "de_DE" << "Wörterbuch" << true;
        QTest::newRow("de Hauss") << "de_DE" << "Hauss" << false;
        QTest::newRow("de colour") << "de_DE" << "colour" << false;
        QTest::newRow("en color") << "en_US" << "color" << true;
        QTest::newRow("en colour") << "en_US" << "colour" << false;
        QTest::newRow("en Haus") << "en_US" << "Haus" << false;
    }
    void known() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        QFETCH(QString, language);
        QFETCH(QString, word);
        QFETCH(bool, right);
        TRechtschreibung r;
        // Points the personal list at a file nothing here creates, so only the dictionary decides.
        r.setWoerterbuchDatei(m_tmp.filePath(QStringLiteral("leer.txt")));
        QVERIFY(r.Laden(language));
        QCOMPARE(r.Richtig(word), right);
        QList<TRechtschreibung::Wort> wrong;
        // 'NATO 3D: ' is nine characters and its two tokens are never words, so the only possible
        // error is the word at offset 9 with its full length.
        if (!right) wrong.append({9, word.size()});
        QCOMPARE(r.Fehler(QStringLiteral("NATO 3D: ") + word), wrong);
    }

    void suggestions() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        TRechtschreibung r;
        r.setWoerterbuchDatei(m_tmp.filePath(QStringLiteral("leer.txt")));
        QVERIFY(r.Laden(QStringLiteral("de_DE")));
        const QStringList s = r.Vorschlaege(QStringLiteral("Tagebuhc"));
        QVERIFY2(s.contains(QStringLiteral("Tagebuch")), qPrintable(s.join(u',')));
        // At most five suggestions by default; the second argument lowers that cap.
        QVERIFY(s.size() <= 5);
        QVERIFY(r.Vorschlaege(QStringLiteral("Tagebuhc"), 2).size() <= 2);
    }

    // The personal list: read from its file, a new word appended as a line of its own.
    void personalList() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        const QString file = m_tmp.filePath(QStringLiteral("liste/eigene.txt"));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        // A duplicate, a blank line and blanks around a word: the list reads as two words, trimmed
        // and once each.
        const QByteArray before = "Tavolin\n  \xc3\x96rvexel \n\nTavolin\n";
        writeBytes(file, before);
        TRechtschreibung r;
        r.setWoerterbuchDatei(file);
        QVERIFY(r.Laden(QStringLiteral("de_DE")));
        QCOMPARE(r.EigeneWoerter(), (QStringList{"Tavolin", "Örvexel"}));
        QVERIFY(r.Richtig(QStringLiteral("Tavolin")));
        QVERIFY(r.Richtig(QStringLiteral("Örvexel")));
        QVERIFY(!r.Richtig(QStringLiteral("Grüßlichkeitt")));
        QSignalSpy changed(&r, &TRechtschreibung::Geaendert);
        QSignalSpy notes(&r, &TRechtschreibung::Meldung);
        // One add emits Geaendert once and appends the word as a UTF-8 line, leaving every byte
        // before it as it was.
        r.Hinzufuegen(QStringLiteral("Grüßlichkeitt"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(r.Richtig(QStringLiteral("Grüßlichkeitt")));
        QCOMPARE(fileBytes(file), before + QStringLiteral("Grüßlichkeitt\n").toUtf8());
        // a word the list has is not written again
        r.Hinzufuegen(QStringLiteral("Tavolin"));
        QCOMPARE(fileBytes(file), before + QStringLiteral("Grüßlichkeitt\n").toUtf8());
        // Neither add produced a Meldung.
        QCOMPARE(notes.count(), 0);
        // Ignorieren makes a word right for this object only and writes nothing, as the second
        // object below shows.
        r.Ignorieren(QStringLiteral("Quatschwortt"));
        QVERIFY(r.Richtig(QStringLiteral("Quatschwortt")));

        // another run: the added word is known, the ignored one is not
        TRechtschreibung again;
        again.setWoerterbuchDatei(file);
        QVERIFY(again.Laden(QStringLiteral("de_DE")));
        QVERIFY(again.Richtig(QStringLiteral("Grüßlichkeitt")));
        QVERIFY(!again.Richtig(QStringLiteral("Quatschwortt")));
        // a word of the list at the start of a sentence
        again.Hinzufuegen(QStringLiteral("blubberig"));
        QVERIFY(again.Richtig(QStringLiteral("Blubberig")));
    }

    // Adding a word touches no byte the file had: another program's list (Latin-1) is only
    // read, with one note a run; blank lines, blanks and CRs stay; a linked list stays a link.
    void addKeepsTheFile_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("known"); // a word of the file, known after reading it
        QTest::addColumn<bool>("readOnly");
        // These bytes are not valid UTF-8, so the list is only read: readOnly is true and no word
        // is appended.
        QTest::newRow("Latin-1") << QByteArray("M\xfcllerix\nStra\xdf" "ex\n") << false
                                 << "Müllerix" << true;
        QTest::newRow("blank lines and CRs")
            << QByteArray("einsx\r\n\r\n  zweix \t\r\neinsx\n\n\n") << false << "zweix" << false;
        // A missing final line break is added before the first new word.
        QTest::newRow("no line break at the end") << QByteArray("einsx\nzweix") << false << "zweix"
                                                  << false;
        // A CR alone at the end is not a line end here: an LF follows it, so the new words come
        // after a CRLF.
        QTest::newRow("CR at the end") << QByteArray("einsx\r") << false << "einsx" << false;
        // An empty file: known is empty, so the reading checks are skipped, and the words are
        // written from the first byte.
        QTest::newRow("empty file") << QByteArray() << false << "" << false;
        QTest::newRow("link to a UTF-8 list")
            << QByteArray("Gr\xc3\xbc\xc3\x9f" "ix\r\n\r\nzweix") << true << "Grüßix" << false;
        QTest::newRow("link to a Latin-1 list") << QByteArray("M\xfcllerix\n") << true
                                                << "Müllerix" << true;
    }
    void addKeepsTheFile() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        QFETCH(QByteArray, before);
        QFETCH(bool, linked);
        QFETCH(QString, known);
        QFETCH(bool, readOnly);
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("Woerterbuch.txt"));
        // With linked set, the list path is a symbolic link and the bytes are written to and
        // compared at its target.
        const QString target = linked ? dir.filePath(QStringLiteral("andere/words")) : list;
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        writeBytes(target, before);
        if (linked) QVERIFY(QFile::link(target, list));
        TRechtschreibung r;
        r.setWoerterbuchDatei(list);
        QVERIFY(r.Laden(QStringLiteral("de_DE")));
        if (!known.isEmpty()) {
            QVERIFY(r.Richtig(known));
            // The suffix gives a word found neither in the file nor the dictionary, so the check
            // above passes only through the file.
            QVERIFY(!r.Richtig(known + QStringLiteral("zz"))); // the dictionary lacks them
        }
        QSignalSpy notes(&r, &TRechtschreibung::Meldung);
        r.Hinzufuegen(QStringLiteral("Wortneuu"));
        r.Hinzufuegen(QStringLiteral("Zweitwortt"));
        QVERIFY(r.Richtig(QStringLiteral("Wortneuu")));
        QVERIFY(r.Richtig(QStringLiteral("Zweitwortt")));
        QByteArray after = before;
        if (!readOnly) {
            // For example 'einsx\nzweix' becomes 'einsx\nzweix\nWortneuu\nZweitwortt\n'.
            if (!after.isEmpty() && !after.endsWith('\n')) after += '\n';
            after += "Wortneuu\nZweitwortt\n";
        }
        QCOMPARE(fileBytes(target), after);
        // Writing goes through the link; the link is not replaced by a regular file.
        QCOMPARE(QFileInfo(list).isSymLink(), linked);
        // one note for a list that is only read, none otherwise
        QCOMPARE(notes.count(), readOnly ? 1 : 0);
        if (readOnly) {
            QVERIFY(notes.at(0).at(0).toString().contains(QStringLiteral("nicht in UTF-8")));
            // The second argument of Meldung is false for this note; the write errors further down
            // come with true.
            QCOMPARE(notes.at(0).at(1).toBool(), false);
        }
        // the next run knows the words written
        TRechtschreibung again;
        again.setWoerterbuchDatei(list);
        QVERIFY(again.Laden(QStringLiteral("de_DE")));
        // Words added to a list that is only read live for that run, so the next one does not know
        // them.
        QCOMPARE(again.Richtig(QStringLiteral("Wortneuu")), !readOnly);
    }

    // A FIFO, a folder or a device as the list is never opened: the checker neither hangs nor
    // reads forever, says once why the list is not used, and still takes words for the run.
    void listNotAFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("background");
        for (const bool background : {false, true}) {
            const char *how = background ? "beside the GUI thread" : "at once";
            QTest::addRow("FIFO, %s", how) << "fifo" << background;
            QTest::addRow("folder, %s", how) << "folder" << background;
            QTest::addRow("link to /dev/zero, %s", how) << "zero" << background;
        }
    }
    void listNotAFile() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        QFETCH(QString, kind);
        QFETCH(bool, background);
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("Woerterbuch.txt"));
        if (kind == QLatin1String("fifo"))
            QVERIFY(::mkfifo(QFile::encodeName(list).constData(), 0600) == 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(list));
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), list));
        // lstat, not stat, so a link is seen as the link; the same type and inode afterwards show
        // that nothing replaced it.
        struct stat was {};
        QVERIFY(::lstat(QFile::encodeName(list).constData(), &was) == 0);
        // a read that blocks would never come back: the watchdog ends the test
        ::alarm(60);
        // Cancels the alarm on every way out of the test, a failed check included.
        const auto disarm = qScopeGuard([] { ::alarm(0); });
        TRechtschreibung r;
        r.setWoerterbuchDatei(list);
        QSignalSpy notes(&r, &TRechtschreibung::Meldung);
        // In the background case the wait is on woerterbuchGelesen, since LadenImHintergrund
        // returns nothing to check.
        if (background) {
            r.LadenImHintergrund(QStringLiteral("de_DE"));
            QTRY_VERIFY_WITH_TIMEOUT(r.woerterbuchGelesen(), 15000);
        } else {
            QVERIFY(r.Laden(QStringLiteral("de_DE")));
        }
        QCOMPARE(notes.count(), 1);
        const QString note = notes.at(0).at(0).toString();
        QVERIFY2(note.contains(QStringLiteral("keine gewöhnliche Datei")), qPrintable(note));
        QVERIFY2(note.contains(QStringLiteral("nur bis zum Programmende")), qPrintable(note));
        // The word is kept in memory, and the note is not given a second time.
        r.Hinzufuegen(QStringLiteral("Wortneuu"));
        QCOMPARE(r.EigeneWoerter(), QStringList{QStringLiteral("Wortneuu")});
        QCOMPARE(notes.count(), 1);
        struct stat now {};
        QVERIFY(::lstat(QFile::encodeName(list).constData(), &now) == 0);
        QCOMPARE(now.st_mode, was.st_mode);
        QCOMPARE(now.st_ino, was.st_ino);
        // Lets background work end before the checker and the folder are destroyed.
        if (background) QTRY_VERIFY_WITH_TIMEOUT(!r.laedt(), 15000);
    }

    // The list is read beside the GUI thread; a word added before it arrived is written
    // after it, at the end of the file.
    void listReadInTheBackground() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("Woerterbuch.txt"));
        // No line break at the end, so the delayed write must add one before the word.
        writeBytes(list, "Tavolinwort\nOrvexwort");
        TRechtschreibung r;
        r.setWoerterbuchDatei(list);
        QSignalSpy changed(&r, &TRechtschreibung::Geaendert);
        r.LadenImHintergrund(QStringLiteral("de_DE"));
        QVERIFY(!r.woerterbuchGelesen()); // nothing read on this thread
        r.Hinzufuegen(QStringLiteral("Frueherwortt"));
        // A word added before the list is read is held back: the file still has its old bytes.
        QCOMPARE(fileBytes(list), QByteArray("Tavolinwort\nOrvexwort"));
        QTRY_VERIFY_WITH_TIMEOUT(r.woerterbuchGelesen(), 15000);
        // Once the list is read the held word is appended after an added line break.
        QCOMPARE(fileBytes(list), QByteArray("Tavolinwort\nOrvexwort\nFrueherwortt\n"));
        QVERIFY(changed.count() >= 2); // the word, then the list's arrival
        QTRY_VERIFY_WITH_TIMEOUT(r.istGeladen(), 15000);
        QVERIFY(r.Richtig(QStringLiteral("Orvexwort")));
        QVERIFY(r.Richtig(QStringLiteral("Frueherwortt")));
        QVERIFY(!r.Richtig(QStringLiteral("Fremdwortt")));

        // another list chosen once the dictionary is there: read beside the GUI thread too
        const QString other = dir.filePath(QStringLiteral("andere.txt"));
        writeBytes(other, "Fremdwortt\n");
        r.setWoerterbuchDatei(other);
        // Right after switching lists the new list's words are unknown, and once it is read the
        // old list's words are gone.
        QVERIFY(!r.Richtig(QStringLiteral("Fremdwortt")));
        QTRY_VERIFY_WITH_TIMEOUT(r.woerterbuchGelesen(), 15000);
        QVERIFY(r.Richtig(QStringLiteral("Fremdwortt")));
        QVERIFY(!r.Richtig(QStringLiteral("Orvexwort")));
        QTRY_VERIFY_WITH_TIMEOUT(!r.laedt(), 15000);
    }

    // A list above GrosseListe: its words are known and a new one is appended, but they are
    // not held as a list.
    void largeList() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("Woerterbuch.txt"));
        QByteArray big;
        big.reserve(TRechtschreibung::GrosseListe + 64);
        // Lines of the same stem and a base-36 counter until the size first passes GrosseListe.
        for (int i = 0; big.size() <= TRechtschreibung::GrosseListe; ++i)
            big += "Langlistwort" + QByteArray::number(i, 36) + '\n';
        writeBytes(list, big);
        TRechtschreibung r;
        r.setWoerterbuchDatei(list);
        r.LadenImHintergrund(QStringLiteral("de_DE"));
        QTRY_VERIFY_WITH_TIMEOUT(r.istGeladen() && r.woerterbuchGelesen(), 60000);
        QVERIFY(r.Richtig(QStringLiteral("Langlistwort0")));
        QVERIFY(r.Richtig(QStringLiteral("Langlistwort") + QString::number(20000, 36)));
        // A made-up ending and a cut-off stem are both wrong, so the words are matched whole.
        QVERIFY(!r.Richtig(QStringLiteral("Langlistwortx!")));
        QVERIFY(!r.Richtig(QStringLiteral("Langlistwor")));
        QCOMPARE(r.EigeneWoerter(), QStringList());
        r.Hinzufuegen(QStringLiteral("Neuwortt"));
        QCOMPARE(r.EigeneWoerter(), QStringList{QStringLiteral("Neuwortt")});
        const QByteArray after = fileBytes(list);
        // 'Neuwortt\n' is 9 bytes; the file already ends in a line break, so none is added.
        QCOMPARE(after.size(), big.size() + 9);
        QVERIFY(after.startsWith(big));
        QVERIFY(after.endsWith("\nNeuwortt\n"));
    }

    // A list that cannot be written: an error, and the word is known for this run.
    void personalListUnwritable() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        // A regular file is used as a folder name below, so creating the list and every write to
        // it fail.
        const QString blocker = m_tmp.filePath(QStringLiteral("datei"));
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TRechtschreibung r;
        r.setWoerterbuchDatei(blocker + QStringLiteral("/unter/liste.txt"));
        QVERIFY(r.Laden(QStringLiteral("de_DE")));
        QSignalSpy notes(&r, &TRechtschreibung::Meldung);
        r.Hinzufuegen(QStringLiteral("Wortneuu"));
        QCOMPARE(notes.count(), 1);
        QVERIFY(notes.at(0).at(0).toString().contains(QStringLiteral("nicht geschrieben")));
        // A failed write comes with true as the second argument of Meldung.
        QCOMPARE(notes.at(0).at(1).toBool(), true);
        QVERIFY(r.Richtig(QStringLiteral("Wortneuu")));
    }

    // A write that fails half-way (here: the file size limit) says why in German and leaves
    // no half line behind.
    void personalListWriteFails() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("Woerterbuch.txt"));
        const QByteArray before = "einsx\nzweix\n";
        writeBytes(list, before);
        TRechtschreibung r;
        r.setWoerterbuchDatei(list);
        QVERIFY(r.Laden(QStringLiteral("de_DE")));
        QSignalSpy notes(&r, &TRechtschreibung::Meldung);
        rlimit old{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
        // SIGXFSZ is ignored so a write beyond the size limit fails with an error instead of
        // ending the process.
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = old;
        // The list has 12 bytes, so the limit is 15.
        tight.rlim_cur = rlim_t(before.size() + 3); // three bytes of the word fit
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &tight) == 0);
        r.Hinzufuegen(QStringLiteral("Wortneuu"));
        // Limit and signal handler are put back right after the add, before any check could return
        // early and leave them set.
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &old) == 0);
        std::signal(SIGXFSZ, oldSignal);
        QCOMPARE(notes.count(), 1);
        const QString note = notes.at(0).at(0).toString();
        QVERIFY2(note.contains(QStringLiteral("Die Datei ist zu groß für den Datenträger.")),
                 qPrintable(note));
        QCOMPARE(notes.at(0).at(1).toBool(), true);
        // The three bytes that fitted were taken away again: the file is back to its 12 bytes.
        QCOMPARE(fileBytes(list), before);
        QVERIFY(r.Richtig(QStringLiteral("Wortneuu")));
    }

    void listBesideBackups() {
        UseTestFolders(m_tmp);
        QCOMPARE(TRechtschreibung::WoerterbuchDatei(),
                 m_tmp.filePath(QStringLiteral("data/orvex/Tavolin/Woerterbuch.txt")));
        // The list and the backups share one parent folder.
        QCOMPARE(QFileInfo(TRechtschreibung::WoerterbuchDatei()).path(),
                 QFileInfo(TSicherung::Ordner()).path());
    }

    void backgroundLoad() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        TRechtschreibung r;
        QSignalSpy loaded(&r, &TRechtschreibung::Geladen);
        r.LadenImHintergrund(QStringLiteral("de_DE"));
        // Directly after the call the checker may be loading or done, but it is never loaded while
        // still loading.
        QVERIFY(!r.istGeladen() || r.laedt() == false);
        QVERIFY(loaded.wait(15000));
        QVERIFY(r.istGeladen());
        QCOMPARE(r.Sprache(), QStringLiteral("de_DE"));
        // a missing dictionary: the signal comes, nothing is loaded, nothing is marked
        TRechtschreibung missing;
        // An unknown language still emits Geladen; with no dictionary every word counts as right.
        QSignalSpy none(&missing, &TRechtschreibung::Geladen);
        missing.LadenImHintergrund(QStringLiteral("xx_XX"));
        QVERIFY(none.wait(15000));
        QVERIFY(!missing.istGeladen());
        QVERIFY(missing.Richtig(QStringLiteral("Hauss")));
        // destroyed while still reading: no crash, no leak
        { TRechtschreibung early; early.LadenImHintergrund(QStringLiteral("de_DE")); }
    }

    // A large change passes over no block of it: loading a day, a paste, deleting it all. The
    // first line on screen has the right marks afterwards, also where marks of the text before
    // the change were left in the line.
    void largeChangePassesNoBlock_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<Words>("firstLine");
        QTest::newRow("load") << QStringLiteral("load") << Words{"Anfangg"};
        QTest::newRow("paste before marked words") << QStringLiteral("paste") << Words{"Anfangg"};
        QTest::newRow("delete all") << QStringLiteral("clear") << Words{};
    }
    void largeChangePassesNoBlock() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        QFETCH(QString, change);
        QFETCH(Words, firstLine);
        TRechtschreibung checker;
        QVERIFY(checker.Laden(QStringLiteral("de_DE")));
        QPlainTextEdit memo;
        memo.resize(600, 300);
        TRechtschreibMarker marker(&memo, checker, QStringLiteral("de_DE"));
        // The marker is switched on before text arrives, so the first text is marked without
        // further calls.
        marker.setAktiv(true);
        memo.setPlainText(QStringLiteral("Ein schoner Tag\nnoch ein Fehlre"));
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        // The first marks are waited for, so the count of passes starts from a settled state.
        QTRY_COMPARE(marked(&memo), (Words{"schoner", "Fehlre"}));

        QString big = QStringLiteral("Anfangg mit Fehler.\n");
        // Four times GrosseAenderung characters, so every variant is a large change by a wide
        // margin.
        while (big.size() < 4 * TRechtschreibMarker::GrosseAenderung)
            big += QStringLiteral("Eine Zeile ohne Fehler.\n");
        // Durchgaenge counts the marker's passes over blocks; differences from this value measure
        // what the change cost.
        const quint64 before = marker.Durchgaenge();
        if (change == QLatin1String("load")) {
            memo.setPlainText(big);
        } else if (change == QLatin1String("paste")) {
            QTextCursor c(memo.document());
            c.insertText(big);
        } else {
            QTextCursor c(memo.document());
            c.insertText(big); // a large text first, then all of it goes
            memo.selectAll();
            memo.textCursor().removeSelectedText();
        }
        // Over 600 blocks show the text arrived as many blocks; the clear case has removed them
        // again.
        QVERIFY(memo.document()->blockCount() > 600 || change == QLatin1String("clear"));
        // the text is there before any block of it was passed (loading first empties the memo,
        // a small change of its one block)
        QVERIFY2(marker.Durchgaenge() - before <= 1,
                 qPrintable(QString::number(marker.Durchgaenge() - before)));
        // Like marked, but for the first block only, where marks of the earlier text could remain.
        const auto firstMarks = [&memo] {
            Words out;
            const QTextBlock b = memo.document()->firstBlock();
            for (const QTextLayout::FormatRange &r : b.layout()->formats())
                if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                    out << b.text().mid(r.start, r.length);
            return out;
        };
        QTRY_COMPARE(firstMarks(), firstLine);
        // checking what is on screen passes only over a screenful of blocks
        QVERIFY(marker.Durchgaenge() - before < 100);
    }

    // --- in the main window ---

    // A loaded day gets its marks without being changed by them.
    void marksOnLoad() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        Env env;
        QVERIFY(env.ready());
        QVERIFY(env.calendarWith(
            env.path(QStringLiteral("k.db")),
            {insertRow(1, QDate(2026, 12, 14), 1,
                       QStringLiteral("Heute war ein schoner Tag\\nmit NATO, 3D und Fehlre "
                                      "auf https://x.de/Fehlre"))}));
        env.selectDay(QDate(2026, 12, 14));
        QVERIFY(waitLoaded(env.win()));
        // NATO, 3D and the web address are not marked; the misspelt word inside the address is
        // skipped and only the free one is marked.
        QTRY_COMPARE(marked(env.memo()), (Words{"schoner", "Fehlre"}));
        // Putting on marks is no edit of the entry.
        QVERIFY(!env.win()->MemoModified());
        QCOMPARE(env.memoColour(), kCream);
        QVERIFY(env.noStrayBoxes());
    }

    // The switch takes the marks away and is kept in the settings file for the next start.
    void switchOff() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        Env env;
        QVERIFY(env.ready());
        QAction *item = env.win()->findChild<QAction *>(QStringLiteral("mms_Rechtschreibung"));
        QVERIFY(item);
        auto *menu = env.win()->findChild<QMenu *>(QStringLiteral("mm_Eintrag"));
        QVERIFY(menu->actions().contains(item));
        QCOMPARE(item->text(), QStringLiteral("Rechtschreibung prüfen"));
        QVERIFY(item->isChecked());
        QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")),
                                 {insertRow(1, QDate(2026, 12, 14), 1,
                                            QStringLiteral("ein schoner Tag"))}));
        env.selectDay(QDate(2026, 12, 14));
        QVERIFY(waitLoaded(env.win()));
        QTRY_COMPARE(marked(env.memo()), Words{"schoner"});
        item->trigger();
        QVERIFY(!item->isChecked());
        // The marks go at once, without waiting.
        QCOMPARE(marked(env.memo()), Words{});
        env.win()->close();
        // The off state reaches the settings file when the window closes.
        QVERIFY(fileBytes(env.opt().PrgConfFile()).contains("spellCheck"));

        // the next start finds it off and marks nothing
        env.app.reset();
        env.app = std::make_unique<TTavolinApp>();
        env.win()->show();
        QVERIFY(QTest::qWaitForWindowActive(env.win()));
        item = env.win()->findChild<QAction *>(QStringLiteral("mms_Rechtschreibung"));
        QVERIFY(!item->isChecked());
        QVERIFY(env.openCalendar(env.path(QStringLiteral("k.db"))));
        env.selectDay(QDate(2026, 12, 14));
        // A short wait lets pending events run; with checking off no marks may appear.
        QTest::qWait(100);
        QCOMPARE(marked(env.memo()), Words{});
        item->trigger();
        QVERIFY(waitLoaded(env.win()));
        QTRY_COMPARE(marked(env.memo()), Words{"schoner"});
        QVERIFY(env.noStrayBoxes());
    }

    // A megabyte entry: the blocks on screen are checked, the others when they come into view.
    void largeEntryOnScreenOnly() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        QString text;
        while (text.size() < 1024 * 1024)
            text += QStringLiteral("Ein Satz mit einem Fehlerwortt und sonst richtigen Wörtern.\\n");
        text += QStringLiteral("Das letzte Schlusswortt");
        Env env;
        QVERIFY(env.ready());
        QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")),
                                 {insertRow(1, QDate(2026, 12, 14), 1, text)}));
        env.selectDay(QDate(2026, 12, 14));
        QVERIFY(waitLoaded(env.win()));
        QPlainTextEdit *memo = env.memo();
        const QTextBlock first = memo->document()->firstBlock();
        const QTextBlock last = memo->document()->lastBlock();
        // More than 10000 blocks, far beyond one screen.
        QVERIFY(memo->document()->blockCount() > 10000);
        QTRY_VERIFY(markedIn(first, QStringLiteral("Fehlerwortt")));
        // The last block is far below the view, so it has no marks yet.
        QVERIFY(!markedIn(last, QStringLiteral("Schlusswortt")));
        // Scrolling to the end brings the last block into view, which gets it checked.
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
        QTRY_VERIFY(markedIn(last, QStringLiteral("Schlusswortt")));
        // Marks put on while scrolling are no edit either.
        QVERIFY(!env.win()->MemoModified());
    }

    // The popup over an unknown word: suggestions, the word list, then the usual three items.
    void popup_data() {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("inList");
        // Choosing the first suggestion replaces the word, turning the memo into 'Ein Tagebuch'.
        QTest::newRow("suggestion") << "pum_Vorschlag1" << "Ein Tagebuch" << false;
        QTest::newRow("add") << "pum_Hinzufuegen" << "Ein Tagebuhc" << true;
        QTest::newRow("ignore") << "pum_Ignorieren" << "Ein Tagebuhc" << false;
    }
    void popup() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        QFETCH(QString, pick);
        QFETCH(QString, memo);
        QFETCH(bool, inList);
        Env env;
        QVERIFY(env.ready());
        QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")),
                                 {insertRow(1, QDate(2026, 12, 14), 1,
                                            QStringLiteral("Ein Tagebuhc"))}));
        env.selectDay(QDate(2026, 12, 14));
        QVERIFY(waitLoaded(env.win()));
        QTRY_COMPARE(marked(env.memo()), Words{"Tagebuhc"});
        QStringList items;
        answerPopup(&items, pick);
        popupAt(env.memo(), QStringLiteral("Tagebuhc"));
        QVERIFY(!items.isEmpty());
        // suggestions first (at most 5), then the list's two commands, then the usual three
        const int suggestions = int(items.indexOf(QStringLiteral("-")));
        QVERIFY2(suggestions >= 1 && suggestions <= 5, qPrintable(items.join(u',')));
        for (int i = 0; i < suggestions; ++i)
            QCOMPARE(items.at(i), QStringLiteral("pum_Vorschlag%1").arg(i + 1));
        QCOMPARE(items.mid(suggestions),
                 (QStringList{"-", "pum_Hinzufuegen", "pum_Ignorieren", "-", "pum_Kopieren",
                              "pum_Ausschneiden", "pum_Einfuegen"}));
        QCOMPARE(env.win()->MemoText(), memo);
        // After each of the three choices the word is no longer marked.
        QTRY_COMPARE(marked(env.memo()), Words{});
        // Only adding writes the word into the list file.
        QCOMPARE(fileBytes(TRechtschreibung::WoerterbuchDatei()).contains("Tagebuhc"), inList);
        // a replaced word is an edit of the entry
        QCOMPARE(env.win()->MemoModified(), pick == QLatin1String("pum_Vorschlag1"));
        // Removes the list file, so a word added in one row does not carry into the next.
        QFile::remove(TRechtschreibung::WoerterbuchDatei());
        QVERIFY(env.noStrayBoxes());
    }

    // Another program's list (Latin-1) as the word list: "add" in the popup leaves it as it
    // was and says once why the word is kept for this run only.
    void popupAddToForeignList() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        Env env;
        QVERIFY(env.ready());
        const QString list = TRechtschreibung::WoerterbuchDatei();
        QVERIFY(QDir().mkpath(QFileInfo(list).path()));
        // Latin-1 bytes and a CRLF, so the checker only reads this list.
        const QByteArray before = "M\xfcllerix\r\nanderes\n";
        writeBytes(list, before);
        // Removes the list on every way out, so later tests do not read it.
        const auto cleanup = qScopeGuard([list] { QFile::remove(list); });
        QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")),
                                 {insertRow(1, QDate(2026, 12, 14), 1,
                                            QStringLiteral("Müllerix Tagebuhc Tagebuhcc"))}));
        env.selectDay(QDate(2026, 12, 14));
        QVERIFY(waitLoaded(env.win()));
        QTRY_COMPARE(marked(env.memo()), (Words{"Tagebuhc", "Tagebuhcc"}));
        // Answers the one note box the add is expected to raise.
        env.answers->answerBox(QMessageBox::Ok);
        QStringList items;
        answerPopup(&items, QStringLiteral("pum_Hinzufuegen"));
        popupAt(env.memo(), QStringLiteral("Tagebuhc "));
        QVERIFY(env.answers->waitDone());
        QCOMPARE(env.boxTexts().size(), 1);
        QVERIFY2(env.boxTexts().at(0).contains(QStringLiteral("nicht in UTF-8")),
                 qPrintable(env.boxTexts().at(0)));
        QTRY_COMPARE(marked(env.memo()), Words{"Tagebuhcc"});
        // the second word: no second note
        items.clear();
        answerPopup(&items, QStringLiteral("pum_Hinzufuegen"));
        popupAt(env.memo(), QStringLiteral("Tagebuhcc"));
        QTRY_COMPARE(marked(env.memo()), Words{});
        QCOMPARE(env.boxTexts().size(), 1);
        // The list keeps its Latin-1 bytes after both adds, although neither word is marked any
        // more.
        QCOMPARE(fileBytes(list), before);
        QVERIFY(env.noStrayBoxes());
    }

    // Over a known word the popup is the usual one.
    void popupKnownWord() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        Env env;
        QVERIFY(env.ready());
        QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")),
                                 {insertRow(1, QDate(2026, 12, 14), 1,
                                            QStringLiteral("Ein Tagebuhc"))}));
        env.selectDay(QDate(2026, 12, 14));
        QVERIFY(waitLoaded(env.win()));
        QTRY_COMPARE(marked(env.memo()), Words{"Tagebuhc"});
        QStringList items;
        // An empty pick only records the items and closes the menu.
        answerPopup(&items, QString());
        popupAt(env.memo(), QStringLiteral("Ein"));
        // Over a known word there are no suggestions, no list commands and no separators.
        QCOMPARE(items, (QStringList{"pum_Kopieren", "pum_Ausschneiden", "pum_Einfuegen"}));
    }

    // The installed dictionaries, German and English (USA) first, each offered in the menu.
    void installedLanguages() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        const QStringList all = TRechtschreibung::Sprachen();
        QVERIFY(all.contains(QStringLiteral("de_DE")));
        QVERIFY(all.contains(QStringLiteral("en_US")));
        // de_DE and en_US lead; the rest follows sorted, with no language twice.
        QCOMPARE(all.mid(0, 2), (QStringList{"de_DE", "en_US"}));
        QStringList rest = all.mid(2);
        QStringList sorted = rest;
        sorted.sort();
        QCOMPARE(rest, sorted);
        QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), all.size());
        QCOMPARE(TRechtschreibung::SprachName(QStringLiteral("de_DE")), QStringLiteral("Deutsch"));
        QCOMPARE(TRechtschreibung::SprachName(QStringLiteral("en_US")),
                 QStringLiteral("Englisch (USA)"));
        // A language without a name in the program is named in its own language, with its code
        // after a dash.
        QCOMPARE(TRechtschreibung::SprachName(QStringLiteral("fr_FR")),
                 QStringLiteral("français (France) – fr_FR"));
        Env env;
        QVERIFY(env.ready());
        auto *menu = env.win()->findChild<QMenu *>(QStringLiteral("mms_RechtschreibSprache"));
        QVERIFY(menu);
        QVERIFY(env.win()->findChild<QMenu *>(QStringLiteral("mm_Eintrag"))
                    ->actions()
                    .contains(menu->menuAction()));
        QStringList offered;
        for (QAction *a : menu->actions()) {
            // Every entry is checkable and in an exclusive group, so at most one language is
            // checked at a time.
            QVERIFY(a->isCheckable());
            QVERIFY(a->actionGroup() && a->actionGroup()->isExclusive());
            // Each entry carries its language code in data(), in the same order as Sprachen.
            offered << a->data().toString();
        }
        QCOMPARE(offered, all);
        QCOMPARE(menu->actions().at(0)->objectName(), QStringLiteral("mmi_RechtschreibungDeutsch"));
        QCOMPARE(menu->actions().at(1)->objectName(),
                 QStringLiteral("mmi_RechtschreibungEnglisch"));
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Englisch (USA)"));
        // German is checked when no calendar asked for another language.
        QVERIFY(menu->actions().at(0)->isChecked());
    }

    // With English menus a calendar is still checked in German: its own choice, not the
    // program's language.
    void englishMenusGermanCalendar() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        // The English translation is loaded from the languages folder next to the executable.
        const QString qm = QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../languages/tavolin_en.qm");
        auto *english = new QTranslator;
        QVERIFY2(english->load(qm), qPrintable(qm));
        QVERIFY(QCoreApplication::installTranslator(english));
        const QLocale before;
        // Sets the default locale to English too, so a spell-check language taken from the locale
        // would show in the checks below.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Puts back the locale and removes the translator on every way out, so later tests run in
        // German.
        const auto restore = qScopeGuard([before, english] {
            QLocale::setDefault(before);
            QCoreApplication::removeTranslator(english);
            delete english;
        });
        Env env;
        QVERIFY(env.ready());
        // the menus speak English
        QCOMPARE(env.action("mms_Rechtschreibung")->text(), QStringLiteral("Check spelling"));
        QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")),
                                 {insertRow(1, QDate(2026, 12, 14), 1,
                                            QStringLiteral("Das ist ein schoner Tag"))}));
        env.selectDay(QDate(2026, 12, 14));
        // The calendar's language is de_DE by default, even with English menus and locale.
        QCOMPARE(env.win()->RechtschreibSprache(), QStringLiteral("de_DE"));
        QVERIFY(env.action("mmi_RechtschreibungDeutsch")->isChecked());
        QVERIFY(waitLoaded(env.win()));
        QCOMPARE(env.win()->Rechtschreibung()->Sprache(), QStringLiteral("de_DE"));
        QTRY_COMPARE(marked(env.memo()), Words{"schoner"});
        QVERIFY(env.noStrayBoxes());
    }

    // English (USA) chosen for calendar A: A is checked in English, B stays German, also
    // after reopening and after a restart; the choice is in the settings file.
    void languagePerCalendar() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        Env env;
        QVERIFY(env.ready());
        const QString a = env.path(QStringLiteral("a.db"));
        const QString b = env.path(QStringLiteral("b.db"));
        const QDate day(2026, 12, 14);
        const QString text = QStringLiteral("The colour of the color Haus");
        QVERIFY(env.calendarWith(b, {insertRow(1, day, 1, text)}));
        QVERIFY(env.calendarWith(a, {insertRow(1, day, 1, text)}));
        env.selectDay(day);
        QVERIFY(waitLoaded(env.win()));
        // German marks the English words but not 'Haus'; the calendar created last, A, is the open
        // one, as the checks below confirm.
        QTRY_COMPARE(marked(env.memo()), (Words{"The", "colour", "of", "the", "color"}));

        QAction *english = env.action("mmi_RechtschreibungEnglisch");
        QVERIFY(english);
        english->trigger();
        QVERIFY(english->isChecked());
        QVERIFY(!env.action("mmi_RechtschreibungDeutsch")->isChecked());
        QCOMPARE(env.win()->RechtschreibSprache(), QStringLiteral("en_US"));
        // read beside the window, then the memo is marked anew
        QTRY_COMPARE_WITH_TIMEOUT(env.win()->Rechtschreibung()->Sprache(), QStringLiteral("en_US"),
                                  15000);
        // The US dictionary marks the British 'colour' and the German 'Haus'.
        QTRY_COMPARE(marked(env.memo()), (Words{"colour", "Haus"}));

        // Opens a calendar and selects the day, then waits up to 15 seconds for the checker's
        // language and 5 seconds for the marks; false at the first mismatch lets QVERIFY report
        // it.
        const auto check = [&](const QString &file, const QString &sprache, const Words &marks) {
            if (!env.openCalendar(file)) return false;
            env.selectDay(day);
            if (env.win()->RechtschreibSprache() != sprache) return false;
            const char *item = sprache == QLatin1String("en_US") ? "mmi_RechtschreibungEnglisch"
                                                                 : "mmi_RechtschreibungDeutsch";
            if (!env.action(item)->isChecked()) return false;
            if (!QTest::qWaitFor(
                    [&] { return env.win()->Rechtschreibung()->Sprache() == sprache; }, 15000))
                return false;
            return QTest::qWaitFor([&] { return marked(env.memo()) == marks; }, 5000);
        };
        const Words german = {"The", "colour", "of", "the", "color"};
        const Words american = {"colour", "Haus"};
        // B, A, B: each switch of calendar loads the right language again.
        QVERIFY(check(b, QStringLiteral("de_DE"), german));
        QVERIFY(check(a, QStringLiteral("en_US"), american));
        QVERIFY(check(b, QStringLiteral("de_DE"), german));
        QVERIFY(env.noStrayBoxes());
        env.win()->close();
        const QByteArray settings = fileBytes(env.opt().PrgConfFile());
        // Only a choice other than German is stored, keyed by the calendar's file path.
        QVERIFY(settings.contains("spellLanguage:" + QFile::encodeName(a)));
        QVERIFY(!settings.contains("spellLanguage:" + QFile::encodeName(b)));

        // the next start remembers it
        env.app.reset();
        // A fresh start reads the stored choice from the settings file.
        env.start();
        QVERIFY(env.ready());
        QVERIFY(check(a, QStringLiteral("en_US"), american));
        QVERIFY(check(b, QStringLiteral("de_DE"), german));
        // back to German for A: nothing of A is kept any more
        QVERIFY(env.openCalendar(a));
        env.action("mmi_RechtschreibungDeutsch")->trigger();
        QCOMPARE(env.win()->RechtschreibSprache(), QStringLiteral("de_DE"));
        env.win()->close();
        // Going back to German removes A's entry instead of storing de_DE.
        QVERIFY(!fileBytes(env.opt().PrgConfFile()).contains("spellLanguage:"));
        QVERIFY(env.noStrayBoxes());
    }

    // The choice is kept by the calendar's full path; a language without its dictionary is
    // told once and marks nothing.
    void languageSettings() {
        TXMLPropStorage settings(QStringLiteral("Kalender"),
                                 m_tmp.filePath(QStringLiteral("sprachen.xml")));
        const QString a = m_tmp.filePath(QStringLiteral("x/Tagebuch.db"));
        const QString b = m_tmp.filePath(QStringLiteral("y/Tagebuch.db"));
        // A calendar without an entry gets de_DE.
        QCOMPARE(TRechtschreibung::KalenderSprache(settings, a), QStringLiteral("de_DE"));
        TRechtschreibung::setKalenderSprache(settings, a, QStringLiteral("en_US"));
        TRechtschreibung::setKalenderSprache(settings, b, QStringLiteral("de_DE"));
        settings.Save();
        TXMLPropStorage again(QStringLiteral("Kalender"), settings.FileName());
        again.Restore();
        QCOMPARE(TRechtschreibung::KalenderSprache(again, a), QStringLiteral("en_US"));
        QCOMPARE(TRechtschreibung::KalenderSprache(again, b), QStringLiteral("de_DE"));
        // An empty path gets the default too.
        QCOMPARE(TRechtschreibung::KalenderSprache(again, QString()), QStringLiteral("de_DE"));
        // the same file by another spelling of its path
        QCOMPARE(TRechtschreibung::KalenderSprache(
                     again, m_tmp.filePath(QStringLiteral("x/../x/Tagebuch.db"))),
                 QStringLiteral("en_US"));
    }

    // A switch while the first dictionary is still read: the last one asked for wins.
    void switchWhileReading() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        TRechtschreibung r;
        r.setWoerterbuchDatei(m_tmp.filePath(QStringLiteral("leer.txt")));
        r.LadenImHintergrund(QStringLiteral("de_DE"));
        // The second request comes before the first is done.
        r.LadenImHintergrund(QStringLiteral("en_US"));
        QTRY_COMPARE_WITH_TIMEOUT(r.Sprache(), QStringLiteral("en_US"), 15000);
        // Waits until loading is over, then checks that the earlier de_DE request did not replace
        // the language when it finished late.
        QVERIFY(!r.laedt() || QTest::qWaitFor([&r] { return !r.laedt(); }, 15000));
        QCOMPARE(r.Sprache(), QStringLiteral("en_US"));
        QVERIFY(r.Richtig(QStringLiteral("color")));
        QVERIFY(!r.Richtig(QStringLiteral("Haus")));
    }

private:
    // One folder for the whole run, set up in initTestCase; tests that must not share files create
    // their own QTemporaryDir.
    QTemporaryDir m_tmp;
};

QTEST_MAIN(TstRechtschreibung)
#include "tst_rechtschreibung.moc"
