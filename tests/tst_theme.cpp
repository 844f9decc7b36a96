// The program under a dark desktop palette: wherever it fixes a light background it must fix a
// dark text colour with it, selections included. With "Systemfarben verwenden" the calendar, the
// memo and the category box take the desktop's colours instead; either way text, holidays and
// marks keep a contrast of at least 4.5 (WCAG, normal text), and every label fits its text.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTextDocument>
#include <QtTest>
#include <cmath>

#include "dlgcontacts.h"
#include "dlgfeiertag.h"
#include "dlgproginfo.h"
#include "dlgsearchdb.h"
#include "mainenv.h"
#include "palettes.h"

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

// The colour switch as the user works it: the checkable item of the Eintrag menu.
QAction *ColourSwitch(const Env &env) {
    return env.w<QAction>("mms_Systemfarben");
}
void UseSystemColours(const Env &env, bool on) {
    QAction *a = ColourSwitch(env);
    if (a->isChecked() != on) a->trigger();
}

// Sets the application palette for one test and puts the dark one back afterwards.
struct PaletteScope {
    explicit PaletteScope(const QPalette &p) { QApplication::setPalette(p); }
    ~PaletteScope() { QApplication::setPalette(DarkPalette()); }
    PaletteScope(const PaletteScope &) = delete;
    PaletteScope &operator=(const PaletteScope &) = delete;
};

// The memo's field colour as an enabled memo shows it (a disabled one may show another).
QColor MemoField(const Env &env) {
    return env.memo()->palette().color(QPalette::Active, QPalette::Base);
}

QString Describe(const char *what, const QColor &fore, const QColor &back) {
    return QStringLiteral("%1: %2 on %3, contrast %4")
        .arg(QLatin1String(what), fore.name(), back.name())
        .arg(Contrast(fore, back), 0, 'f', 2);
}
} // namespace

class TestTheme : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fixedBackgroundsReadable_data();
    void fixedBackgroundsReadable();
    void entryTextDrawn_data();
    void entryTextDrawn();
    void systemColoursFollowPalette();
    void systemColoursRemembered();
    void calendarReadable_data();
    void calendarReadable();
    void labelsFit_data();
    void labelsFit();
};

void TestTheme::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
}

void TestTheme::fixedBackgroundsReadable_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("system"); // "Systemfarben verwenden"
    // main window, with either colour setting
    for (const bool system : {false, true}) {
        for (const char *n : {"mem_Tageseintrag", "chb_Kategorie", "lab_KW", "lab_TNum",
                              "btn_Today", "lab_AktDat", "lab_Feiertag", "lab_CalName"})
            QTest::newRow(qPrintable(QString::fromLatin1(n) +
                                     (system ? QStringLiteral(" system") : QString())))
                << "main" << n << system;
    }
    // holidays of a year
    for (const char *n :
         {"teJahr", "memErgebnis", "cbFesteFTage", "cbBweglicheFTage", "cbPrivateFTage"})
        QTest::newRow(n) << "feiertage" << n << false;
    QTest::newRow("memHilfe") << "info"
                              << "memHilfe" << false;
    // every field of the contacts dialog
    for (const char *n :
         {"libNamen", "ediName", "ediVornam", "chbFrau", "chbPrivat", "cobKategorie", "dtpBorn",
          "ediTelefon", "ediFunk", "ediStreet", "ediPLZ", "ediOrt", "ediMail", "ediWeb", "memNote"})
        QTest::newRow(n) << "kontakte" << n << false;
    for (const char *n : {"chbSuDatum", "chbSuKatego", "chbSuEreignis", "rabKleiner", "rabGleich",
                          "rabGroesser", "rabVonBis", "cobKategorie", "tfEreignis", "dbgSuchen"})
        QTest::newRow(qPrintable(QStringLiteral("suchen ") + n)) << "suchen" << n << false;
}

void TestTheme::fixedBackgroundsReadable() {
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(bool, system);
    Env env;
    QVERIFY(env.ready());
    UseSystemColours(env, system);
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

// What the user sees: the entry text drawn dark on the cream memo, or with the desktop's
// colours light on its dark field.
void TestTheme::entryTextDrawn_data() {
    QTest::addColumn<bool>("system");
    QTest::newRow("own colours") << false;
    QTest::newRow("system colours") << true;
}

void TestTheme::entryTextDrawn() {
    QFETCH(bool, system);
    Env env;
    QVERIFY(env.ready());
    UseSystemColours(env, system);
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
            if (l > 0.7) ++bright;
        }
    }
    const int half = shot.width() * shot.height() / 2;
    if (system) {
        QVERIFY2(dark > half, "the desktop's dark field");
        QVERIFY2(bright > 200, qPrintable(QStringLiteral("light text pixels: %1").arg(bright)));
    } else {
        QVERIFY2(bright > half, "cream background");
        QVERIFY2(dark > 200, qPrintable(QStringLiteral("dark text pixels: %1").arg(dark)));
    }
}

// Unchosen, the setting follows the desktop: on under a dark palette, off under a light one.
void TestTheme::systemColoursFollowPalette() {
    Env env;
    QVERIFY(env.ready());
    QAction *sw = ColourSwitch(env);
    QVERIFY(sw && sw->isCheckable());
    QCOMPARE(sw->text(), QStringLiteral("Systemfarben verwenden"));
    QVERIFY(env.w<QMenu>("mm_Eintrag")->actions().contains(sw));
    QVERIFY(sw->isChecked());
    QVERIFY(env.win()->SystemFarben());
    QVERIFY(env.cal()->SystemColours());
    QCOMPARE(MemoField(env), DarkPalette().color(QPalette::Base));
    QCOMPARE(env.combo()->palette().color(QPalette::Active, QPalette::Base),
             DarkPalette().color(QPalette::Base));
    {
        // the desktop's palette arrives through the event loop
        PaletteScope light(LightPalette());
        QTRY_VERIFY(!sw->isChecked());
        QVERIFY(!env.cal()->SystemColours());
        QCOMPARE(MemoField(env), kCream);
        QCOMPARE(env.combo()->palette().color(QPalette::Active, QPalette::Base), kCream);
        // the own colours' light fields under the light palette, as always
        QCOMPARE(env.cal()->CellBrushColor(2, 3), env.cal()->DateColor());
    }
    QTRY_VERIFY(sw->isChecked());
    QVERIFY(env.cal()->SystemColours());
    QCOMPARE(MemoField(env), DarkPalette().color(QPalette::Base));

    // unsaved text shows in a field colour of its own, still readable
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")),
                             {insertRow(1, QDate(2024, 3, 5), 1, QStringLiteral("Text"))}));
    env.selectDay(QDate(2024, 3, 5));
    QVERIFY(env.focusMemo());
    QTest::keyClicks(env.memo(), QStringLiteral(" mehr"));
    QVERIFY(env.win()->MemoModified());
    const QColor modified = MemoField(env);
    QVERIFY(modified != DarkPalette().color(QPalette::Base));
    const QColor text = env.memo()->palette().color(QPalette::Text);
    QVERIFY2(Contrast(text, modified) >= 4.5, qPrintable(Describe("modified memo", text, modified)));
    env.click("bbt_SaveEntry");
    QCOMPARE(MemoField(env), DarkPalette().color(QPalette::Base));
    // the own colours: the cream and the light yellow-green of the memo come back
    UseSystemColours(env, false);
    QCOMPARE(MemoField(env), kCream);
    QVERIFY(env.focusMemo());
    QTest::keyClicks(env.memo(), QStringLiteral("!"));
    QCOMPARE(MemoField(env), kModified);
    QVERIFY(env.noStrayBoxes());
}

// The user's choice is kept in the settings file and outlasts a change of the desktop palette.
void TestTheme::systemColoursRemembered() {
    QTemporaryDir dir;
    {
        Env env(dir);
        QVERIFY(env.ready());
        QVERIFY(ColourSwitch(env)->isChecked());
        ColourSwitch(env)->trigger(); // off, under the dark palette
        QVERIFY(!env.cal()->SystemColours());
        QCOMPARE(MemoField(env), kCream);
        env.win()->close();
    }
    {
        Env env(dir);
        QVERIFY(env.ready());
        QVERIFY(!ColourSwitch(env)->isChecked());
        QCOMPARE(MemoField(env), kCream);
        {
            PaletteScope light(LightPalette());
            QTest::qWait(50);
            QVERIFY(!ColourSwitch(env)->isChecked());
            QCOMPARE(MemoField(env), kCream);
        }
        QTest::qWait(50);
        QVERIFY(!ColourSwitch(env)->isChecked());
        QVERIFY(!env.cal()->SystemColours());
        ColourSwitch(env)->trigger(); // on again
        env.win()->close();
    }
    PaletteScope light(LightPalette());
    Env env(dir);
    QVERIFY(env.ready());
    QVERIFY(ColourSwitch(env)->isChecked());
    QVERIFY(env.cal()->SystemColours());
    QCOMPARE(MemoField(env), LightPalette().color(QPalette::Base));
    const QString settings = QString::fromUtf8(
        fileBytes(env.path(QStringLiteral("config/orvex/Tavolin/Tavolin.xml"))));
    QVERIFY2(settings.contains(QStringLiteral("systemFarben")), qPrintable(settings));
}

// Day numbers, holidays (red), days with entries (bold) and special days (a dot) keep their
// contrast on every background, with either setting under a dark and a light palette.
void TestTheme::calendarReadable_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("system");
    QTest::newRow("dark, own colours") << true << false;
    QTest::newRow("dark, system colours") << true << true;
    QTest::newRow("light, own colours") << false << false;
    QTest::newRow("light, system colours") << false << true;
}

void TestTheme::calendarReadable() {
    QFETCH(bool, dark);
    QFETCH(bool, system);
    PaletteScope scope(dark ? DarkPalette() : LightPalette());
    Env env;
    QVERIFY(env.ready());
    UseSystemColours(env, system);
    QCOMPARE(env.cal()->SystemColours(), system);
    // December 2022: Christmas Day on a Sunday, Boxing Day on a Monday; entries on a Saturday
    // and a Wednesday, a special day on a Tuesday
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")),
                             {insertRow(1, QDate(2022, 12, 10), 1, QStringLiteral("Samstag")),
                              insertRow(2, QDate(2022, 12, 14), 1, QStringLiteral("Mittwoch")),
                              insertRow(3, QDate(2020, 12, 20), 22, QStringLiteral("Jahrestag")),
                              insertRow(4, QDate(2022, 12, 25), 1, QStringLiteral("Fest"))}));
    env.selectDay(QDate(2022, 12, 1));
    TDTavolin *cal = env.cal();
    QVERIFY(cal->IsMarked(QDate(2022, 12, 10)));
    QVERIFY(cal->DayMarkOf(QDate(2022, 12, 25)).Holiday);
    QVERIFY(cal->DayMarkOf(QDate(2022, 12, 26)).Holiday);
    QVERIFY(cal->DayMarkOf(QDate(2022, 12, 20)).Special);
    int checked = 0;
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 7; ++col) {
            const TDTavolin::CellClass kind = cal->CellClassOf(col, row);
            // the neighbouring months are dim on purpose
            if (kind == TDTavolin::LeadingCell || kind == TDTavolin::TrailingCell) continue;
            const bool selected = kind == TDTavolin::DayCell &&
                                  cal->CellDate(col, row) == cal->KalDatum();
            // the own colours' selected day is silver with white, as it always was
            if (selected && !system) continue;
            const QColor fore = cal->CellFontColor(col, row);
            const QColor back = cal->CellBrushColor(col, row);
            QVERIFY2(Contrast(fore, back) >= 4.5,
                     qPrintable(QStringLiteral("cell %1,%2 ").arg(col).arg(row) +
                                Describe("calendar", fore, back)));
            ++checked;
        }
    }
    QVERIFY(checked >= 7 + 30);
    // holidays stay red
    const QPoint boxing = [&] {
        for (int row = 1; row < 7; ++row)
            for (int col = 0; col < 7; ++col)
                if (cal->CellDate(col, row) == QDate(2022, 12, 26) &&
                    cal->CellClassOf(col, row) == TDTavolin::DayCell)
                    return QPoint(col, row);
        return QPoint(-1, -1);
    }();
    QVERIFY(boxing.x() >= 0);
    const QColor holiday = cal->CellFontColor(boxing.x(), boxing.y());
    QVERIFY2(holiday.red() > 2 * holiday.green() && holiday.red() > 2 * holiday.blue(),
             qPrintable(holiday.name()));

    // the holiday note under the calendar, red on the group box
    env.selectDay(QDate(2022, 12, 26));
    QVERIFY(!env.note().isEmpty());
    const QColor noteColour = env.w<QLabel>("lab_Feiertag")->palette().color(QPalette::WindowText);
    const QColor behind = env.w<QWidget>("gb_Kalender")->palette().color(QPalette::Window);
    QVERIFY2(Contrast(noteColour, behind) >= 4.5,
             qPrintable(Describe("holiday note", noteColour, behind)));
    QVERIFY2(noteColour.red() > 2 * noteColour.green(), qPrintable(noteColour.name()));
    QVERIFY(env.noStrayBoxes());
}

// Every label shows its whole text: "KW: 51" and the others, with either setting; the test
// runs again at scale 2 (QT_SCALE_FACTOR, see tests/CMakeLists.txt).
void TestTheme::labelsFit_data() {
    QTest::addColumn<bool>("system");
    QTest::addColumn<int>("pointSize"); // the desktop's font; 0: as it is
    QTest::newRow("own colours") << false << 0;
    QTest::newRow("system colours") << true << 0;
    QTest::newRow("system colours, 11 pt") << true << 11;
}

void TestTheme::labelsFit() {
    QFETCH(bool, system);
    QFETCH(int, pointSize);
    const QFont before = QApplication::font();
    const auto restore = qScopeGuard([before] { QApplication::setFont(before); });
    if (pointSize > 0) {
        QFont f = before;
        f.setPointSize(pointSize);
        QApplication::setFont(f);
    }
    Env env;
    QVERIFY(env.ready());
    UseSystemColours(env, system);
    // the screen of the walk-through, 1024 x 600, less the window frame
    env.win()->resize(1016, 560);
    QTRY_COMPARE(env.win()->size(), QSize(1016, 560));
    const auto check = [&env](const char *state) {
        // laid out as the user sees it, after the texts just set
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        int seen = 0;
        for (QWidget *w : env.win()->findChildren<QWidget *>()) {
            if (!w->isVisible()) continue;
            QString text;
            QSize need;
            if (auto *label = qobject_cast<QLabel *>(w)) {
                if (label->wordWrap() || label->textFormat() == Qt::RichText) continue;
                text = label->text();
                need = label->sizeHint();
            } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                text = button->text();
                need = button->sizeHint();
                // a push button's hint asks for a width of 80 whatever its text; its text and
                // icon with the style's margins must fit
                if (qobject_cast<QPushButton *>(w)) {
                    // as QCommonStyle sizes a push button around its contents
                    QStyle *style = w->style();
                    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
                    need.setWidth(
                        QFontMetrics(w->font()).size(Qt::TextShowMnemonic, text).width() + icon +
                        style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                        2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w));
                }
            }
            if (text.isEmpty()) continue;
            ++seen;
            const QFontMetrics fm(w->font());
            const QString what = QStringLiteral("%1 %2 „%3“: %4 x %5, needs %6 x %7")
                                     .arg(QLatin1String(state), w->objectName(), text)
                                     .arg(w->width())
                                     .arg(w->height())
                                     .arg(need.width())
                                     .arg(need.height());
            QVERIFY2(w->width() >= need.width(), qPrintable(what));
            QVERIFY2(w->height() >= fm.height(), qPrintable(what));
        }
        QVERIFY2(seen >= 8, qPrintable(QString::number(seen)));
    };
    check("start page");
    QVERIFY(env.calendarWith(env.path(QStringLiteral("Mein Tagebuch.db")),
                             {insertRow(1, QDate(2024, 12, 18), 3, QStringLiteral("Eintrag"))}));
    env.selectDay(QDate(2024, 12, 18));
    QCOMPARE(env.w<QLabel>("lab_KW")->text(), QStringLiteral("KW: 51"));
    QCOMPARE(env.w<QLabel>("lab_TNum")->text(), QStringLiteral("Tag: 353"));
    check("calendar open");
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
