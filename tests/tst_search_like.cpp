// The search's LIKE on texts long enough for the byte scan of plain search words: every place
// of a hit in a block of the scan and in its tail, upper case, characters that only look
// alike in the scan's folding, and texts that hold another spelling of a letter.
#include "suchabfrage.h"

#include <QtTest>
#include <sqlite3.h>

class TestSearchLike : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void places_data();
    void places();
    void texts_data();
    void texts();

private:
    // text LIKE pattern on the connection with the program's LIKE: 1, 0, or -1 for an error
    int like(const QString &pattern, const QString &text);

    sqlite3 *m_db = nullptr;
};

void TestSearchLike::init() {
    QCOMPARE(sqlite3_open(":memory:", &m_db), SQLITE_OK);
    TSuchAbfrage::RegisterUnicodeLike(m_db);
}

void TestSearchLike::cleanup() {
    sqlite3_close(m_db);
    m_db = nullptr;
}

int TestSearchLike::like(const QString &pattern, const QString &text) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT ?1 LIKE ?2", -1, &st, nullptr) != SQLITE_OK) return -1;
    const QByteArray t = text.toUtf8();
    const QByteArray p = pattern.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, p.constData(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
    const int result = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return result;
}

void TestSearchLike::places_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // near misses around the place: parts of the word and its letters at other distances
    const QString filler = QStringLiteral("gart garte n g t Gar ten t g ");
    const QString misses = (filler + filler + filler).left(70);
    QTest::newRow("only near misses") << "%garten%" << misses << 0;
    for (int at = 0; at <= 64; ++at) {
        for (const char *word : {"garten", "GARTEN", "gArTeN"}) {
            QString text = misses;
            text.replace(at, 6, QString::fromLatin1(word));
            QTest::addRow("%s at %d", word, at) << "%garten%" << text << 1;
        }
        // the word cut short or broken at this place
        QString cut = misses;
        cut.replace(at, 6, QStringLiteral("gartex"));
        QTest::addRow("broken word at %d", at) << "%garten%" << cut << 0;
    }
    // one letter pairs with itself
    const QString dots(40, QLatin1Char('.'));
    for (int at : {0, 1, 15, 16, 17, 31, 32, 39}) {
        QString text = dots;
        text[at] = QLatin1Char('Q');
        QTest::addRow("one letter at %d", at) << "%q%" << text << 1;
    }
    QTest::newRow("one letter missing") << "%q%" << dots << 0;
}

void TestSearchLike::places() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(like(pattern, text), expected);
}

void TestSearchLike::texts_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text"); // as stored
    QTest::addColumn<int>("expected");

    const QString pad = QStringLiteral("Heute war ein ruhiger Tag mit viel Sonne und Wind, ");
    // characters whose code differs from another only in the bit that tells upper from lower
    // case of letters are not letters and stay apart
    QTest::newRow("at sign is no grave accent") << "%a@b%" << pad + "a`b" + pad << 0;
    QTest::newRow("at sign finds itself") << "%a@b%" << pad + "A@B" + pad << 1;
    QTest::newRow("bracket is no brace") << "%x[y%" << pad + "x{y" + pad << 0;
    QTest::newRow("digits and dashes") << "%2024-05%" << pad + "am 2024-05-01" + pad << 1;
    QTest::newRow("digits differ") << "%2024-05%" << pad + "am 2024-06-05" + pad << 0;
    // other bytes of longer characters around a plain word
    QTest::newRow("umlauts around the word") << "%garten%"
                                             << pad + "Ärger im Gärten, dann im GARTEN" + pad
                                             << 1;
    QTest::newRow("umlaut inside the word") << "%garten%" << pad + "Gärten" + pad << 0;
    // another spelling of a letter of the word: ß, ſ, the Kelvin sign, a ligature
    QTest::newRow("ss finds ß in a long text") << "%strasse%" << pad + "Hauptstraße 5" + pad
                                               << 1;
    QTest::newRow("ß in a long text, other word") << "%strasse%"
                                                  << pad + "Große Strahlen" + pad << 0;
    QTest::newRow("ß at the very end") << "%strasse%" << pad + "Hauptstraße" << 1;
    QTest::newRow("long s is s") << "%salat%" << pad + QStringLiteral("\u017Falat") << 1;
    QTest::newRow("long s, other word") << "%salat%" << pad + QStringLiteral("\u017Falbe") << 0;
    QTest::newRow("kelvin sign is k") << "%kilo%" << pad + QStringLiteral("\u212Ailo") + pad
                                      << 1;
    QTest::newRow("ligature in a long text") << "%finden%"
                                             << pad + QStringLiteral("wieder\uFB01nden") + pad
                                             << 1;
    QTest::newRow("plain hit before another spelling")
        << "%garten%" << pad + "im Garten " + QStringLiteral("\u1E97") + pad << 1;
    QTest::newRow("another spelling, no hit")
        << "%garten%" << pad + QStringLiteral("gar\u1E97en") + pad << 0;
    // the stored pairs: an n that belongs to a line break starts no hit
    QTest::newRow("n of a line break") << "%nneu%" << pad + "eins\\nneu" + pad << 0;
    QTest::newRow("n after a typed backslash") << "%nneu%" << pad + "C:\\\\nneu" + pad << 1;
    QTest::newRow("n after two line breaks") << "%neu%" << pad + "a\\n\\nneu" + pad << 1;
    QTest::newRow("n of the second line break") << "%nneu%" << pad + "a\\n\\nneu" + pad << 0;
    QTest::newRow("word after a line break") << "%garten%" << "x\\nGarten" + pad << 1;
}

void TestSearchLike::texts() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(like(pattern, text), expected);
}

QTEST_GUILESS_MAIN(TestSearchLike)
#include "tst_search_like.moc"
