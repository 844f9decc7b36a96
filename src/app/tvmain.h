#pragma once

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSet>

#include "dumpfile.h"
#include "kaldatmod.h"
#include "importquellen.h"
#include "kalender.h"
#include "kalstand.h"
#include "sicherung.h"
#include "tagebuchstore.h"
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tavolinerror.h"
#include "verschluesselung.h"
#include "xmlpropstorage.h"

class QBoxLayout;
class QGroupBox;
class QListView;
class TFruehereListe;
class QIODevice;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;

class TDumpFile;
enum class TDumpKind;
struct TBuchAuswahl;
class QTimer;
class TKalenderPruefung;
namespace TKalenderCheck {
struct Result;
}
class TDTavolin;
struct TDayMark;
class TDatumClass;
class TRechtschreibMarker;
class TRechtschreibung;
class TSoloServer;
class TOptionClass;

namespace Ui {
class TtvMainForm;
}

// The main window: calendar navigation on the left, the day's entries on the right,
// status panel and file commands at the bottom.
class TtvMainForm : public QMainWindow {
    Q_OBJECT

public:
    // kalender: the one open calendar; its data module is handed to it once it exists.
    TtvMainForm(TOptionClass &options, TDatumClass &datum, TKalender &kalender,
                QWidget *parent = nullptr);
    ~TtvMainForm() override;

    TDTavolin *dtval = nullptr;
    TSoloServer *SoloServer = nullptr;
    TXMLPropStorage xmlMainForm{QStringLiteral("Kalender")};

    // The memo's spell-check (tests and the bench).
    TRechtschreibung *Rechtschreibung() const { return m_rechtschreibung; }
    TRechtschreibMarker *RechtschreibMarker() const { return m_marker; }
    // The dictionary of the open calendar, as chosen under Eintrag > Rechtschreibung.
    QString RechtschreibSprache() const;

    // Read access for the entry state (tests and dialogs).
    int DayEntryNo() const { return m_DayEntryNo; }
    int DayEntryCount() const { return m_DayEntryCount; }
    bool MemoModified() const { return m_MemoModified; }
    // The memo's text as the user sees it: long lines are shown in pieces, joined here.
    QString MemoText() const;

    // Calendar lifecycle.
    // With a password: a new encrypted calendar.
    bool CreateCalendar(const TPasswort *passwort = nullptr);
    bool OpenCalendar();
    void CloseCalendar();
    bool LoadCategories();
    bool LoadMaxIndex();
    // After one entry was added (+1) or deleted (-1): the count of the open is adjusted
    // instead of counted again, the highest index is read anew after a delete.
    bool EntryCountChanged(int delta);
    void OpenSequence(qint64 index, bool withSpecialDays);

    // Day-entry store.
    bool LoadDayEntries(qint64 index);
    qint64 UpdateEntry();
    qint64 InsertEntry();
    bool DeleteEntry();

    // SQL dump: export of the whole calendar or of contacts and special days, import of a
    // dump. The writers append their lines to the export's file.
    bool ExportKalender(const QString &fileName);
    bool ExportKontakteFeiertage(const QString &fileName);
    bool WriteDumpSchema(QIODevice &stream);
    bool WriteDumpKontakte(QIODevice &stream);
    bool WriteDumpTagebuch(QIODevice &stream);
    bool WriteDumpBesondereTage(QIODevice &stream);
    bool ImportDump(const QString &fileName);

    // The diary as a readable book: a date range to a file of the chosen format, or to the
    // printer. False when cancelled or failed (the user was told of a failure).
    bool ExportBuch(const TBuchAuswahl &auswahl, const QString &fileName);
    bool DruckeBuch(const TBuchAuswahl &auswahl);

    // The days with entries between two dates, drawn bold in the month calendar.
    QSet<QDate> LoadMarkedDays(const QDate &first, const QDate &last);
    // Reads them again for the shown month, after the diary changed.
    void RefreshMarkedDays();

    // Contacts' birthdays, read with the calendar; they join the note and the calendar marks.
    bool LoadBirthdays();
    QStringList BirthdayLines(const QDate &date) const;
    // Holidays, special days and birthdays of the shown days, for the month calendar.
    QHash<QDate, TDayMark> LoadDayMarks(const QDate &first, const QDate &last) const;

    // Special days and the holiday note.
    bool LoadSpecialDays();
    QString HolidayNote(const QDate &date) const;
    // Puts the note into lab_Feiertag; an unchanged note is not laid out again.
    void ShowHolidayNote(const QString &note);
    // A special day was written, changed or deleted: list, note and calendar show it at once.
    void SpecialDaysChanged();
    // Whether the shown entry is, or is being made, a special day.
    bool ShownEntryIsSpecial() const;

    void LoadOptions();
    void SaveOptions();

    // The calendars opened or made last, newest first, at most MaxRecent; kept in the
    // settings file. The submenu "Zuletzt geöffnet" shows them, missing files disabled.
    static constexpr int MaxRecent = 8;
    const QStringList &RecentFiles() const { return m_recent; }
    void AddRecentFile(const QString &path);
    void RemoveMissingRecentFiles();
    void ClearRecentFiles();
    // Opens a calendar file the way "Öffnen" does after its file dialog.
    void OpenRecentFile(const QString &path);
    // No calendar was ever opened or made here: "Neu" suggests ErsterKalenderName() in the
    // user's documents folder.
    bool ErsterStart() const;
    static QString ErsterKalenderName();

    // The start page stands in the entry area while no calendar is open (and the memo holds
    // no text left from a calendar closed for damage).
    bool StartSeiteSichtbar() const;
    // A button on the start page that triggers the action and follows its enabled state; a
    // later command (an import from other diaries) adds its own here.
    QPushButton *AddStartButton(QAction *action, const QString &text, const char *name);

    // Colours of the calendar, the memo and the category box: the desktop palette's
    // (true) or the program's own cream, yellow and green. Unset, a dark palette takes
    // the desktop's. Kept in the settings file.
    bool SystemFarben() const { return m_systemFarben; }
    void setSystemFarben(bool on);
    static bool SystemFarbenVorgabe(const QPalette &palette);
    void ShowStatus(bool open);

    // Saves a modified memo the way leaving the memo does; every command that closes,
    // replaces or reloads the calendar calls it first and stops when it returns false:
    // the text could not be written, the user was told and the text is still in the memo.
    bool CommitPendingEdit();

    // Why the memo is written; decides whether a failed save is tried again and told again.
    enum class SaveReason { Button, Leave, Pause, Command, Close };
    bool SaveMemo(SaveReason reason);
    // The file at the calendar's path is no longer the one opened (moved away or replaced).
    bool KalenderErsetzt() const;

    // Saves a modified memo after this much typing pause, so a crash loses little.
    static constexpr int AutoSaveDelayMs = 2000;

    // Files up to this size are checked whole while opening; larger ones after, on their own
    // connection, beside the window.
    static constexpr qint64 DefaultWholeCheckLimit = 64 * 1024 * 1024;
    void setWholeCheckLimit(qint64 bytes) { m_wholeCheckLimit = bytes; }
    // The background check starts again after this long without a write.
    static constexpr int CheckRestartDelayMs = 3000;
    bool CheckRunning() const;

    // Bounds of the window on its first start: 50, 50, 1221 x 744, made smaller and moved in
    // where that would not fit the screen's available area with the window frame around it.
    static QRect FirstStartBounds(const QRect &available);
    // Room the window manager's frame takes around the window (left, title bar, right, bottom).
    static constexpr int FrameLeft = 4, FrameTop = 32, FrameRight = 4, FrameBottom = 4;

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
    void acliSicherungenExecute();
    // Only while a backup copy is looked at: the copy becomes a new calendar of its own.
    void acliAlsNeuSpeichernExecute();

    void acliBuchExportExecute();
    void acliVerschluesselnExecute();
    void acliPasswortAendernExecute();
    void acliEntschluesselnExecute();
    // Locks an open encrypted calendar: saves, closes, clears the window, asks for the password.
    void Sperren();
    void mms_RechtschreibungClick(bool on);
    void mms_SystemfarbenClick(bool on);
    void SoloServerMessage();

signals:
    // Commands whose windows arrive with their own modules; the app connects them.
    void feiertageRequested();
    void findRequested();
    void kontakteRequested();
    void hilfeRequested();
    void infoRequested();
    // the help page "Bedienung", from the start page's link
    void bedienungRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    // The buttons of fixed size grow where their text needs more room (a larger font).
    void FitButtons();
    void StartSoloServer();
    void ShowRow(std::size_t row);
    void SetMemoText(const QString &text);
    void SetMemoColor(bool modified);
    void MarkModified();
    // Puts text into the memo at the cursor the way loading does: long lines in pieces.
    void PasteText(const QString &text);
    // Memo text offsets (lines joined, pieces not) <-> document positions.
    qsizetype LogicalPosition(int documentPosition) const;
    int DocumentPosition(qsizetype logical) const;
    // After a save failed because the calendar file was replaced: offers to open the file now
    // at the path and to save the text there (its entry, or a new one of the same day).
    // True when the text was saved there.
    bool ErsetzteDateiOeffnen();
    // The note of a day from the holidays (ordinals) that fall on it.
    QString NoteOf(const QDate &date, const QList<int> &holidays) const;
    // Writes the shown entry; throws TavolinError. 0 when there is no entry to write.
    qint64 WriteEntry();
    // A loader's failure: a damaged file closes the calendar, anything else is told in a box;
    // while a command runs (or the calendar is being opened) only its first failure is told.
    void ReportLoadError(const QString &prefix, const TavolinError &error);
    // Runs the body as one step for the user: one failure (a locked file, say) fails every
    // loader after it, and only the first is told, at the end. A nested step (the open
    // within a command) tells it at its own end; the rest of the outer step stays quiet.
    void OneBox(const std::function<void()> &body);
    // An error box shown at once; within a step it is the step's one box.
    void TellError(const QString &text);
    // Open checks beyond the header: schema, a real write, a whole damaged file.
    void CheckCalendar();
    void CalendarChecked(const QString &fileName, const TKalenderCheck::Result &result);
    void ReportBadDates(qint64 count, qint64 firstIndex);
    QString DamagedText(const QString &detail) const;
    // An error that shows the file damaged closes the calendar with one box; true then (also
    // when it was closed for that already), false for any other error.
    bool DamageFound(const TavolinError &error);
    void CloseForDamage(const QString &detail);
    // Stops the background check for a write of the user's; it starts again at the next
    // pause (CheckRestartDelayMs without writes).
    void PauseCheck();
    void RestartCheck();
    // A check still owed for the open calendar runs now, in front of the user, and reports;
    // before the calendar is really closed.
    void FinishCheck();
    void Command(const std::function<void()> &body);
    void Delegate(void (TtvMainForm::*request)(), bool commitFirst);
    void ExportCommand(TDumpKind kind);
    void ImportCommand();
    void FillRecentMenu();
    // Opens the chosen file as the open command does once the file is known.
    void OpenChosenFile(const QString &path);
    bool ExportDump(const QString &fileName, TDumpKind kind);
    QString OddValuesNote(const TDumpFile::OddValues &odd) const;

    // The start page: made once, shown and filled by ShowStatus.
    void SetupStartSeite();
    void ShowStartSeite(bool show);
    void FillStartZuletzt();
    // The colour setting: its menu item, and the colours it gives the window.
    void SetupSystemFarben();
    void ApplyFarben();
    QColor MemoFarbe(bool modified) const;

    void BuchCommand();
    // Spell-check of the memo: the checker, its marks, its menu item and the memo's popup.
    void SetupRechtschreibung();
    void ShowMemoMenu(const QPoint &pos);
    // The language submenu: the installed dictionaries, the open calendar's one checked.
    void FillSprachMenu();
    void MarkSprache();
    void RechtschreibSpracheClick(const QString &sprache);
    // After a calendar was opened: its dictionary.
    void RechtschreibungFuerKalender();
    QString BuchKalenderName() const;
    // "Name 2024-03-01 2024-03-31": the book's file, without its suffix.
    QString BuchDateiName(const TBuchAuswahl &auswahl) const;
    // Backups: closing a changed calendar copies it (a failure is told, the close goes on);
    // before a change that replaces entries a failure asks whether to go on (true: go on).
    void SicherungBeimSchliessen();
    // `gemacht`, when given, gets the copy's path, or stays empty when none could be made.
    bool SicherungVorAenderung(const QString &trotzdem, const QString &geschuetzt = {},
                               QString *gemacht = nullptr);
    // The calendar's content replaced by a copy, the current state copied first.
    void SicherungWiederherstellen(const TSicherung::Kopie &kopie);
    // A copy is opened to be looked at: read-only, nothing written, no copy made of it.
    void SicherungOeffnen(const QString &kopie);
    // The copy at this path becomes the open calendar read-only; `vorher` is the calendar it
    // was chosen from (the settings keep that one). False when it could not be opened.
    bool NurLesenOeffnen(const QString &kopie, const QString &vorher);
    // Another calendar is opened, made or the view closed: the read-only state ends.
    void NurLesenBeenden();
    void SetupNurLesen();
    // Opening refused the calendar file (damaged, unreadable): the error box offers its
    // copies; a copy restored over the file (the file kept) or opened instead is opened.
    // True when a calendar is open afterwards.
    bool SicherungenNachAblehnung(const QString &datei, const QString &text);

    // Looking back (tvmain_rueckblick.cpp): the panel "An diesem Tag" beside the entries, its
    // count in the status line, the year overview and the statistics.
    void SetupImport();
    void ImportAus(TImportArt art, bool ordner);
    // The preview, then the import; true when entries were taken.
    bool ImportDatei(TImportArt art, const QString &pfad, bool konfliktkopie);
    void KonfliktkopienSuchen();
    void KonfliktkopieZusammenfuehren(const QString &kopie);
    QMenu *mmd_ImportierenAus = nullptr;
    QLabel *lab_Konflikt = nullptr;
    QString m_konfliktKopie;

    void SetupVerschluesselung();
    // The lock's minutes from the settings, once they are read.
    void SperrenLaden();
    void setSperrenNach(int minuten);
    void VerschluesselungZeigen();
    bool PasswortOeffnen();
    std::optional<TPasswort> NeuesPasswortFragen(const QString &kalender);
    bool UnverschluesseltExportieren();
    QString NeueKalenderDatei(const QString &titel, const QString &name);
    QAction *acliVerschluesseln = nullptr;
    QAction *acliPasswortAendern = nullptr;
    QAction *acliEntschluesseln = nullptr;
    QMenu *mmd_Sperren = nullptr;
    QTimer *m_sperrTimer = nullptr;
    int m_sperrMinuten = 0; // 0: never
    bool m_gesperrt = false;
    // the password just chosen for the calendar opened next (new, newly encrypted)
    std::optional<TPasswort> m_naechstesPasswort;

    void SetupRueckblick();
    // Fills the panel for the shown day (nothing is read while it is hidden).
    void AnDiesemTagLaden();
    // Goes to that day and shows that entry (0: the first), as a click in the calendar does.
    void GeheZu(const QDate &date, qint64 index);
    void acliJahresuebersichtExecute();
    void acliStatistikExecute();
    QAction *acliAnDiesemTag = nullptr;
    QAction *acliJahresuebersicht = nullptr;
    QAction *acliStatistik = nullptr;
    QGroupBox *gb_AnDiesemTag = nullptr;
    QLabel *lab_AnDiesemTagLeer = nullptr;
    QListView *lst_AnDiesemTag = nullptr;
    QLabel *lab_AnDiesemTag = nullptr;
    TFruehereListe *m_frueher = nullptr;

    std::unique_ptr<Ui::TtvMainForm> ui;
    TOptionClass &m_options;
    TDatumClass &m_datum;
    TKalender &m_kalender;
    TTagebuchStore &m_store; // the calendar's diary
    QMenu *pu_PopUpMenu = nullptr;
    QStackedWidget *stw_Eintrag = nullptr; // the entry group or the start page
    QWidget *pan_Start = nullptr;
    QListWidget *lst_Zuletzt = nullptr;
    QLabel *lab_Zuletzt = nullptr;
    QBoxLayout *lay_StartKnoepfe = nullptr;
    QAction *mms_Systemfarben = nullptr;
    bool m_systemFarben = false;
    bool m_farbenGesetzt = false; // the user chose; else the palette decides
    QMenu *mmd_Zuletzt = nullptr;
    QStringList m_recent;
    TDumpFile *m_dump = nullptr; // the export under way, for its writers
    QString m_exportNote;        // told after the success of the last export

    QAction *acliBuchExport = nullptr;
    QAction *acliAlsNeuSpeichern = nullptr;
    QLabel *lab_NurLesen = nullptr; // the hint while a backup copy is looked at
    QString m_vorNurLesen;          // the calendar the looked-at copy was chosen from
    QAction *mms_Rechtschreibung = nullptr;
    QMenu *mm_Rechtschreibung = nullptr; // the dictionaries, one checked
    TRechtschreibung *m_rechtschreibung = nullptr;
    TRechtschreibMarker *m_marker = nullptr;
    QSet<QString> m_woerterbuchFehltGemeldet; // missing dictionaries told once a run

    std::vector<TDayEntry> m_rows; // the day's entries, ordered by category
    std::size_t m_current = 0;     // current row while m_rows is not empty

    int m_DayEntryNo = 0;
    int m_DayEntryCount = 0;
    bool m_MemoModified = false;
    bool m_MemoLoading = false;
    bool m_shownOnce = false;
    bool m_iconRequested = false; // the window icon is set after the first paint

    // Save failures: an implicit save of an unchanged text that failed moments ago is not
    // tried (and told) again in the same gesture; a pause save fails quietly once told.
    bool m_categoryPicked = false; // the user chose a category for the shown entry
    quint64 m_editSerial = 0;      // counts user edits
    quint64 m_failedSerial = 0;    // edit serial of the last failed save, 0 when none
    qint64 m_failedAtMs = 0;       // when that failure was told
    bool m_failedOnLeave = false;  // it happened as the focus left the memo
    QDate m_shownDate;             // the day whose entries are loaded
    bool m_revertingDate = false;
    QTimer *m_autoSave = nullptr;
    TKalenderPruefung *m_pruefung = nullptr;
    TKalenderCheck::Geprueft m_checkedFile; // the file and state the whole-file check passed
    TKalenderCheck::Stand m_checkOwedStand;  // the state the owed check started on
    bool m_contentRefused = false; // the last open failed the checks of the file's content
    qint64 m_wholeCheckLimit = DefaultWholeCheckLimit;
    QString m_checkOwed; // the large file whose whole-file check has not reported yet
    QTimer *m_checkRestart = nullptr;
    int m_holdCheck = 0;        // work that owns the connection (an import): no check meanwhile
    bool m_wechselt = false;    // ErsetzteDateiOeffnen() is under way
    bool m_marksFailed = false; // reading the marked days failed and the user was told
    // While a step runs (OneBox): the first loader failure, told once at the end.
    struct TOpenErrors {
        QString first;
        QString marks;     // the month's marks failed just before the step began
        bool told = false; // the step has shown its error box already
    };
    TOpenErrors *m_openErrors = nullptr;
    // Reading the marks of a month the user turned to failed outside a step; the day change
    // that follows at once tells it with its own failure, else it is told on its own.
    QString m_marksPending;
    TGeburtstage m_birthdays;
};
