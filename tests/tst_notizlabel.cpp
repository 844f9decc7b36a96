// The note label answers size questions and paints as a plain word-wrapped QLabel does,
// from one shaped layout, and its last line is reachable in a scroll area.
#include "notizlabel.h"

#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

QString manyLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Geburtstag von Jürgen Größmann Nr. %1 (19%2).")
                     .arg(i)
                     .arg(i % 100, 2, 10, QLatin1Char('0'));
    return lines.join(QLatin1Char('\n'));
}

// what the main window sets on its note
void styleNote(QLabel &label) {
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    QPalette red = label.palette();
    red.setColor(QPalette::WindowText, Qt::red);
    label.setPalette(red);
    QFont bold = label.font();
    bold.setBold(true);
    label.setFont(bold);
}

struct Pair {
    TNotizLabel note;
    QLabel plain;
    explicit Pair(const QString &text) {
        styleNote(note);
        styleNote(plain);
        plain.setTextFormat(Qt::PlainText);
        note.setText(text);
        plain.setText(text);
    }
};

void addTexts() {
    QTest::addColumn<QString>("text");
    QTest::newRow("leer") << QString();
    QTest::newRow("ein Feiertag") << QStringLiteral("Feiertag: Neujahr");
    QTest::newRow("zwei Zeilen") << QStringLiteral(
        "Feiertag: Ostersonntag\nBeginn der Sommerzeit (Uhren vorstellen)");
    QTest::newRow("Umlaute und ß") << QStringLiteral(
        "Hochzeit von Käthe und Jürgen in Gießen (1990).\nÖlwechsel am Übergang (2001).");
    QTest::newRow("langes Wort") << QStringLiteral(
        "Donaudampfschifffahrtsgesellschaftskapitänsmützenhalterung (1950). und weiter");
    QTest::newRow("Leerzeichen am Zeilenende") << QStringLiteral("Eins   \nZwei  drei   \n");
    QTest::newRow("leere Zeilen") << QStringLiteral("\n\nDrei\n\n");
    QTest::newRow("Tabulator") << QStringLiteral("A\tB C\t\tD");
    QTest::newRow("Wagenrücklauf") << QStringLiteral("A\rB C\r\nD");
    QTest::newRow("Und-Zeichen") << QStringLiteral("Anna & Bernd && Co &");
    QTest::newRow("alles zusammen") << QStringLiteral("A\tB\rC & D &&E\n\tZweite");
    QTest::newRow("sieht aus wie HTML") << QStringLiteral("<b>Oma</b> (1950).\nzweite Zeile");
    QTest::newRow("hundert Zeilen") << manyLines(100);
}

} // namespace

class TestNotizLabel : public QObject {
    Q_OBJECT

private slots:
    // The size answers follow the width exactly as a plain QLabel's do, so the scroll area
    // sizes the note as before.
    void sizesFollowTheWidth_data() { addTexts(); }
    void sizesFollowTheWidth() {
        QFETCH(QString, text);
        Pair pair(text);
        QCOMPARE(pair.note.text(), text);
        QCOMPARE(pair.note.hasHeightForWidth(), pair.plain.hasHeightForWidth());
        QCOMPARE(pair.note.sizeHint(), pair.plain.sizeHint());
        QCOMPARE(pair.note.minimumSizeHint(), pair.plain.minimumSizeHint());
        for (const int width : {0, 1, 30, 80, 150, 200, 232, 250, 400, 1000, QWIDGETSIZE_MAX})
            QCOMPARE(pair.note.heightForWidth(width), pair.plain.heightForWidth(width));
        // a narrower width never gives a lower note
        int previous = pair.note.heightForWidth(1000);
        for (const int width : {400, 232, 150, 80, 30}) {
            const int h = pair.note.heightForWidth(width);
            QVERIFY2(h >= previous, qPrintable(QStringLiteral("width %1").arg(width)));
            previous = h;
        }
    }

    // Widths asked in any order, the same width again, and a new text: each answer is that of
    // the text and width asked, never one kept from before.
    void answersAfterChanges() {
        Pair pair(manyLines(5));
        const int wide = pair.note.heightForWidth(800);
        const int narrow = pair.note.heightForWidth(120);
        QVERIFY(narrow > wide);
        QCOMPARE(pair.note.heightForWidth(800), wide);
        QCOMPARE(pair.note.heightForWidth(120), narrow);

        const QString longer = manyLines(40);
        pair.note.setText(longer);
        pair.plain.setText(longer);
        QCOMPARE(pair.note.heightForWidth(120), pair.plain.heightForWidth(120));
        QVERIFY(pair.note.heightForWidth(120) > narrow);

        QFont big = pair.note.font();
        big.setPixelSize(30);
        pair.note.setFont(big);
        pair.plain.setFont(big);
        QCOMPARE(pair.note.heightForWidth(120), pair.plain.heightForWidth(120));
        QCOMPARE(pair.note.sizeHint(), pair.plain.sizeHint());

        pair.note.setText(QString());
        pair.plain.setText(QString());
        QCOMPARE(pair.note.heightForWidth(120), pair.plain.heightForWidth(120));
    }

    // The pixels equal the plain label's, drawn whole and drawn in part (an exposed strip in
    // the middle of the note), at the note's width and at a narrower one.
    void paintsAsQLabel_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("Umlaute 232")
            << QStringLiteral(
                   "Feiertag: Tag der Deutschen Einheit\nHochzeit von Käthe und Jürgen (1990).")
            << 232;
        QTest::newRow("hundert Zeilen 232") << manyLines(100) << 232;
        QTest::newRow("hundert Zeilen 140") << manyLines(100) << 140;
        QTest::newRow("langes Wort 90")
            << QStringLiteral("Donaudampfschifffahrtsgesellschaft (1950). kurz") << 90;
    }
    void paintsAsQLabel() {
        QFETCH(QString, text);
        QFETCH(int, width);
        Pair pair(text);
        const QSize size(width, pair.plain.heightForWidth(width));
        pair.note.resize(size);
        pair.plain.resize(size);
        QCOMPARE(pair.note.grab().toImage(), pair.plain.grab().toImage());
        const QRect strip(0, size.height() / 3, width, size.height() / 4 + 1);
        QCOMPARE(pair.note.grab(strip).toImage(), pair.plain.grab(strip).toImage());
    }

    // A long note in the see-through scroll area of the main window: the area scrolls as far
    // as with a plain QLabel, and at the end the last line lies inside the viewport.
    void longNoteScrollsToItsLastLine() {
        const QString text = manyLines(90) + QStringLiteral("\nLetzte Zeile: Öffnungstag (2024).");
        auto makeArea = [&text](QLabel *label) {
            auto area = std::make_unique<QScrollArea>();
            area->setFrameShape(QFrame::NoFrame);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setWidgetResizable(true);
            styleNote(*label);
            label->setText(text);
            area->setWidget(label);
            area->resize(232, 150);
            area->show();
            return area;
        };
        auto *note = new TNotizLabel;
        auto *plain = new QLabel;
        plain->setTextFormat(Qt::PlainText);
        const auto noteArea = makeArea(note);
        const auto plainArea = makeArea(plain);
        QVERIFY(QTest::qWaitForWindowExposed(noteArea.get()));
        QVERIFY(QTest::qWaitForWindowExposed(plainArea.get()));
        QScrollBar *bar = noteArea->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->maximum(), plainArea->verticalScrollBar()->maximum());
        QCOMPARE(note->size(), plain->size());
        QCOMPARE(note->height(), note->heightForWidth(note->width()));

        bar->setValue(bar->maximum());
        plainArea->verticalScrollBar()->setValue(bar->maximum());
        QCoreApplication::processEvents();
        const int viewportHeight = noteArea->viewport()->height();
        QCOMPARE(note->y() + note->height(), viewportHeight);
        // the last line is drawn in the lowest lines of the viewport, as the plain label's
        const QImage shown = noteArea->viewport()->grab().toImage();
        QCOMPARE(shown, plainArea->viewport()->grab().toImage());
        bool inked = false;
        const int lineHeight = note->fontMetrics().lineSpacing();
        for (int y = viewportHeight - lineHeight; y < viewportHeight && !inked; ++y)
            for (int x = 0; x < shown.width() && !inked; ++x)
                inked = shown.pixelColor(x, y) == QColor(Qt::red);
        QVERIFY(inked);
    }
};

QTEST_MAIN(TestNotizLabel)
#include "tst_notizlabel.moc"
