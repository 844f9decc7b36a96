// The program under a dark desktop palette: wherever it fixes a light background it must fix a
// dark text colour with it, selections included.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QtTest>
#include <cmath>

#include "dlgcontacts.h"
#include "dlgfeiertag.h"
#include "dlgproginfo.h"
#include "dlgsearchdb.h"
#include "mainenv.h"

namespace {
double Luminance(const QColor &c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// WCAG 2 contrast ratio: 1 = none, 21 = black on white; 4.5 is the mark for body text.
double Contrast(const QColor &a, const QColor &b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette DarkPalette() {
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 30), text(235, 235, 235);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
    return p;
}
} // namespace

class TestTheme : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fixedBackgroundsReadable_data();
    void fixedBackgroundsReadable();
    void entryTextDrawnDark();
};

void TestTheme::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
}

void TestTheme::fixedBackgroundsReadable_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    // main window
    for (const char *n : {"mem_Tageseintrag", "chb_Kategorie", "lab_KW", "lab_TNum", "btn_Today"})
        QTest::newRow(n) << "main" << n;
    // holidays of a year
    for (const char *n :
         {"teJahr", "memErgebnis", "cbFesteFTage", "cbBweglicheFTage", "cbPrivateFTage"})
        QTest::newRow(n) << "feiertage" << n;
    QTest::newRow("memHilfe") << "info"
                              << "memHilfe";
    // every field of the contacts dialog
    for (const char *n :
         {"libNamen", "ediName", "ediVornam", "chbFrau", "chbPrivat", "cobKategorie", "dtpBorn",
          "ediTelefon", "ediFunk", "ediStreet", "ediPLZ", "ediOrt", "ediMail", "ediWeb", "memNote"})
        QTest::newRow(n) << "kontakte" << n;
    for (const char *n : {"chbSuDatum", "chbSuKatego", "chbSuEreignis", "rabKleiner", "rabGleich",
                          "rabGroesser", "rabVonBis", "cobKategorie", "tfEreignis", "dbgSuchen"})
        QTest::newRow(qPrintable(QStringLiteral("suchen ") + n)) << "suchen" << n;
}

void TestTheme::fixedBackgroundsReadable() {
    QFETCH(QString, window);
    QFETCH(QString, name);
    Env env;
    QVERIFY(env.ready());
    QWidget *owner = env.win();
    if (window == QLatin1String("feiertage")) owner = env.app->dlgFTage();
    if (window == QLatin1String("info")) owner = env.app->dlgProgramInfo();
    if (window == QLatin1String("kontakte")) owner = env.app->dlgKontakte();
    if (window == QLatin1String("suchen")) owner = env.app->dlgSuchen();
    QWidget *w = owner->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    const QPalette pal = w->palette();
    // the background the widget stands on: its own when it fills it, else its parent's
    QWidget *back = w;
    while (back->parentWidget() && !back->autoFillBackground() && !back->isWindow())
        back = back->parentWidget();
    const QColor window0 = back->palette().color(QPalette::Active, QPalette::Window);
    struct Pair {
        const char *what;
        QColor fore, backColour;
    };
    const auto c = [&pal](QPalette::ColorRole role) { return pal.color(QPalette::Active, role); };
    const Pair pairs[] = {
        {"Text on Base", c(QPalette::Text), c(QPalette::Base)},
        {"WindowText on the background", c(QPalette::WindowText), window0},
        {"ButtonText on Button", c(QPalette::ButtonText), c(QPalette::Button)},
        {"selected text", c(QPalette::HighlightedText), c(QPalette::Highlight)},
        {"Text on AlternateBase", c(QPalette::Text), c(QPalette::AlternateBase)},
    };
    for (const Pair &p : pairs) {
        const double ratio = Contrast(p.fore, p.backColour);
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 on %3, contrast %4")
                                .arg(QLatin1String(p.what), p.fore.name(), p.backColour.name())
                                .arg(ratio, 0, 'f', 2)));
    }
    // disabled text stays visible, but grey
    const double disabled = Contrast(pal.color(QPalette::Disabled, QPalette::Text),
                                     pal.color(QPalette::Disabled, QPalette::Base));
    QVERIFY2(disabled >= 2.5 && disabled < Contrast(c(QPalette::Text), c(QPalette::Base)),
             qPrintable(QString::number(disabled)));
}

// What the user sees: the entry text is drawn in a dark colour on the cream memo.
void TestTheme::entryTextDrawnDark() {
    Env env;
    QVERIFY(env.ready());
    QVERIFY(env.calendarWith(
        env.path(QStringLiteral("k.db")),
        {insertRow(1, QDate(2024, 3, 5), 1, QStringLiteral("██████████ ██████████"))}));
    env.selectDay(QDate(2024, 3, 5));
    QCOMPARE(env.win()->MemoText(), QStringLiteral("██████████ ██████████"));
    const QImage shot = env.memo()->viewport()->grab().toImage();
    int dark = 0;
    int bright = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const double l = Luminance(shot.pixelColor(x, y));
            if (l < 0.05) ++dark;
            if (l > 0.8) ++bright;
        }
    }
    QVERIFY2(bright > shot.width() * shot.height() / 2, "cream background");
    QVERIFY2(dark > 200, qPrintable(QStringLiteral("dark text pixels: %1").arg(dark)));
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
