// The window helpers of the long jobs and the choosers: the progress window and how a job
// run in it ends, the file chooser's set-up, the printer dialog, the printer as a book's paper.

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <stdexcept>

#include "abbruch.h"
#include "dateiwahl.h"
#include "druckwahl.h"
#include "modalanswerer.h"
#include "printanswer.h"
#include "tavolinerror.h"
#include "workprogress.h"

namespace {

// The progress windows under `parent` that are on the screen.
int visibleProgress(QWidget &parent) {
    int n = 0;
    for (QProgressDialog *p : parent.findChildren<QProgressDialog *>())
        if (p->isVisible()) ++n;
    return n;
}

// Waits, as work on a thread does, until `flag` is set; false when it never came.
bool waitFor(const std::atomic<bool> &flag) {
    QDeadlineTimer watchdog(10000);
    while (!flag.load()) {
        if (watchdog.hasExpired()) return false;
        QThread::msleep(5);
    }
    return true;
}

// A printer's job as the printer sees it: pages begun and whether it was dropped.
class JobEngine : public QPrintEngine {
public:
    int pages = 0;
    bool aborted = false;
    void setProperty(PrintEnginePropertyKey, const QVariant &) override {}
    QVariant property(PrintEnginePropertyKey) const override { return {}; }
    bool newPage() override {
        ++pages;
        return true;
    }
    bool abort() override {
        aborted = true;
        return true;
    }
    int metric(QPaintDevice::PaintDeviceMetric) const override { return 100; }
    QPrinter::PrinterState printerState() const override {
        return aborted ? QPrinter::Aborted : QPrinter::Active;
    }
};

class JobPrinter : public QPrinter {
public:
    explicit JobPrinter(JobEngine &job) { setEngines(&job, nullptr); }
};

} // namespace

class TestFensterhelfer : public QObject {
    Q_OBJECT

private slots:
    // How the job ended decides what the caller tells: nothing, nothing, the error's text.
    void runOutcome_data() {
        QTest::addColumn<int>("what"); // 0 runs through, 1 stops, 2 fails, 3 fails without text
        QTest::addColumn<int>("ausgang");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("fertig") << 0 << int(TWorkProgress::Ausgang::Fertig) << QString();
        QTest::newRow("abbruch") << 1 << int(TWorkProgress::Ausgang::Abgebrochen) << QString();
        QTest::newRow("fehler") << 2 << int(TWorkProgress::Ausgang::Fehler)
                                << QStringLiteral("Der Datenträger ist voll.");
        QTest::newRow("fehler ohne text") << 3 << int(TWorkProgress::Ausgang::Fehler) << QString();
    }
    void runOutcome() {
        QFETCH(int, what);
        QFETCH(int, ausgang);
        QFETCH(QString, fehler);
        QWidget parent;
        parent.show();
        bool ran = false;
        const TWorkProgress::Ergebnis e = TWorkProgress::Run(
            &parent, QStringLiteral("testProgress"), QStringLiteral("Titel"),
            QStringLiteral("Es läuft …"), [&](const TWorkProgress::Progress &progress) {
                QVERIFY(progress(0, 10));
                ran = true;
                if (what == 1) throw TAbbruch();
                if (what >= 2) throw TavolinError(fehler);
                QVERIFY(progress(10, 10));
            });
        QVERIFY(ran);
        QCOMPARE(int(e.ausgang), ausgang);
        QCOMPARE(e.fehler, fehler);
        QCOMPARE(e.fertig(), what == 0);
        QCOMPARE(e.fehlgeschlagen(), what >= 2);
        QCOMPARE(visibleProgress(parent), 0);
    }

    // The user's Abbrechen: the engine learns it at its next step and stops there.
    void cancelStopsWork() {
        QWidget parent;
        parent.show();
        int steps = 0;
        QString seen;
        const TWorkProgress::Ergebnis e = TWorkProgress::Run(
            &parent, QStringLiteral("testProgress"), QStringLiteral("Titel"),
            QStringLiteral("Es läuft …"), [&](const TWorkProgress::Progress &progress) {
                for (qint64 i = 0; i <= 100; ++i) {
                    if (!progress(i, 100)) throw TAbbruch();
                    ++steps;
                    if (i == 10) {
                        auto *dlg =
                            parent.findChild<QProgressDialog *>(QStringLiteral("testProgress"));
                        QVERIFY(dlg);
                        seen = dlg->windowTitle() + QLatin1Char('|') + dlg->labelText();
                        QCOMPARE(dlg->value(), 100); // in thousandths
                        QCOMPARE(dlg->windowModality(), Qt::WindowModal);
                        dlg->cancel();
                    }
                }
            });
        QCOMPARE(int(e.ausgang), int(TWorkProgress::Ausgang::Abgebrochen));
        QCOMPARE(steps, 11);
        QCOMPARE(seen, QStringLiteral("Titel|Es läuft …"));
        QCOMPARE(visibleProgress(parent), 0);
    }

    // Anything but a stop or a TavolinError is not Run's to judge: it reaches the caller,
    // and the window is gone all the same.
    void otherExceptionPassesOn() {
        QWidget parent;
        parent.show();
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            TWorkProgress::Run(&parent, QStringLiteral("testProgress"), QStringLiteral("Titel"),
                               QStringLiteral("Es läuft …"), [](const TWorkProgress::Progress &) {
                                   throw std::runtime_error("kaputt");
                               }));
        QCOMPARE(visibleProgress(parent), 0);
    }

    // Work on a thread: the window shows while it runs, with the button only when it may be
    // stopped, and the wait ends with the thread, not with the button.
    void warteThread_data() {
        QTest::addColumn<bool>("abbrechbar");
        QTest::newRow("abbrechbar") << true;
        QTest::newRow("ohne knopf") << false;
    }
    void warteThread() {
        QFETCH(bool, abbrechbar);
        QWidget parent;
        parent.show();
        std::atomic<bool> go{false};
        std::atomic<bool> stopped{false};
        std::atomic<bool> timedOut{false};
        std::atomic<int> promille{0};
        QThread *thread = QThread::create([&] {
            promille = 420;
            if (!waitFor(go)) timedOut = true;
        });
        QString label;
        bool hadButton = false;
        int shownValue = -1;
        ModalAnswerer answers;
        answers.answerWith([&](QWidget *w) {
            auto *p = qobject_cast<QProgressDialog *>(w);
            if (!p) return;
            label = p->objectName() + QLatin1Char('|') + p->windowTitle() + QLatin1Char('|') +
                    p->labelText();
            QTRY_VERIFY(p->value() > 0);
            shownValue = p->value();
            auto *button = p->findChild<QPushButton *>(QStringLiteral("btnAbbrechen"));
            hadButton = button && button->isVisible();
            if (hadButton) {
                QCOMPARE(button->text(), QStringLiteral("Abbrechen"));
                QTest::mouseClick(button, Qt::LeftButton);
            }
            go = true;
        });
        thread->start();
        TWorkProgress::Warte(
            &parent, QStringLiteral("dlgFortschritt"), QStringLiteral("Suchen"),
            QStringLiteral("Es wird gesucht …"), *thread, [&promille] { return promille.load(); },
            abbrechbar ? std::function<void()>([&] { stopped = true; }) : std::function<void()>());
        QVERIFY(thread->isFinished());
        delete thread;
        QVERIFY(!timedOut);
        QVERIFY(answers.waitDone());
        QCOMPARE(label, QStringLiteral("dlgFortschritt|Suchen|Es wird gesucht …"));
        QCOMPARE(shownValue, 420);
        QCOMPARE(hadButton, abbrechbar);
        QCOMPARE(stopped.load(), abbrechbar);
        QCOMPARE(visibleProgress(parent), 0);
    }

    // Work that has ended already shows nothing.
    void warteEnded() {
        QWidget parent;
        parent.show();
        QThread *thread = QThread::create([] {});
        thread->start();
        QVERIFY(thread->wait(10000));
        TWorkProgress::Warte(&parent, QStringLiteral("dlgFortschritt"), QString(), QString(),
                             *thread, [] { return 0; });
        delete thread;
        QVERIFY(parent.findChildren<QProgressDialog *>().isEmpty());
    }

    // Work without progress of its own: after a short wait an empty window without a button
    // keeps the window painted; it goes with the helper.
    void busyWindow() {
        QWidget parent;
        parent.show();
        {
            TBusyWindow busy(&parent, QStringLiteral("dlgKalenderPruefen"),
                             QStringLiteral("Tavolin"));
            busy.setText(QStringLiteral("Der Kalender wird geprüft …"));
            QTest::qWait(350);
            busy.tick()();
            auto *dlg = parent.findChild<QProgressDialog *>(QStringLiteral("dlgKalenderPruefen"));
            QVERIFY(dlg);
            QVERIFY(dlg->isVisible());
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Tavolin"));
            QCOMPARE(dlg->labelText(), QStringLiteral("Der Kalender wird geprüft …"));
            QCOMPARE(dlg->maximum(), 0);
            QVERIFY(!dlg->findChild<QPushButton *>());
            busy.setText(QStringLiteral("Suchindizes werden angelegt …"));
            QCOMPARE(dlg->labelText(), QStringLiteral("Suchindizes werden angelegt …"));
        }
        QVERIFY(parent.findChildren<QProgressDialog *>().isEmpty());
    }

    // The file chooser: Qt's own dialog, an existing file to open or a name to save under
    // (never confirmed: the callers refuse an existing file themselves).
    void dateiWahlSetUp_data() {
        QTest::addColumn<bool>("speichern");
        QTest::addColumn<QString>("endung");
        QTest::addColumn<bool>("mitOrdner");
        QTest::addColumn<QString>("datei");
        QTest::newRow("öffnen") << false << QStringLiteral("db") << true << QStringLiteral("a.db");
        QTest::newRow("öffnen leer") << false << QString() << false << QString();
        QTest::newRow("speichern")
            << true << QStringLiteral("md") << true << QStringLiteral("Buch.md");
        QTest::newRow("speichern leer") << true << QString() << false << QString();
    }
    void dateiWahlSetUp() {
        QFETCH(bool, speichern);
        QFETCH(QString, endung);
        QFETCH(bool, mitOrdner);
        QFETCH(QString, datei);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TDateiWahl wahl;
        wahl.art = speichern ? TDateiWahl::Art::Speichern : TDateiWahl::Art::Oeffnen;
        wahl.objectName = QStringLiteral("kalOpenDialog");
        wahl.titel = QStringLiteral("Tavolin öffnen");
        wahl.filter = QStringList{QStringLiteral("Kalender (*.db)"), QStringLiteral("alle (*)")};
        wahl.endung = endung;
        if (mitOrdner) wahl.ordner = dir.path();
        wahl.datei = datei;
        QFileDialog dlg;
        const QString before = dlg.directory().absolutePath();
        wahl.Einrichten(dlg);
        QCOMPARE(dlg.objectName(), QStringLiteral("kalOpenDialog"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Tavolin öffnen"));
        QVERIFY(dlg.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dlg.nameFilters(), wahl.filter);
        QCOMPARE(dlg.defaultSuffix(), endung);
        QCOMPARE(dlg.acceptMode(), speichern ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(dlg.testOption(QFileDialog::DontConfirmOverwrite), speichern);
        if (!speichern) QCOMPARE(dlg.fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dlg.directory().absolutePath(), mitOrdner ? dir.path() : before);
        if (!datei.isEmpty())
            QCOMPARE(dlg.selectedFiles().value(0), QDir(dlg.directory()).filePath(datei));
    }

    // What the user chose, or nothing when the chooser was cancelled.
    void dateiWahlChoice_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("gewählt") << false;
        QTest::newRow("abgebrochen") << true;
    }
    void dateiWahlChoice() {
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("neu.sql"));
        TDateiWahl wahl;
        wahl.art = TDateiWahl::Art::Speichern;
        wahl.objectName = QStringLiteral("kalSaveDialog");
        wahl.ordner = dir.path();
        QWidget parent;
        parent.show();
        ModalAnswerer answers;
        if (cancel)
            answers.cancel();
        else
            answers.answerFile(target);
        const QString chosen = wahl.Waehle(&parent);
        QVERIFY(answers.waitDone());
        QCOMPARE(chosen, cancel ? QString() : target);
    }

    // The printer dialog: a list is printed whole, a book may be printed in part; a print to a
    // file is proposed under the job's name and hands back the folder it went to.
    void druckWahl_data() {
        QTest::addColumn<bool>("ganz");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("liste") << true << QString() << false;
        QTest::newRow("buch") << false << QStringLiteral("Tagebuch: k") << false;
        QTest::newRow("abgebrochen") << true << QString() << true;
    }
    void druckWahl() {
        QFETCH(bool, ganz);
        QFETCH(QString, titel);
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("raus")));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        TDruckWahl wahl;
        wahl.name = QStringLiteral("Feiertage 2026");
        wahl.ordner = dir.path();
        wahl.titel = titel;
        wahl.ganz = ganz;
        QWidget parent;
        parent.show();
        QString name;
        bool pageRange = false;
        QString proposed;
        const QString pdf = dir.filePath(QStringLiteral("raus/liste.pdf"));
        ModalAnswerer answers;
        answers.answerWith([&](QWidget *w) {
            auto *dlg = qobject_cast<QPrintDialog *>(w);
            if (!dlg) return;
            pageRange = dlg->testOption(QAbstractPrintDialog::PrintPageRange);
            if (auto *file = dlg->findChild<QLineEdit *>(QStringLiteral("filename")))
                proposed = file->text();
            if (cancel)
                dlg->reject();
            else
                printToPdf(pdf, &name)(w);
        });
        const std::optional<QString> folder = wahl.Zeige(&parent, printer);
        QVERIFY(answers.waitDone());
        QCOMPARE(pageRange, !ganz);
        QCOMPARE(proposed, dir.filePath(QStringLiteral("Feiertage 2026.pdf")));
        QCOMPARE(printer.docName(), titel.isEmpty() ? wahl.name : titel);
        if (cancel) {
            QVERIFY(!folder);
            return;
        }
        QCOMPARE(name, QStringLiteral("dlg_Printer"));
        QVERIFY(folder);
        QCOMPARE(*folder, dir.filePath(QStringLiteral("raus")));
    }

    // The printer as the book's paper: its pages are the printer's, and an unfinished book
    // drops the printer's job.
    void druckerPapier() {
        JobEngine job;
        JobPrinter printer(job);
        TDruckerPapier papier(printer);
        QCOMPARE(&papier.Geraet(), static_cast<QPagedPaintDevice *>(&printer));
        QVERIFY(papier.NeueSeite());
        QVERIFY(papier.NeueSeite());
        QCOMPARE(job.pages, 2);
        QVERIFY(!job.aborted);
        papier.Verwerfen();
        QVERIFY(job.aborted);
        QVERIFY(!papier.NeueSeite());
    }
};

QTEST_MAIN(TestFensterhelfer)
#include "tst_fensterhelfer.moc"
