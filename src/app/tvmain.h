#pragma once

#include <QMainWindow>
#include <QPointer>

#include "kaldatmod.h"
#include <functional>
#include <memory>
#include <vector>

#include "xmlpropstorage.h"

class QLocalServer;
class QMenu;
class TDTavolin;
class TDatumClass;
class TOptionClass;

namespace Ui {
class TtvMainForm;
}

// One diary row of the selected day, as read from TAGEBUCH.
struct TDayEntry {
    qint64 TagIndex = 0;
    QString Datum; // as stored: yyyy-mm-dd
    int Kategorie = 0;
    QString Ereignis;
};

// The main window: calendar navigation on the left, the day's entries on the right,
// status panel and file commands at the bottom.
class TtvMainForm : public QMainWindow {
    Q_OBJECT

public:
    TtvMainForm(TOptionClass &options, TDatumClass &datum, QWidget *parent = nullptr);
    ~TtvMainForm() override;

    // The data module is created after the windows; it is handed in once it exists.
    void setDataModule(Tkdmod *kdmod) { m_kdmod = kdmod; }

    TDTavolin *dtval = nullptr;
    QLocalServer *SoloServer = nullptr;
    TXMLPropStorage xmlMainForm{QStringLiteral("Kalender")};

    // Read access for the entry state (tests and dialogs).
    int DayEntryNo() const { return m_DayEntryNo; }
    int DayEntryCount() const { return m_DayEntryCount; }
    bool MemoModified() const { return m_MemoModified; }

    // Calendar lifecycle.
    bool CreateCalendar();
    bool OpenCalendar();
    void CloseCalendar();
    bool LoadCategories();
    bool LoadMaxIndex();
    void OpenSequence(qint64 index, bool withSpecialDays);

    // Day-entry store.
    bool LoadDayEntries(qint64 index);
    qint64 UpdateEntry();
    qint64 InsertEntry();
    bool DeleteEntry();

    // Special days and the holiday note.
    bool LoadSpecialDays();
    QString HolidayNote(const QDate &date) const;

    void LoadOptions();
    void SaveOptions();
    void ShowStatus(bool open);

    // Saves a modified memo the way leaving the memo does; every command that closes,
    // replaces or reloads the calendar calls it first so typed text is never lost.
    void CommitPendingEdit();

    // The wake-up channel's address in this user's private folder (SoloFolder()); empty
    // when there is none.
    static QString SoloServerName(const QString &serverId = QStringLiteral("SoloServer"));

public slots:
    void FormShow();
    void dtvalChange();
    void mem_TageseintragChange();
    void mem_TageseintragExit();
    void bbt_PrevEntryClick();
    void bbt_NextEntryClick();
    void bbt_SaveEntryClick();
    void bbt_AddEntryClick();
    void bbt_DelEntryClick();
    void pum_KopierenClick();
    void pum_AusschneidenClick();
    void pum_EinfuegenClick();
    void acliOpenDBExecute();
    void acliNewDBExecute();
    void acliCloseDBExecute();
    void acliExportDBExecute();
    void acliImportDBExecute();
    void acliExitExecute();
    void acliFindDBExecute();
    void acliFeiertageExecute();
    void acliKontakteExecute();
    void acliHilfeExecute();
    void acliInfoExecute();
    void mms_ExportKontakteClick();
    void SoloServerMessage();

signals:
    // Commands whose windows arrive with their own modules; the app connects them.
    void feiertageRequested();
    void findRequested();
    void kontakteRequested();
    void hilfeRequested();
    void infoRequested();
    void exportRequested();
    void importRequested();
    void exportKontakteRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void StartSoloServer();
    void ShowRow(std::size_t row);
    void SetMemoText(const QString &text);
    void SetMemoColor(const QColor &color);
    QString DateKey() const;
    // Runs a handler body; errors end in an error box instead of crossing the event loop.
    void Guard(const std::function<void()> &body);
    void Command(const std::function<void()> &body);
    void Delegate(void (TtvMainForm::*request)(), bool commitFirst);

    std::unique_ptr<Ui::TtvMainForm> ui;
    TOptionClass &m_options;
    TDatumClass &m_datum;
    QPointer<Tkdmod> m_kdmod;
    QMenu *pu_PopUpMenu = nullptr;

    std::vector<TDayEntry> m_rows; // the day's entries, ordered by category
    std::size_t m_current = 0;     // current row while m_rows is not empty

    int m_DayEntryNo = 0;
    int m_DayEntryCount = 0;
    bool m_MemoModified = false;
    bool m_MemoLoading = false;
    bool m_shownOnce = false;
};
