// Tests of the language lookup at start-up (-l / --lang / LANG) and of the shipped
// translation files: every text translated, placeholders and holiday dates kept.

#include "datumclass.h"
#include "tavolinapp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One live message of a .ts file as ReadTs collects it. context is taken from the last context
// name read before the message. finished is true only when the translation element has no type
// attribute, so an "unfinished" translation is collected but not finished.
struct TsMessage {
    QString context;
    QString source;
    QString comment; // the resource identifier; may be empty
    QString translation;
    bool finished = false;
};

// Reads every live message of a .ts file (vanished and obsolete ones are not in the .qm).
QList<TsMessage> ReadTs(const QString &path, QString *error) {
    // If the file cannot be opened, the error text is set and an empty list is returned, so an
    // empty result alone does not tell a failed read from an empty file.
    QList<TsMessage> result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return result;
    }
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage msg;
    bool live = false;
    // Only start elements are looked at. A message element resets msg so that source, comment and
    // translation never carry over from the previous message. The message is appended when its
    // translation is read, so its source and comment must come before it in the file.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            msg = TsMessage();
            msg.context = context;
        } else if (name == QLatin1String("source")) {
            msg.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            msg.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // vanished and obsolete translations are dropped. A translation of type "unfinished"
            // stays live, but with finished false, and translationFilesComplete then reports it as
            // not translated.
            live = type != QLatin1String("vanished") && type != QLatin1String("obsolete");
            msg.finished = type.isEmpty();
            msg.translation = xml.readElementText();
            if (live) result.append(msg);
        }
    }
    // A parse error is reported through error, while the messages read up to that point are still
    // returned.
    if (xml.hasError()) *error = xml.errorString();
    return result;
}

// %1, %s, %d, %.4d ... in their order of appearance.
QStringList Placeholders(const QString &text) {
    // Numbered placeholders match through \d+, and printf-style ones through \.?\d*[sd]. For
    // example, "%1 von %2, %.4d" gives ["%1", "%2", "%.4d"]. The lists are compared in order, so a
    // translation that writes "%2 … %1" counts as different.
    static const QRegularExpression re(QStringLiteral("%(\\d+|\\.?\\d*[sd])"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found.append(it.next().captured(0));
    return found;
}

// id goes in as the disambiguation, which is the comment element of the .ts file, so the lookup
// hits the same entry the file defines.
QString Tr(const char *context, const char *source, const char *id) {
    return QCoreApplication::translate(context, source, id);
}

} // namespace

class TstTranslation : public QObject {
    Q_OBJECT

private:
    QString m_appDir;
    QString m_builtQm;      // <build>/languages/tavolin_en.qm
    QString m_tsDir;        // resources/translations in the source tree
    // Only folders that PlaceQm created itself are listed here, so cleanupTestCase removes those
    // and leaves folders that already existed.
    QStringList m_madeDirs; // folders beside the test binary that this test created
    QByteArray m_savedLang;
    // Together with m_savedLang, this tells an unset LANG from an empty one, so cleanup can put
    // back exactly the state the test started with.
    bool m_hadLang = false;

    // Only translators whose parent is the application object are found. Removing and deleting
    // them makes every later lookup fall back to the German source text.
    void RemoveTranslators() {
        const auto translators = QCoreApplication::instance()->findChildren<QTranslator *>();
        for (QTranslator *t : translators) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    // The copies in both folders are deleted, so a file placed for one row cannot answer a later
    // row that expects another folder or no translation.
    void RemoveCopies() {
        for (const char *folder : {"languages", "locale"})
            QFile::remove(m_appDir + QLatin1Char('/') + QLatin1String(folder) +
                          QStringLiteral("/tavolin_en.qm"));
    }
    // Puts the built English file into `folder` beside the test binary, as it lies beside the
    // program.
    bool PlaceQm(const QString &folder) {
        const QString dir = m_appDir + QLatin1Char('/') + folder;
        if (!QFileInfo::exists(dir)) {
            if (!QDir().mkpath(dir)) return false;
            m_madeDirs.append(dir);
        }
        // QFile::copy does not overwrite an existing file, which is why init clears the copies
        // before each row places its own.
        return QFile::copy(m_builtQm, dir + QStringLiteral("/tavolin_en.qm"));
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void languageLookup_data();
    void languageLookup();
    void translationFilesComplete_data();
    void translationFilesComplete();
    void translatedFixedHolidaysKeepTheirDates();
};

void TstTranslation::initTestCase() {
    m_appDir = QCoreApplication::applicationDirPath();
    // The built English file is expected in a languages folder one level above the folder of the
    // test binary.
    m_builtQm = QDir::cleanPath(m_appDir + QStringLiteral("/../languages/tavolin_en.qm"));
    QVERIFY2(
        QFileInfo::exists(m_builtQm),
        qPrintable(QStringLiteral("%1 is missing: build the tavolin target first").arg(m_builtQm)));
    m_tsDir = QStringLiteral(TAVOLIN_TS_DIR);
    // LANG is saved before any row changes it, so that cleanup can restore it after every row.
    m_hadLang = qEnvironmentVariableIsSet("LANG");
    m_savedLang = qgetenv("LANG");
    RemoveTranslators();
    RemoveCopies();
}

// Each row starts with no installed translator and no copied .qm file, whatever the previous row
// left behind.
void TstTranslation::init() {
    RemoveTranslators();
    RemoveCopies();
}

void TstTranslation::cleanup() {
    RemoveTranslators();
    RemoveCopies();
    if (m_hadLang)
        qputenv("LANG", m_savedLang);
    else
        qunsetenv("LANG");
}

void TstTranslation::cleanupTestCase() {
    RemoveCopies();
    for (const QString &dir : std::as_const(m_madeDirs))
        QDir().rmdir(dir);
}

void TstTranslation::languageLookup_data() {
    QTest::addColumn<QString>("folder"); // where beside the program the .qm lies
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("lang"); // LANG; a null string unsets it
    QTest::addColumn<bool>("english");

    const QString languages = QStringLiteral("languages");
    const QString de = QStringLiteral("de_DE.UTF-8");
    // A null QString means that languageLookup unsets LANG, which is different from setting it to
    // an empty value.
    const QString none;
    // clang-format off
    QTest::newRow("-l en")            << languages << QStringList{"tavolin", "-l", "en"} << de << true;
    QTest::newRow("--lang en_GB")     << languages << QStringList{"tavolin", "--lang", "en_GB"} << de << true;
    QTest::newRow("--lang=en")        << languages << QStringList{"tavolin", "--lang=en"} << de << true;
    QTest::newRow("--lang=en_US.UTF-8") << languages << QStringList{"tavolin", "--lang=en_US.UTF-8"} << none << true;
    QTest::newRow("LANG en_US.UTF-8") << languages << QStringList{"tavolin"} << QStringLiteral("en_US.UTF-8") << true;
    QTest::newRow("LANG en_GB@euro")  << languages << QStringList{"tavolin"} << QStringLiteral("en_GB.ISO-8859-15@euro") << true;
    QTest::newRow("locale folder")    << QStringLiteral("locale") << QStringList{"tavolin", "-l", "en"} << de << true;
    // The option wins over LANG: French in LANG does not block the English file that -l names.
    QTest::newRow("option over LANG") << languages << QStringList{"tavolin", "-l", "en"} << QStringLiteral("fr_FR.UTF-8") << true;
    QTest::newRow("-l fr")            << languages << QStringList{"tavolin", "-l", "fr"} << de << false;
    // An explicit language that has no file gives German, even though LANG asks for English.
    QTest::newRow("-l fr, LANG en")   << languages << QStringList{"tavolin", "-l", "fr"} << QStringLiteral("en_US.UTF-8") << false;
    QTest::newRow("-l de")            << languages << QStringList{"tavolin", "-l", "de"} << de << false;
    QTest::newRow("LANG C")           << languages << QStringList{"tavolin"} << QStringLiteral("C") << false;
    QTest::newRow("LANG de_DE")       << languages << QStringList{"tavolin"} << de << false;
    QTest::newRow("no LANG")          << languages << QStringList{"tavolin"} << none << false;
    // clang-format on
}

void TstTranslation::languageLookup() {
    QFETCH(QString, folder);
    QFETCH(QStringList, arguments);
    QFETCH(QString, lang);
    QFETCH(bool, english);

    // The English file is placed in this row's folder before the lookup, so the only variable left
    // is which language the arguments and LANG select.
    QVERIFY(PlaceQm(folder));
    if (lang.isNull())
        qunsetenv("LANG");
    else
        qputenv("LANG", lang.toUtf8());

    InstallTranslator(arguments);

    // A text of the main window, and holiday texts read through the class that uses them.
    const QString status = Tr("TtvMainForm", "nicht geöffnet", "rsnichtgeffnet");
    const QString newYear = TDatumClass::FixedHolidayText(TFeiertag::TNeujahr);
    const QString easter = TDatumClass::MovableHolidayText(TFeiertag::TOstersonntag);
    // Index 0 names no movable holiday, so the lookup falls back to the unknown-holiday text,
    // which must be translated as well.
    const QString unknown = TDatumClass::MovableHolidayText(0);
    if (english) {
        QCOMPARE(status, QStringLiteral("not open"));
        QCOMPARE(newYear, QStringLiteral("01-01, Holiday: New Year's Day"));
        QCOMPARE(easter, QStringLiteral("Holiday: Easter Sunday"));
        QCOMPARE(unknown, QStringLiteral("Unknown holiday."));
    } else {
        QCOMPARE(status, QStringLiteral("nicht geöffnet"));
        QCOMPARE(newYear, QStringLiteral("01-01, Feiertag: Neujahr"));
        QCOMPARE(easter, QStringLiteral("Feiertag: Ostersonntag"));
        QCOMPARE(unknown, QStringLiteral("Unbekannter Feiertag."));
    }
}

void TstTranslation::translationFilesComplete_data() {
    QTest::addColumn<QString>("tsFile");
    const QStringList files =
        QDir(m_tsDir).entryList({QStringLiteral("tavolin_*.ts")}, QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), qPrintable(m_tsDir));
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << m_tsDir + QLatin1Char('/') + f;
}

void TstTranslation::translationFilesComplete() {
    QFETCH(QString, tsFile);
    QString error;
    const QList<TsMessage> messages = ReadTs(tsFile, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!messages.isEmpty());

    // The built file of this language, loaded the way the program loads it.
    const QString qm = QFileInfo(m_builtQm).absolutePath() + QLatin1Char('/') +
                       QFileInfo(tsFile).completeBaseName() + QStringLiteral(".qm");
    // The translator is parented to the application object so that RemoveTranslators finds and
    // deletes it in cleanup. For example, tavolin_en.ts loads <build>/languages/tavolin_en.qm.
    auto *translator = new QTranslator(QCoreApplication::instance());
    QVERIFY2(translator->load(qm), qPrintable(qm));
    QVERIFY(QCoreApplication::installTranslator(translator));

    // This matches the seven-character "MM-DD, " lead of fixed-holiday texts. For "01-01,
    // Feiertag: Neujahr", left(7) is "01-01, ", and the translation must begin the same way.
    static const QRegularExpression datePrefix(QStringLiteral("^\\d\\d-\\d\\d, "));
    for (const TsMessage &m : messages) {
        const QString where =
            m.context + QStringLiteral(" / ") + (m.comment.isEmpty() ? m.source : m.comment);
        // An empty translation fails as well, even when it is marked finished.
        QVERIFY2(m.finished && !m.translation.isEmpty(),
                 qPrintable(where + QStringLiteral(": not translated")));
        QVERIFY2(Placeholders(m.translation) == Placeholders(m.source),
                 qPrintable(where + QStringLiteral(": placeholders differ")));
        QVERIFY2(m.translation.count(QLatin1Char('\n')) == m.source.count(QLatin1Char('\n')),
                 qPrintable(where + QStringLiteral(": line breaks differ")));
        if (datePrefix.match(m.source).hasMatch())
            QVERIFY2(m.translation.left(7) == m.source.left(7),
                     qPrintable(where + QStringLiteral(": the MM-DD prefix must stay")));
        // the built file carries this very text (a stale .qm fails here)
        const QByteArray ctx = m.context.toUtf8(), src = m.source.toUtf8(), id = m.comment.toUtf8();
        // An empty comment is passed as nullptr so that the lookup matches the entry that has no
        // disambiguation.
        QCOMPARE(QCoreApplication::translate(ctx.constData(), src.constData(),
                                             m.comment.isEmpty() ? nullptr : id.constData()),
                 m.translation);
    }
}

// The dates read before any translator is installed serve as the reference. Indexing german by f
// assumes that FixedFirst is 0.
void TstTranslation::translatedFixedHolidaysKeepTheirDates() {
    QList<QDate> german;
    for (int f = TDatumClass::FixedFirst; f <= TDatumClass::FixedLast; ++f)
        german.append(TDatumClass::HolidayDate(2024, f));

    QVERIFY(PlaceQm(QStringLiteral("languages")));
    InstallTranslator({QStringLiteral("tavolin"), QStringLiteral("-l"), QStringLiteral("en")});
    // This checks that the English translator is really active before the dates are compared
    // again.
    QVERIFY(TDatumClass::FixedHolidayText(TFeiertag::TSilvester) !=
            QStringLiteral("12-31, Silvester"));
    for (int f = TDatumClass::FixedFirst; f <= TDatumClass::FixedLast; ++f) {
        QDate date;
        // An exception from HolidayDate becomes a test failure that names the holiday number,
        // instead of aborting the run.
        try {
            date = TDatumClass::HolidayDate(2024, f);
        } catch (const std::exception &e) {
            QFAIL(qPrintable(
                QStringLiteral("holiday %1: %2").arg(f).arg(QString::fromUtf8(e.what()))));
        }
        QCOMPARE(date, german.at(f));
    }
    // In 2024, the first fixed holiday falls on 1 January and the last on 31 December.
    QCOMPARE(german.first(), QDate(2024, 1, 1));
    QCOMPARE(german.last(), QDate(2024, 12, 31));
}

// The test needs only a QCoreApplication, because no widgets are built.
QTEST_GUILESS_MAIN(TstTranslation)
#include "tst_translation.moc"
