// Spell-check: the checker without a window (TRechtschreibung), the marks on the memo and
// its popup in the main window.

#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include "mainenv.h"
#include "rechtschreibmarker.h"
#include "rechtschreibung.h"
#include "sicherung.h"

namespace {

using Words = QStringList;

Words wordsOf(const QString &text) {
    Words out;
    for (const TRechtschreibung::Wort &w : TRechtschreibung::Woerter(text))
        out << text.mid(w.start, w.laenge);
    return out;
}

// The words of the memo under a red wave, in document order.
Words marked(const QPlainTextEdit *memo) {
    Words out;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange &r : b.layout()->formats())
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                out << b.text().mid(r.start, r.length);
    return out;
}

bool markedIn(const QTextBlock &b, const QString &word) {
    for (const QTextLayout::FormatRange &r : b.layout()->formats())
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline &&
            b.text().mid(r.start, r.length) == word)
            return true;
    return false;
}

// Answers the next popup menu: notes its items' names and triggers the one named `pick`.
void answerPopup(QStringList *items, const QString &pick) {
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
        menu->close();
        if (chosen) chosen->trigger();
    });
    timer->start();
}

// The memo's context menu at the middle of the first `word` in it.
void popupAt(QPlainTextEdit *memo, const QString &word) {
    QTextCursor c(memo->document());
    c.setPosition(int(memo->toPlainText().indexOf(word)) + int(word.size()) / 2);
    const QPoint p = memo->cursorRect(c).center();
    emit memo->customContextMenuRequested(p);
}

bool waitLoaded(TtvMainForm *win) {
    return QTest::qWaitFor([win] { return win->Rechtschreibung()->istGeladen(); }, 15000);
}

} // namespace

class TstRechtschreibung : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_tmp.isValid());
        UseTestFolders(m_tmp);
    }

    void words_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Words>("words");
        QTest::newRow("sentence") << "Das ist ein Tset." << Words{"Das", "ist", "ein", "Tset"};
        QTest::newRow("digits") << "Version 2 und abc123 oder 3D, 2.0 und x86"
                                << Words{"Version", "und", "oder", "und"};
        QTest::newRow("web") << "Siehe https://example.org/pfad?x=Wortt und www.tavolin.de/Seite."
                             << Words{"Siehe", "und"};
        QTest::newRow("mail") << "Mail an max.mustermann@example.com bitte"
                              << Words{"Mail", "an", "bitte"};
        QTest::newRow("capitals") << "NATO und UNO, ABKÜRZUNGEN aber Ausnahme"
                                  << Words{"und", "aber", "Ausnahme"};
        QTest::newRow("joined") << "E-Mail-Adresse, Peter's „Zitat“ (Klammer) -Strich-"
                                << Words{"E-Mail-Adresse", "Peter's", "Zitat", "Klammer", "Strich"};
        QTest::newRow("single letters") << "a b c Wort" << Words{"Wort"};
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
        r.setWoerterbuchDatei(m_tmp.filePath(QStringLiteral("leer.txt")));
        QVERIFY(r.Laden(language));
        QCOMPARE(r.Richtig(word), right);
        QList<TRechtschreibung::Wort> wrong;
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
        QVERIFY(s.size() <= 5);
        QVERIFY(r.Vorschlaege(QStringLiteral("Tagebuhc"), 2).size() <= 2);
    }

    // The personal list: read from its file, written whole on every addition, UTF-8.
    void personalList() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        const QString file = m_tmp.filePath(QStringLiteral("liste/eigene.txt"));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Tavolin\n  Örvexel \n\nTavolin\n");
        }
        TRechtschreibung r;
        r.setWoerterbuchDatei(file);
        QVERIFY(r.Laden(QStringLiteral("de_DE")));
        QCOMPARE(r.EigeneWoerter(), (QStringList{"Tavolin", "Örvexel"}));
        QVERIFY(r.Richtig(QStringLiteral("Tavolin")));
        QVERIFY(r.Richtig(QStringLiteral("Örvexel")));
        QVERIFY(!r.Richtig(QStringLiteral("Grüßlichkeitt")));
        QSignalSpy changed(&r, &TRechtschreibung::Geaendert);
        r.Hinzufuegen(QStringLiteral("Grüßlichkeitt"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(r.Richtig(QStringLiteral("Grüßlichkeitt")));
        QCOMPARE(fileBytes(file), QStringLiteral("Tavolin\nÖrvexel\nGrüßlichkeitt\n").toUtf8());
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

    // A list that cannot be written: an error, and the word is known for this run.
    void personalListUnwritable() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        const QString blocker = m_tmp.filePath(QStringLiteral("datei"));
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TRechtschreibung r;
        r.setWoerterbuchDatei(blocker + QStringLiteral("/unter/liste.txt"));
        QVERIFY(r.Laden(QStringLiteral("de_DE")));
        QVERIFY_THROWS_EXCEPTION(TavolinError, r.Hinzufuegen(QStringLiteral("Wortneuu")));
        QVERIFY(r.Richtig(QStringLiteral("Wortneuu")));
    }

    void listBesideBackups() {
        UseTestFolders(m_tmp);
        QCOMPARE(TRechtschreibung::WoerterbuchDatei(),
                 m_tmp.filePath(QStringLiteral("data/orvex/Tavolin/Woerterbuch.txt")));
        QCOMPARE(QFileInfo(TRechtschreibung::WoerterbuchDatei()).path(),
                 QFileInfo(TSicherung::Ordner()).path());
    }

    void backgroundLoad() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        TRechtschreibung r;
        QSignalSpy loaded(&r, &TRechtschreibung::Geladen);
        r.LadenImHintergrund(QStringLiteral("de_DE"));
        QVERIFY(!r.istGeladen() || r.laedt() == false);
        QVERIFY(loaded.wait(15000));
        QVERIFY(r.istGeladen());
        QCOMPARE(r.Sprache(), QStringLiteral("de_DE"));
        // a missing dictionary: the signal comes, nothing is loaded, nothing is marked
        TRechtschreibung missing;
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
        marker.setAktiv(true);
        memo.setPlainText(QStringLiteral("Ein schoner Tag\nnoch ein Fehlre"));
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        QTRY_COMPARE(marked(&memo), (Words{"schoner", "Fehlre"}));

        QString big = QStringLiteral("Anfangg mit Fehler.\n");
        while (big.size() < 4 * TRechtschreibMarker::GrosseAenderung)
            big += QStringLiteral("Eine Zeile ohne Fehler.\n");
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
        QVERIFY(memo.document()->blockCount() > 600 || change == QLatin1String("clear"));
        // the text is there before any block of it was passed (loading first empties the memo,
        // a small change of its one block)
        QVERIFY2(marker.Durchgaenge() - before <= 1,
                 qPrintable(QString::number(marker.Durchgaenge() - before)));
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
        QTRY_COMPARE(marked(env.memo()), (Words{"schoner", "Fehlre"}));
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
        QCOMPARE(marked(env.memo()), Words{});
        env.win()->close();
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
        QVERIFY(memo->document()->blockCount() > 10000);
        QTRY_VERIFY(markedIn(first, QStringLiteral("Fehlerwortt")));
        QVERIFY(!markedIn(last, QStringLiteral("Schlusswortt")));
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
        QTRY_VERIFY(markedIn(last, QStringLiteral("Schlusswortt")));
        QVERIFY(!env.win()->MemoModified());
    }

    // The popup over an unknown word: suggestions, the word list, then the usual three items.
    void popup_data() {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("inList");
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
        QTRY_COMPARE(marked(env.memo()), Words{});
        QCOMPARE(fileBytes(TRechtschreibung::WoerterbuchDatei()).contains("Tagebuhc"), inList);
        // a replaced word is an edit of the entry
        QCOMPARE(env.win()->MemoModified(), pick == QLatin1String("pum_Vorschlag1"));
        QFile::remove(TRechtschreibung::WoerterbuchDatei());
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
        answerPopup(&items, QString());
        popupAt(env.memo(), QStringLiteral("Ein"));
        QCOMPARE(items, (QStringList{"pum_Kopieren", "pum_Ausschneiden", "pum_Einfuegen"}));
    }

    // The dictionary follows the program's language.
    void englishProgram() {
        if (!TRechtschreibung::Verfuegbar()) QSKIP("built without the spell-check library");
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        Env env;
        QVERIFY(env.ready());
        QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")),
                                 {insertRow(1, QDate(2026, 12, 14), 1,
                                            QStringLiteral("The colour of the color Haus"))}));
        env.selectDay(QDate(2026, 12, 14));
        QVERIFY(waitLoaded(env.win()));
        QCOMPARE(env.win()->Rechtschreibung()->Sprache(), QStringLiteral("en_US"));
        QTRY_COMPARE(marked(env.memo()), (Words{"colour", "Haus"}));
    }

private:
    QTemporaryDir m_tmp;
};

QTEST_MAIN(TstRechtschreibung)
#include "tst_rechtschreibung.moc"
