// List printing: pages, lines, positions and colours, recorded from the painter or
// checked in a real PDF.

#include <QFile>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "listendruck.h"
#include "modalanswerer.h"
#include "tavolinerror.h"

namespace {

// Checks list printing by swapping the printer's paint engine for one that records each text item
// and line, with its pen colour, on a list of pages that begin resets and the printer's newPage
// extends. Each test sets up a TListenDruck with printer, font, list and margins, calls Print, and
// compares the recording with positions worked out from the font metrics and the component's
// LineHeight, PrintWidth and PrintHeight. A test that needs LinesPerPage before it can build its
// list first prints an empty list. Failures are checked through the message box ModalAnswerer
// answers or the TavolinError that Print throws, and the last two tests write real PDF files.
struct TextOp {
    QString text;
    QPointF baseline;
    QColor color;
};
// A straight line with the pen colour it was drawn in; the header and footer rules end up here.
struct LineOp {
    QLineF line;
    QColor color;
};
// One sheet; texts and lines keep their drawing order, which layout relies on when it takes the
// header first and the footer last.
struct Page {
    QList<TextOp> texts;
    QList<LineOp> lines;
};

// Keeps every text and line the painter hands over, page by page.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    QList<Page> pages;
    // Counts of begin and end calls; tests compare them to see how many jobs were started and
    // whether each one released its painter.
    int begun = 0;
    int ended = 0;

    bool begin(QPaintDevice *) override {
        // Each begin drops what earlier jobs recorded and starts with one page, since a job's
        // first sheet comes without a newPage call.
        pages = {Page()};
        ++begun;
        return true;
    }
    bool end() override {
        ++ended;
        return true;
    }
    void updateState(const QPaintEngineState &engineState) override {
        // Only the pen is tracked; its colour is stamped on every text and line drawn until the
        // next pen change.
        if (engineState.state() & QPaintEngine::DirtyPen) m_pen = engineState.pen();
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override {
        // p is where the text item's baseline starts, which layout compares with the top of its
        // line plus the font ascent.
        pages.last().texts.append({item.text(), p, m_pen.color()});
    }
    void drawLines(const QLineF *lines, int count) override {
        for (int i = 0; i < count; ++i)
            pages.last().lines.append({lines[i], m_pen.color()});
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    Type type() const override { return QPaintEngine::User; }

private:
    QPen m_pen;
};

// A printer at the PDF resolution whose pages end up in the recording engine.
class RecordingPrinter : public QPrinter {
public:
    // Print refuses a PDF-format printer without a file name (see pdfWithoutUsableFile), so one is
    // set here although nothing is painted into it.
    explicit RecordingPrinter(const QString &file) : QPrinter(QPrinter::HighResolution) {
        setOutputFormat(QPrinter::PdfFormat);
        setOutputFileName(file);
    }
    // QPainter takes this engine instead of the PDF one; the member is mutable because this getter
    // is const.
    QPaintEngine *paintEngine() const override { return &engine; }
    bool newPage() override {
        // With failNewPage set the recording stays as it is and the call reports failure, as a
        // printer that cannot start another sheet would.
        if (failNewPage) return false;
        engine.pages.append(Page());
        return true;
    }

    mutable RecordingEngine engine;
    bool failNewPage = false;
};

// Builds count distinct lines numbered from 1 with non-ASCII letters, so the comparison of printed
// text also covers umlauts and ß; 0 gives an empty list.
QStringList numbered(int count) {
    QStringList l;
    for (int i = 1; i <= count; ++i)
        l << QStringLiteral("Zeile %1 mit Ä, ö und ß").arg(i);
    return l;
}

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT

private slots:
    void init();
    void layout_data();
    void layout();
    void longLineIsNeitherWrappedNorCut();
    void noRoomForALine_data();
    void noRoomForALine();
    void failedNewPageAbortsAndReports();
    void pdfFile();
    void pdfWithoutUsableFile();

private:
    // Recreated in init, so every test function starts with its own empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    QFont m_font;
};

void TestPrinting::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Points the per-user config folder at the temporary one, so settings read or written while
    // printing stay inside the test.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    m_font = QFont(QStringLiteral("DejaVu Sans"));
    m_font.setPointSize(10);
}

void TestPrinting::layout_data() {
    QTest::addColumn<bool>("drawHeader");
    QTest::addColumn<int>("fullPages"); // list length = fullPages * lines per page + extra
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("pages");

    // Every case runs with and without the header, which costs four lines of each page.
    for (const bool header : {true, false}) {
        const char *h = header ? "header" : "plain";
        QTest::addRow("%s, empty list", h) << header << 0 << 0 << 0;
        QTest::addRow("%s, one line", h) << header << 0 << 1 << 1;
        QTest::addRow("%s, exactly one page", h) << header << 1 << 0 << 1;
        QTest::addRow("%s, one line more", h) << header << 1 << 1 << 2;
        // Three full pages less one line still needs three pages, the last holding perPage - 1
        // lines.
        QTest::addRow("%s, one short of three", h) << header << 3 << -1 << 3;
    }
}

// Every line once, in order, at its place; header red, body and footer black.
void TestPrinting::layout() {
    QFETCH(bool, drawHeader);
    QFETCH(int, fullPages);
    QFETCH(int, extra);
    QFETCH(int, pages);

    RecordingPrinter printer(m_dir->filePath(QStringLiteral("unused.pdf")));
    TListenDruck druck;
    const QStringList none;
    druck.setPrinter(&printer);
    druck.setDruckFont(&m_font);
    // An empty list lets the first Print lay out the page without printing a line.
    druck.setDruckListe(&none);
    druck.setHeader(QStringLiteral("Feier- und Gedenktage des Jahres 2024"));
    druck.setDrawHeader(drawHeader);
    // Margins are in device pixels: 1200 + 1000 = 2200 across and 300 + 400 = 700 down, the
    // amounts the width and height checks subtract.
    druck.setTopMargin(300);
    druck.setLeftMargin(1200);
    druck.setRightMargin(1000);
    druck.setBottomMargin(400);
    druck.Print(); // learns the lines per page
    const int perPage = druck.LinesPerPage();
    QVERIFY(perPage > 10);

    // With perPage 50, for example, 'one line more' prints 51 lines and 'one short of three'
    // prints 149.
    const QStringList lines = numbered(fullPages * perPage + extra);
    druck.setDruckListe(&lines);
    druck.Print();

    // the values of the job
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QFontMetrics fm(m_font, &printer);
    const int lh = druck.LineHeight();
    // Font height plus a fifth, rounded: a font height of 50 pixels gives a line height of 60.
    QCOMPARE(lh, qRound(fm.height() * 1.2));
    QCOMPARE(druck.PrintWidth(), qRound(paper.width()) - 2200);
    QCOMPARE(druck.PrintHeight(), qRound(paper.height()) - 700);
    // With the header four line heights go to header, its rule, the footer rule and the footer;
    // PrintHeight 6000 and lh 60 give 100 - 4 = 96 lines.
    QCOMPARE(perPage, druck.PrintHeight() / lh - (drawHeader ? 4 : 0));
    QCOMPARE(druck.PageCount(), pages);

    // one job; a list without lines gets the job's first page and nothing on it
    const RecordingEngine &e = printer.engine;
    // Both Print calls opened and closed a job, the learning run with the empty list included.
    QCOMPARE(e.begun, 2);
    QCOMPARE(e.ended, 2);
    // Only the second job is left in the recording; an empty list still produced one sheet
    // although PageCount is 0.
    QCOMPARE(e.pages.size(), qMax(pages, 1));

    const int ascent = fm.ascent();
    // Body lines start two line heights below the top margin when the header takes the first two.
    const int bodyTop = 300 + (drawHeader ? 2 * lh : 0);
    const int footerTop = 300 + druck.PrintHeight() - lh;
    QStringList printed;
    for (int p = 0; p < e.pages.size(); ++p) {
        const Page &page = e.pages.at(p);
        QList<TextOp> body = page.texts;
        // With pages 0 the single blank sheet has no header or footer; it falls to the else
        // branch, whose checks require no lines and, below, no texts.
        if (drawHeader && pages > 0) {
            QVERIFY(body.size() >= 3);
            const TextOp header = body.takeFirst();
            QCOMPARE(header.text, QStringLiteral("Feier- und Gedenktage des Jahres 2024"));
            QCOMPARE(header.baseline, QPointF(1200, 300 + ascent));
            QCOMPARE(header.color, kRed);
            const TextOp footer = body.takeLast();
            QCOMPARE(footer.text, QStringLiteral("Seite %1 von %2").arg(p + 1).arg(pages));
            QCOMPARE(footer.baseline, QPointF(1200, footerTop + ascent));
            QCOMPARE(footer.color, kBlack);
            QCOMPARE(page.lines.size(), 2);
            const qreal right = 1200 + druck.PrintWidth();
            // Both rules span the print width and sit half a line height into their line: below
            // the header at 300 + lh + lh / 2 and in the line above the footer at footerTop - lh +
            // lh / 2, with integer halves.
            QCOMPARE(page.lines.at(0).line,
                     QLineF(1200, 300 + lh + lh / 2, right, 300 + lh + lh / 2));
            const qreal footRule = footerTop - lh + lh / 2;
            QCOMPARE(page.lines.at(1).line, QLineF(1200, footRule, right, footRule));
        } else {
            QVERIFY(page.lines.isEmpty());
        }
        // a page is full unless it is the last one
        QCOMPARE(body.size(), p + 1 < pages ? perPage : lines.size() - p * perPage);
        for (int k = 0; k < body.size(); ++k) {
            // Each body line is one lh below the last; with the header, lh 60 and ascent 45 the
            // third line's baseline is at 300 + 120 + 120 + 45 = 585.
            QCOMPARE(body.at(k).baseline, QPointF(1200, bodyTop + k * lh + ascent));
            QCOMPARE(body.at(k).color, kBlack);
            printed << body.at(k).text;
        }
        // the body stays clear of the footer lines
        if (drawHeader && !body.isEmpty()) QVERIFY(bodyTop + body.size() * lh <= footerTop - lh);
        if (!drawHeader && !body.isEmpty())
            QVERIFY(bodyTop + body.size() * lh <= 300 + druck.PrintHeight());
    }
    // Joining the bodies of all pages must give back the list exactly: no line lost, doubled or
    // out of order.
    QCOMPARE(printed, lines);
}

void TestPrinting::longLineIsNeitherWrappedNorCut() {
    RecordingPrinter printer(m_dir->filePath(QStringLiteral("unused.pdf")));
    TListenDruck druck;
    // Four hundred capital Ws between two 1200-pixel margins give an advance wider than
    // PrintWidth, which the check after printing confirms.
    const QStringList lines = {QStringLiteral("Lang: ") + QString(400, QLatin1Char('W'))};
    druck.setPrinter(&printer);
    druck.setDruckFont(&m_font);
    druck.setDruckListe(&lines);
    druck.setLeftMargin(1200);
    druck.setRightMargin(1200);
    druck.Print();
    QVERIFY(QFontMetrics(m_font, &printer).horizontalAdvance(lines.first()) > druck.PrintWidth());
    QCOMPARE(printer.engine.pages.size(), 1);
    QCOMPARE(printer.engine.pages.first().texts.size(), 1);
    QCOMPARE(printer.engine.pages.first().texts.first().text, lines.first());
}

void TestPrinting::noRoomForALine_data() {
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("topMargin");
    QTest::addColumn<int>("bottomMargin");

    // A 3000-pixel font leaves no room for a body line beside header and footer; 9000-pixel
    // margins leave the print area less than nothing.
    QTest::newRow("font too large for header and footer") << 3000 << 300 << 300;
    QTest::newRow("margins larger than the paper") << 0 << 9000 << 9000;
}

// Told in a box; no job is started and the component prints again afterwards.
void TestPrinting::noRoomForALine() {
    QFETCH(int, pixelSize);
    QFETCH(int, topMargin);
    QFETCH(int, bottomMargin);

    RecordingPrinter printer(m_dir->filePath(QStringLiteral("unused.pdf")));
    QFont font = m_font;
    // A size of 0 keeps the 10-point font from init.
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    const QStringList lines = numbered(3);
    TListenDruck druck;
    druck.setPrinter(&printer);
    druck.setDruckFont(&font);
    druck.setDruckListe(&lines);
    druck.setHeader(QStringLiteral("Kopf"));
    druck.setDrawHeader(true);
    druck.setTopMargin(topMargin);
    druck.setBottomMargin(bottomMargin);

    ModalAnswerer answers;
    // Set up before Print, which reports the failure in a modal box that would otherwise wait for
    // a user.
    answers.answerBox(QMessageBox::Ok);
    druck.Print();
    QVERIFY(answers.waitDone());
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(answers.seen().first().title, QStringLiteral("Tavolin — Fehler"));
    QCOMPARE(answers.seen().first().text,
             QStringLiteral("Fehler beim Drucken:\nDie Liste passt mit dieser Schrift und diesen "
                            "Rändern nicht auf die Seite."));
    // The layout check fails before a job starts, so the engine was never begun.
    QVERIFY(druck.LinesPerPage() <= 0);
    QCOMPARE(printer.engine.begun, 0);

    // The same component with usable font and margins prints again: five texts are header, three
    // lines and footer.
    druck.setDruckFont(&m_font);
    druck.setTopMargin(300);
    druck.setBottomMargin(300);
    druck.Print();
    QCOMPARE(printer.engine.begun, 1);
    QCOMPARE(printer.engine.pages.first().texts.size(), 5);
}

void TestPrinting::failedNewPageAbortsAndReports() {
    RecordingPrinter printer(m_dir->filePath(QStringLiteral("unused.pdf")));
    TListenDruck druck;
    QStringList lines;
    druck.setPrinter(&printer);
    druck.setDruckFont(&m_font);
    druck.setDruckListe(&lines);
    druck.setHeader(QStringLiteral("Kopf"));
    druck.setDrawHeader(true);
    druck.setTopMargin(300);
    druck.setBottomMargin(300);
    druck.Print();
    // druck reads the list through the pointer given above, so assigning lines here changes what
    // the next Print prints: one line more than a page, which needs newPage.
    lines = numbered(druck.LinesPerPage() + 1);

    printer.failNewPage = true;
    ModalAnswerer answers;
    answers.answerBox(QMessageBox::Ok);
    druck.Print(); // must not throw
    QVERIFY(answers.waitDone());
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(answers.seen().first().text,
             QStringLiteral("Fehler beim Drucken:\nEine neue Seite konnte nicht begonnen werden."));
    QCOMPARE(printer.engine.ended, printer.engine.begun); // the painter was released

    // the component keeps its settings and prints again
    printer.failNewPage = false;
    druck.Print();
    QCOMPARE(printer.engine.pages.size(), 2);
    // Index 0 on the second page is the header, index 1 the one line that did not fit on the
    // first.
    QCOMPARE(printer.engine.pages.at(1).texts.at(1).text, lines.last());
}

void TestPrinting::pdfFile() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    TListenDruck druck;
    QStringList lines;
    druck.setPrinter(&printer);
    druck.setDruckFont(&m_font);
    druck.setDruckListe(&lines);
    druck.setHeader(QStringLiteral("Liste"));
    druck.setDrawHeader(true);
    druck.setTopMargin(300);
    druck.setLeftMargin(1200);
    druck.setRightMargin(1200);
    druck.setBottomMargin(300);

    // Counts page objects in a written file, -1 if it cannot be opened and -2 if it lacks the PDF
    // header; \b keeps /Pages from being counted.
    const auto pageCount = [](const QString &file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return -1;
        const QByteArray pdf = f.readAll();
        if (!pdf.startsWith("%PDF")) return -2;
        return static_cast<int>(QString::fromLatin1(pdf).count(
            QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
    };

    const QString empty = m_dir->filePath(QStringLiteral("leer.pdf"));
    printer.setOutputFileName(empty);
    druck.Print();
    QCOMPARE(pageCount(empty), 1); // a job always has its first sheet

    // Two full pages and five lines make three pages.
    lines = numbered(2 * druck.LinesPerPage() + 5);
    const QString three = m_dir->filePath(QStringLiteral("drei Seiten.pdf"));
    printer.setOutputFileName(three);
    druck.Print();
    QCOMPARE(druck.PageCount(), 3);
    QCOMPARE(pageCount(three), 3);
    QCOMPARE(printer.docName(), QStringLiteral("Liste"));
}

// Both refusals come before a job starts and leave the printer usable.
void TestPrinting::pdfWithoutUsableFile() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    TListenDruck druck;
    const QStringList lines = numbered(3);
    druck.setPrinter(&printer);
    druck.setDruckFont(&m_font);
    druck.setDruckListe(&lines);

    // Returns the message of a thrown TavolinError, or an empty string when Print returns
    // normally.
    const auto thrown = [&druck] {
        try {
            druck.Print();
        } catch (const TavolinError &e) {
            return e.message();
        }
        return QString();
    };
    QCOMPARE(thrown(),
             QStringLiteral("Für den Druck in eine PDF-Datei ist keine Datei angegeben."));
    // A folder that does not exist cannot take the file; the message names the path on its second
    // line.
    const QString bad = m_dir->filePath(QStringLiteral("fehlt/liste.pdf"));
    printer.setOutputFileName(bad);
    QCOMPARE(thrown(), QStringLiteral("Der Druckauftrag konnte nicht begonnen werden.\n") + bad);

    const QString good = m_dir->filePath(QStringLiteral("liste.pdf"));
    printer.setOutputFileName(good);
    QCOMPARE(thrown(), QString());
    QVERIFY(QFile::exists(good));
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
