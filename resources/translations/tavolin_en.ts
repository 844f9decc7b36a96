<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>TBuchExport</name>
    <message>
        <source>Die Datei kann nicht geschrieben werden:</source>
        <comment>err_buch_schreiben</comment>
        <translation>The file cannot be written:</translation>
    </message>
    <message>
        <source>Der Druck kann nicht beginnen.</source>
        <comment>err_buch_druck</comment>
        <translation>Printing cannot begin.</translation>
    </message>
    <message>
        <source>Seite %1</source>
        <comment>buch_seite</comment>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>Tagebuch „%1“, %2 bis %3</source>
        <comment>buch_titel</comment>
        <translation type="vanished">Diary “%1”, %2 to %3</translation>
    </message>
    <message>
        <source>Der erste Tag liegt nach dem letzten.</source>
        <comment>err_buch_bereich</comment>
        <translation>The first day is after the last one.</translation>
    </message>
    <message>
        <source>ohne Kategorie</source>
        <comment>buch_ohne_kategorie</comment>
        <translation>no category</translation>
    </message>
    <message>
        <source>Kategorie %1</source>
        <comment>buch_kategorie</comment>
        <translation>Category %1</translation>
    </message>
    <message>
        <source>Dieses Format wird gedruckt, nicht geschrieben.</source>
        <comment>err_buch_format</comment>
        <translation>This format is printed, not written.</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; kann nicht angelegt werden:</source>
        <comment>err_buch_anlegen</comment>
        <translation>The file &quot;%1&quot; cannot be created:</translation>
    </message>
    <message>
        <source>Tagebuch</source>
        <comment>buch_titel_wort</comment>
        <translation>Diary</translation>
    </message>
    <message>
        <source>Tagebuch, %1 bis %2</source>
        <comment>buch_titel_ohne_name</comment>
        <translation>Diary, %1 to %2</translation>
    </message>
    <message>
        <source>Tagebuch: %1, %2 bis %3</source>
        <comment>buch_titel</comment>
        <translation>Diary: %1, %2 to %3</translation>
    </message>
</context>
<context>
    <name>TDTavolin</name>
    <message>
        <source>ein Jahr zurück</source>
        <comment>rsoneyearback</comment>
        <translation>one year back</translation>
    </message>
    <message>
        <source>einen Monat zurück</source>
        <comment>rsonemonthback</comment>
        <translation>one month back</translation>
    </message>
    <message>
        <source>einen Monat weiter</source>
        <comment>rsonemonthahead</comment>
        <translation>one month ahead</translation>
    </message>
    <message>
        <source>ein Jahr weiter</source>
        <comment>rsoneyearahead</comment>
        <translation>one year ahead</translation>
    </message>
    <message>
        <source>Kalenderwoche</source>
        <comment>rscalendarweek</comment>
        <translation>Calendar week</translation>
    </message>
    <message>
        <source>Tag im Jahr</source>
        <comment>rsdaynumber</comment>
        <translation>Day of the year</translation>
    </message>
    <message>
        <source>Heute</source>
        <comment>rsheute</comment>
        <translation>Today</translation>
    </message>
    <message>
        <source>den heutigen Tag einstellen</source>
        <comment>rsgototoday</comment>
        <translation>go to today</translation>
    </message>
    <message>
        <source>dd. MMM yyyy</source>
        <comment>rsfmtourdate</comment>
        <translation>dd MMM yyyy</translation>
    </message>
    <message>
        <source>KW: %1</source>
        <comment>rsfmtweeknumber</comment>
        <translation>CW: %1</translation>
    </message>
    <message>
        <source>Tag: %1</source>
        <comment>rsfmtdaynumber</comment>
        <translation>Day: %1</translation>
    </message>
    <message>
        <source>%1-%2-%3 is not a valid date specification</source>
        <comment>rsinvaliddate</comment>
        <translation>%1-%2-%3 is not a valid date specification</translation>
    </message>
</context>
<context>
    <name>TDateiZugriff</name>
    <message>
        <source>„%1“ ist keine gewöhnliche Datei (etwa ein Ordner, eine Pipe oder ein Gerät) und wird nicht geöffnet.</source>
        <comment>rsdatei_keine_datei</comment>
        <translation>“%1” is not a regular file (but a folder, a pipe or a device, for example) and is not opened.</translation>
    </message>
    <message>
        <source>Der Datenträger ist voll.</source>
        <comment>rsdatei_voll</comment>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>Das Speicherkontingent auf dem Datenträger ist erschöpft.</source>
        <comment>rsdatei_quota</comment>
        <translation>The disk quota is used up.</translation>
    </message>
    <message>
        <source>Der Datenträger ist schreibgeschützt.</source>
        <comment>rsdatei_rofs</comment>
        <translation>The disk is read-only.</translation>
    </message>
    <message>
        <source>Keine Berechtigung für diese Datei oder diesen Ordner.</source>
        <comment>rsdatei_recht</comment>
        <translation>No permission for this file or folder.</translation>
    </message>
    <message>
        <source>Der Datenträger meldet einen Lese- oder Schreibfehler.</source>
        <comment>rsdatei_eio</comment>
        <translation>The disk reports a read or write error.</translation>
    </message>
    <message>
        <source>Die Datei ist zu groß für den Datenträger.</source>
        <comment>rsdatei_gross</comment>
        <translation>The file is too large for the disk.</translation>
    </message>
    <message>
        <source>Die Datei oder ihr Ordner existiert nicht.</source>
        <comment>rsdatei_fehlt</comment>
        <translation>The file or its folder does not exist.</translation>
    </message>
</context>
<context>
    <name>TDatumClass</name>
    <message>
        <source>Unbekannter Feiertag.</source>
        <comment>rsunbekannterf</comment>
        <translation>Unknown holiday.</translation>
    </message>
    <message>
        <source>01-01, Feiertag: Neujahr</source>
        <comment>rs0101feiertag</comment>
        <translation>01-01, Holiday: New Year&apos;s Day</translation>
    </message>
    <message>
        <source>01-06, Heilige Drei Könige (nicht Berlin)</source>
        <comment>rs0106heiliged</comment>
        <translation>01-06, Epiphany (not Berlin)</translation>
    </message>
    <message>
        <source>02-14, Valentinstag</source>
        <comment>rs0214valentin</comment>
        <translation>02-14, Valentine&apos;s Day</translation>
    </message>
    <message>
        <source>03-08, Internationaler Frauentag</source>
        <comment>rs0308internat</comment>
        <translation>03-08, International Women&apos;s Day</translation>
    </message>
    <message>
        <source>05-01, Feiertag: Erster Mai</source>
        <comment>rs0501feiertag</comment>
        <translation>05-01, Holiday: May Day</translation>
    </message>
    <message>
        <source>08-15, Mariae Himmelfahrt (nicht Berlin)</source>
        <comment>rs0815mariaehi</comment>
        <translation>08-15, Assumption of Mary (not Berlin)</translation>
    </message>
    <message>
        <source>10-02, Tag des Schutzengels.</source>
        <comment>rs1002tagdessc</comment>
        <translation>10-02, Feast of the Guardian Angels.</translation>
    </message>
    <message>
        <source>10-03, Feiertag: Tag der Deutschen Einheit</source>
        <comment>rs1003feiertag</comment>
        <translation>10-03, Holiday: Day of German Unity</translation>
    </message>
    <message>
        <source>10-31, Reformationstag (nicht Berlin)</source>
        <comment>rs1031reformat</comment>
        <translation>10-31, Reformation Day (not Berlin)</translation>
    </message>
    <message>
        <source>11-01, Allerheiligen (nicht Berlin)</source>
        <comment>rs1101allerhei</comment>
        <translation>11-01, All Saints&apos; Day (not Berlin)</translation>
    </message>
    <message>
        <source>12-06, Nikolaustag</source>
        <comment>rs1206nikolaus</comment>
        <translation>12-06, St Nicholas&apos; Day</translation>
    </message>
    <message>
        <source>12-08, Mariae Empfängnis (nicht Berlin)</source>
        <comment>rs1208mariaeem</comment>
        <translation>12-08, Immaculate Conception (not Berlin)</translation>
    </message>
    <message>
        <source>12-24, Heiligabend</source>
        <comment>rs1224heiligab</comment>
        <translation>12-24, Christmas Eve</translation>
    </message>
    <message>
        <source>12-25, Feiertag: Erster Weihnachtstag</source>
        <comment>rs1225feiertag</comment>
        <translation>12-25, Holiday: Christmas Day</translation>
    </message>
    <message>
        <source>12-26, Feiertag: Zweiter Weihnachtstag</source>
        <comment>rs1226feiertag</comment>
        <translation>12-26, Holiday: Second Day of Christmas</translation>
    </message>
    <message>
        <source>12-31, Silvester</source>
        <comment>rs1231silveste</comment>
        <translation>12-31, New Year&apos;s Eve</translation>
    </message>
    <message>
        <source>Rosenmontag (nicht Berlin)</source>
        <comment>rsrosenmontagn</comment>
        <translation>Rose Monday (not Berlin)</translation>
    </message>
    <message>
        <source>Aschermittwoch (nicht Berlin)</source>
        <comment>rsaschermittwo</comment>
        <translation>Ash Wednesday (not Berlin)</translation>
    </message>
    <message>
        <source>Gründonnerstag (nicht Berlin)</source>
        <comment>rsgrndonnersta</comment>
        <translation>Maundy Thursday (not Berlin)</translation>
    </message>
    <message>
        <source>Feiertag: Karfreitag</source>
        <comment>rsfeiertagkarf</comment>
        <translation>Holiday: Good Friday</translation>
    </message>
    <message>
        <source>Feiertag: Ostersonntag</source>
        <comment>rsfeiertagoste</comment>
        <translation>Holiday: Easter Sunday</translation>
    </message>
    <message>
        <source>Feiertag: Ostermontag</source>
        <comment>rsfeiertagoste2</comment>
        <translation>Holiday: Easter Monday</translation>
    </message>
    <message>
        <source>Feiertag: Himmelfahrt</source>
        <comment>rsfeiertaghimm</comment>
        <translation>Holiday: Ascension Day</translation>
    </message>
    <message>
        <source>Feiertag: Pfingstsonntag</source>
        <comment>rsfeiertagpfin</comment>
        <translation>Holiday: Whit Sunday</translation>
    </message>
    <message>
        <source>Feiertag: Pfingstmontag</source>
        <comment>rsfeiertagpfin2</comment>
        <translation>Holiday: Whit Monday</translation>
    </message>
    <message>
        <source>Fronleichnam (nicht Berlin)</source>
        <comment>rsfronleichnam</comment>
        <translation>Corpus Christi (not Berlin)</translation>
    </message>
    <message>
        <source>Feiertag: Vierter Advent</source>
        <comment>rsfeiertagvier</comment>
        <translation>Holiday: Fourth Sunday of Advent</translation>
    </message>
    <message>
        <source>Feiertag: Dritter Advent</source>
        <comment>rsfeiertagdrit</comment>
        <translation>Holiday: Third Sunday of Advent</translation>
    </message>
    <message>
        <source>Feiertag: Zweiter Advent</source>
        <comment>rsfeiertagzwei</comment>
        <translation>Holiday: Second Sunday of Advent</translation>
    </message>
    <message>
        <source>Feiertag: Erster Advent</source>
        <comment>rsfeiertagerst</comment>
        <translation>Holiday: First Sunday of Advent</translation>
    </message>
    <message>
        <source>Volkstrauertag</source>
        <comment>rsvolkstrauert</comment>
        <translation>National Day of Mourning</translation>
    </message>
    <message>
        <source>Buß- und Bettag (nur Sachsen)</source>
        <comment>rsbuundbettagn</comment>
        <translation>Day of Repentance and Prayer (Saxony only)</translation>
    </message>
    <message>
        <source>Feiertag: Totensonntag</source>
        <comment>rsfeiertagtote</comment>
        <translation>Holiday: Sunday of the Dead</translation>
    </message>
    <message>
        <source>Muttertag</source>
        <comment>rsmuttertag</comment>
        <translation>Mother&apos;s Day</translation>
    </message>
    <message>
        <source>Beginn der Sommerzeit (Uhren vorstellen)</source>
        <comment>rsbeginndersom</comment>
        <translation>Start of summer time (put the clocks forward)</translation>
    </message>
    <message>
        <source>Ende der Sommerzeit (Uhren zurückstellen)</source>
        <comment>rsendedersomme</comment>
        <translation>End of summer time (put the clocks back)</translation>
    </message>
    <message>
        <source>%1-%2-%3 is not a valid date specification</source>
        <translation>%1-%2-%3 is not a valid date specification</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an invalid integer</source>
        <translation>&quot;%1&quot; is an invalid integer</translation>
    </message>
</context>
<context>
    <name>TDlgBuchExport</name>
    <message>
        <source> — Tagebuch drucken / exportieren</source>
        <comment>titel_ergaenzung_buch</comment>
        <translation> — Print / export diary</translation>
    </message>
    <message>
        <source>alle</source>
        <comment>btn_buch_alle</comment>
        <translation>all</translation>
    </message>
    <message>
        <source>keine</source>
        <comment>btn_buch_keine</comment>
        <translation>none</translation>
    </message>
    <message>
        <source>Feiertage und besondere Tage aufnehmen</source>
        <comment>cb_buch_feiertage</comment>
        <translation type="vanished">Include holidays and special days</translation>
    </message>
    <message>
        <source>Drucker</source>
        <comment>buch_drucker</comment>
        <translation>Printer</translation>
    </message>
    <message>
        <source>PDF-Datei</source>
        <comment>buch_pdf</comment>
        <translation>PDF file</translation>
    </message>
    <message>
        <source>HTML-Datei</source>
        <comment>buch_html</comment>
        <translation>HTML file</translation>
    </message>
    <message>
        <source>Markdown-Datei</source>
        <comment>buch_markdown</comment>
        <translation>Markdown file</translation>
    </message>
    <message>
        <source>Textdatei (UTF-8)</source>
        <comment>buch_text</comment>
        <translation>Text file (UTF-8)</translation>
    </message>
    <message>
        <source>bis</source>
        <comment>lab_buch_bis</comment>
        <translation>to</translation>
    </message>
    <message>
        <source>Zeitraum:</source>
        <comment>lab_buch_zeitraum</comment>
        <translation>Period:</translation>
    </message>
    <message>
        <source>Kategorien:</source>
        <comment>lab_buch_kategorien</comment>
        <translation>Categories:</translation>
    </message>
    <message>
        <source>Ausgabe:</source>
        <comment>lab_buch_ausgabe</comment>
        <translation>Output:</translation>
    </message>
    <message>
        <source>Der erste Tag liegt nach dem letzten.</source>
        <comment>err_buch_bereich</comment>
        <translation>The first day is after the last one.</translation>
    </message>
    <message>
        <source>Bitte mindestens eine Kategorie wählen.</source>
        <comment>err_buch_kategorie</comment>
        <translation>Please choose at least one category.</translation>
    </message>
    <message>
        <source>Feiertage, besondere Tage und Geburtstage aufnehmen</source>
        <comment>cb_buch_notizen</comment>
        <translation>Include holidays, special days and birthdays</translation>
    </message>
</context>
<context>
    <name>TDlgFTage</name>
    <message>
        <source>Feiertage des Jahres</source>
        <translation>Holidays of the year</translation>
    </message>
    <message>
        <source>feste</source>
        <translation>fixed</translation>
    </message>
    <message>
        <source>bewegliche</source>
        <translation>movable</translation>
    </message>
    <message>
        <source>private</source>
        <translation>private</translation>
    </message>
    <message>
        <source>Berechnen</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>... der Feiertage</source>
        <translation>... the holidays</translation>
    </message>
    <message>
        <source>Drucken</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>... der gefundenen Feiertage</source>
        <translation>... the holidays found</translation>
    </message>
    <message>
        <source>... der Feiertage</source>
        <comment>btnBack hint</comment>
        <translation>... the holidays</translation>
    </message>
    <message>
        <source>Fehler beim Laden der Einstellungen:</source>
        <comment>err_load_opts</comment>
        <translation>Error loading the settings:</translation>
    </message>
    <message>
        <source>In PDF-Datei drucken</source>
        <comment>rspdfdatei</comment>
        <translation>Print to PDF file</translation>
    </message>
    <message>
        <source> — Feiertage berechnen</source>
        <comment>titel_ergaenzung</comment>
        <translation> — Calculate holidays</translation>
    </message>
    <message>
        <source>%d Feier- und Gedenktage</source>
        <comment>rsfeierundgede</comment>
        <translation>%d holidays and memorial days</translation>
    </message>
    <message>
        <source>Fehler beim Speichern der Einstellungen:</source>
        <comment>err_save_opts</comment>
        <translation>Error saving the settings:</translation>
    </message>
    <message>
        <source>Das Jahr muss aus vier Ziffern bestehen.</source>
        <comment>err_4ziffern</comment>
        <translation>The year must consist of four digits.</translation>
    </message>
    <message>
        <source>„%1“ ist keine gültige ganze Zahl.</source>
        <comment>err_keine_zahl</comment>
        <translation>“%1” is not a valid whole number.</translation>
    </message>
    <message>
        <source>Vor 1583 funktionieren die Berechnungen nicht.</source>
        <comment>err_nvor_1583</comment>
        <translation>The calculations do not work before 1583.</translation>
    </message>
    <message>
        <source>Feier- und Gedenktage des Jahres %d</source>
        <comment>rsprtheader</comment>
        <translation>Holidays and memorial days of the year %d</translation>
    </message>
    <message>
        <source>Feiertage %d</source>
        <comment>rsprtdatei</comment>
        <translation>Holidays %d</translation>
    </message>
</context>
<context>
    <name>TDlgImport</name>
    <message>
        <source>Importieren – Vorschau</source>
        <comment>dlgimport_titel</comment>
        <translation>Import – preview</translation>
    </message>
    <message>
        <source>Aus: %1</source>
        <comment>lab_importquelle</comment>
        <translation>From: %1</translation>
    </message>
    <message>
        <source>Jahr</source>
        <comment>col_jahr</comment>
        <translation>Year</translation>
    </message>
    <message>
        <source>Neu</source>
        <comment>col_neu</comment>
        <translation>New</translation>
    </message>
    <message>
        <source>Schon vorhanden</source>
        <comment>col_vorhanden</comment>
        <translation>Already there</translation>
    </message>
    <message>
        <source>Nicht lesbar</source>
        <comment>col_unlesbar</comment>
        <translation>Unreadable</translation>
    </message>
    <message>
        <source>ohne Jahr</source>
        <comment>rsohnejahr</comment>
        <translation>no year</translation>
    </message>
    <message>
        <source>%1 neue Einträge, %2 schon vorhanden, %3 nicht lesbar.</source>
        <comment>rsimportsumme</comment>
        <translation>%1 new entries, %2 already there, %3 unreadable.</translation>
    </message>
    <message>
        <source>Davon %1 besondere Tage.</source>
        <comment>rsimportbesondere</comment>
        <translation>Of those, %1 special days.</translation>
    </message>
    <message>
        <source>Kontakte: %1 neu, %2 schon vorhanden.</source>
        <comment>rsimportkontakte</comment>
        <translation>Contacts: %1 new, %2 already there.</translation>
    </message>
    <message>
        <source>%1 Fotos und andere Medien werden nicht übernommen (der Kalender hält nur Text).</source>
        <comment>rsimportmedien</comment>
        <translation>%1 photos and other media are not taken over (the calendar holds text only).</translation>
    </message>
    <message>
        <source>Nicht lesbar (die ersten Gründe):</source>
        <comment>lab_gruende</comment>
        <translation>Unreadable (the first reasons):</translation>
    </message>
    <message>
        <source>Importieren</source>
        <comment>btn_importieren</comment>
        <translation>Import</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <comment>btn_importabbrechen</comment>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TDlgJahr</name>
    <message>
        <source>Jahresübersicht</source>
        <comment>rsjahresuebersicht</comment>
        <translation>Year at a glance</translation>
    </message>
    <message>
        <source>Voriges Jahr</source>
        <comment>rsjahr_zurueck</comment>
        <translation>Previous year</translation>
    </message>
    <message>
        <source>Nächstes Jahr</source>
        <comment>rsjahr_vor</comment>
        <translation>Next year</translation>
    </message>
    <message>
        <source>Drucken…</source>
        <comment>rsjahr_drucken</comment>
        <translation>Print…</translation>
    </message>
    <message>
        <source>… auf einem Drucker oder als PDF-Datei</source>
        <comment>rsjahr_drucken_hinweis</comment>
        <translation>… on a printer or as a PDF file</translation>
    </message>
    <message>
        <source>Als Bild speichern…</source>
        <comment>rsjahr_bild</comment>
        <translation>Save as picture…</translation>
    </message>
    <message>
        <source>Schließen</source>
        <comment>rsschliessen</comment>
        <translation>Close</translation>
    </message>
    <message>
        <source>Kein Kalender geöffnet.
Öffnen Sie einen Kalender, um sein Jahr zu sehen.</source>
        <comment>rsjahr_leer</comment>
        <translation>No calendar is open.
Open a calendar to see its year.</translation>
    </message>
    <message>
        <source>Das Jahr konnte nicht gelesen werden.</source>
        <comment>rsjahr_fehler</comment>
        <translation>The year could not be read.</translation>
    </message>
    <message>
        <source>Unbekannter Fehler.</source>
        <comment>rsunbekannt</comment>
        <translation>Unknown error.</translation>
    </message>
    <message>
        <source>Die Wörter konnten nicht gezählt werden: %1</source>
        <comment>rsjahr_woerter_fehler</comment>
        <translation>The words could not be counted: %1</translation>
    </message>
    <message>
        <source>Die Wörter werden gezählt …</source>
        <comment>rsjahr_zaehlt</comment>
        <translation>Counting the words …</translation>
    </message>
    <message>
        <source>%1 Einträge, %2 Wörter im Jahr</source>
        <comment>rsjahr_summe</comment>
        <translation>%1 entries, %2 words in the year</translation>
    </message>
    <message>
        <source>Der Drucker konnte nicht geöffnet werden.</source>
        <comment>rsjahr_drucker</comment>
        <translation>The printer could not be opened.</translation>
    </message>
    <message>
        <source>Jahresübersicht %1</source>
        <comment>rsjahr_titel</comment>
        <translation>Year at a glance %1</translation>
    </message>
    <message>
        <source>Der Druck konnte nicht abgeschlossen werden.</source>
        <comment>rsjahr_druckende</comment>
        <translation>The print could not be finished.</translation>
    </message>
    <message>
        <source>Das Bild konnte nicht gespeichert werden:</source>
        <comment>rsjahr_bild_fehler</comment>
        <translation>The picture could not be saved:</translation>
    </message>
    <message>
        <source>Jahresübersicht als Bild speichern</source>
        <comment>rsjahr_bild_titel</comment>
        <translation>Save the year at a glance as a picture</translation>
    </message>
    <message>
        <source>PNG-Bild (*.png)</source>
        <comment>rsjahr_png</comment>
        <translation>PNG picture (*.png)</translation>
    </message>
</context>
<context>
    <name>TDlgPasswort</name>
    <message>
        <source>Passwort:</source>
        <comment>lab_passwort</comment>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Wiederholen:</source>
        <comment>lab_passwort2</comment>
        <translation>Repeat:</translation>
    </message>
    <message>
        <source>OK</source>
        <comment>bt_passwort_ok</comment>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <comment>bt_passwort_abbrechen</comment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Die beiden Passwörter stimmen nicht überein.</source>
        <comment>rspasswortungleich</comment>
        <translation>The two passwords do not match.</translation>
    </message>
</context>
<context>
    <name>TDlgSicherungen</name>
    <message>
        <source> — Sicherungen</source>
        <comment>titel_ergaenzung_sicherungen</comment>
        <translation> — Backups</translation>
    </message>
    <message>
        <source>Datum und Uhrzeit</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>Größe</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Einträge</source>
        <translation>Entries</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Öffnen</source>
        <comment>btn_sicherung_oeffnen</comment>
        <translation>Open</translation>
    </message>
    <message>
        <source>Die Sicherung als Kalender öffnen, um sie anzusehen, Text daraus zu kopieren oder sie zu exportieren</source>
        <translation>Open the backup as a calendar to look at it, copy text from it or export it</translation>
    </message>
    <message>
        <source>Wiederherstellen</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Den Inhalt des Kalenders durch diese Sicherung ersetzen; der jetzige Stand wird vorher gesichert</source>
        <translation>Replace the calendar&apos;s content with this backup; the current state is backed up first</translation>
    </message>
    <message>
        <source>Schließen</source>
        <comment>btn_sicherungen_schliessen</comment>
        <translation>Close</translation>
    </message>
    <message>
        <source>Von „%1“ gibt es noch keine Sicherung.
Sie werden in „%2“ abgelegt.</source>
        <translation>There is no backup of “%1” yet.
Backups are kept in “%2”.</translation>
    </message>
    <message>
        <source>Sicherungen von „%1“, die neueste zuerst. Sie liegen in „%2“.</source>
        <translation>Backups of “%1”, newest first. They are kept in “%2”.</translation>
    </message>
    <message>
        <source>in Ordnung</source>
        <translation>sound</translation>
    </message>
    <message>
        <source>beschädigt</source>
        <translation>damaged</translation>
    </message>
    <message>
        <source>, alter Ablageort</source>
        <translation>, former place</translation>
    </message>
    <message>
        <source>Aus dem früheren gemeinsamen Ordner: vielleicht die Sicherung eines anderen Kalenders gleichen Namens.</source>
        <translation>From the former shared folder: it may be the backup of another calendar of the same name.</translation>
    </message>
    <message>
        <source>Die Kalenderdatei durch diese Sicherung ersetzen; die jetzige Datei wird vorher im Ordner der Sicherungen aufbewahrt</source>
        <comment>tip_sicherung_ersetzen</comment>
        <translation>Replace the calendar file with this backup; the current file is kept in the backup folder first</translation>
    </message>
    <message>
        <source>wird geprüft …</source>
        <comment>rs_sicherung_wirdgeprueft</comment>
        <translation>being checked …</translation>
    </message>
    <message>
        <source>verschlüsselt, anderes Passwort</source>
        <comment>rs_sicherung_anderespasswort</comment>
        <translation>encrypted, different password</translation>
    </message>
    <message>
        <source>in Ordnung, verschlüsselt</source>
        <comment>rs_sicherung_verschluesselt</comment>
        <translation>OK, encrypted</translation>
    </message>
    <message>
        <source>Mit einem anderen Passwort verschlüsselt als der Kalender jetzt, wohl vor einer Änderung des Passworts. Sie lässt sich mit jenem Passwort öffnen.</source>
        <comment>tip_sicherung_anderespasswort</comment>
        <translation>Encrypted with a different password than the calendar has now, probably from before a password change. It can be opened with that password.</translation>
    </message>
</context>
<context>
    <name>TDlgStatistik</name>
    <message>
        <source>Statistik</source>
        <comment>rsstatistik</comment>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Jahr</source>
        <comment>rsstat_jahr</comment>
        <translation>Year</translation>
    </message>
    <message>
        <source>Einträge</source>
        <comment>rsstat_eintraege</comment>
        <translation>Entries</translation>
    </message>
    <message>
        <source>Wörter</source>
        <comment>rsstat_woerter</comment>
        <translation>Words</translation>
    </message>
    <message>
        <source>Zeichen</source>
        <comment>rsstat_zeichen</comment>
        <translation>Characters</translation>
    </message>
    <message>
        <source>Übersicht</source>
        <comment>rsstat_uebersicht</comment>
        <translation>Overview</translation>
    </message>
    <message>
        <source>Kategorien</source>
        <comment>rsstat_kategorien</comment>
        <translation>Categories</translation>
    </message>
    <message>
        <source>Monate</source>
        <comment>rsstat_monate</comment>
        <translation>Months</translation>
    </message>
    <message>
        <source>Jahre</source>
        <comment>rsstat_jahre</comment>
        <translation>Years</translation>
    </message>
    <message>
        <source>Schließen</source>
        <comment>rsschliessen</comment>
        <translation>Close</translation>
    </message>
    <message>
        <source>Kein Kalender geöffnet.
Öffnen Sie einen Kalender, um seine Statistik zu sehen.</source>
        <comment>rsstat_leer</comment>
        <translation>No calendar is open.
Open a calendar to see its statistics.</translation>
    </message>
    <message>
        <source>Unbekannter Fehler.</source>
        <comment>rsunbekannt</comment>
        <translation>Unknown error.</translation>
    </message>
    <message>
        <source>Das Tagebuch wird gezählt …</source>
        <comment>rsstat_laeuft</comment>
        <translation>Counting the diary …</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <comment>rsabbrechen</comment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Die Statistik konnte nicht berechnet werden.</source>
        <comment>rsstat_fehler</comment>
        <translation>The statistics could not be computed.</translation>
    </message>
    <message>
        <source>Die Statistik konnte nicht berechnet werden:</source>
        <comment>rsstat_fehler_box</comment>
        <translation>The statistics could not be computed:</translation>
    </message>
    <message>
        <source>1 Tag</source>
        <comment>rsstat_1tag</comment>
        <translation>1 day</translation>
    </message>
    <message>
        <source>%1 Tage</source>
        <comment>rsstat_tage</comment>
        <translation>%1 days</translation>
    </message>
    <message>
        <source>Einträge:</source>
        <comment>rsstat_l_eintraege</comment>
        <translation>Entries:</translation>
    </message>
    <message>
        <source>Wörter:</source>
        <comment>rsstat_l_woerter</comment>
        <translation>Words:</translation>
    </message>
    <message>
        <source>Zeichen:</source>
        <comment>rsstat_l_zeichen</comment>
        <translation>Characters:</translation>
    </message>
    <message>
        <source>Tage mit Einträgen:</source>
        <comment>rsstat_l_tage</comment>
        <translation>Days with entries:</translation>
    </message>
    <message>
        <source>Längste Serie:</source>
        <comment>rsstat_l_laengste</comment>
        <translation>Longest run:</translation>
    </message>
    <message>
        <source>keine</source>
        <comment>rsstat_keine</comment>
        <translation>none</translation>
    </message>
    <message>
        <source>%1, vom %2 bis %3</source>
        <comment>rsstat_serie</comment>
        <translation>%1, from %2 to %3</translation>
    </message>
    <message>
        <source>Aktuelle Serie:</source>
        <comment>rsstat_l_aktuell</comment>
        <translation>Current run:</translation>
    </message>
    <message>
        <source>%1, seit %2</source>
        <comment>rsstat_seit</comment>
        <translation>%1, since %2</translation>
    </message>
    <message>
        <source>Meistgeschriebener Wochentag:</source>
        <comment>rsstat_l_wochentag</comment>
        <translation>Day of the week written on most:</translation>
    </message>
    <message>
        <source>keiner</source>
        <comment>rsstat_keiner</comment>
        <translation>none</translation>
    </message>
    <message>
        <source>%1 (%2 Einträge)</source>
        <comment>rsstat_wochentag</comment>
        <translation>%1 (%2 entries)</translation>
    </message>
    <message>
        <source>Ohne gültiges Datum:</source>
        <comment>rsstat_l_ohnedatum</comment>
        <translation>Without a valid date:</translation>
    </message>
    <message>
        <source>(ohne Namen)</source>
        <comment>rsstat_ohnename</comment>
        <translation>(no name)</translation>
    </message>
    <message>
        <source>Kategorie %1</source>
        <comment>rsstat_kategorie_nr</comment>
        <translation>Category %1</translation>
    </message>
</context>
<context>
    <name>TDlgSuchen</name>
    <message>
        <source>Suchen nach...</source>
        <translation>Search for...</translation>
    </message>
    <message>
        <source>...Datum</source>
        <translation>...date</translation>
    </message>
    <message>
        <source>...Kategorie</source>
        <translation>...category</translation>
    </message>
    <message>
        <source>...Ereignis</source>
        <translation>...event</translation>
    </message>
    <message>
        <source>Gesuchtes Datum...</source>
        <translation>Date searched...</translation>
    </message>
    <message>
        <source>...kleiner als</source>
        <translation>...before</translation>
    </message>
    <message>
        <source>...gleich wie</source>
        <translation>...on</translation>
    </message>
    <message>
        <source>...größer als</source>
        <translation>...after</translation>
    </message>
    <message>
        <source>...von ...bis</source>
        <translation>...from ...to</translation>
    </message>
    <message>
        <source>Von...</source>
        <translation>From...</translation>
    </message>
    <message>
        <source>...bis</source>
        <translation>...to</translation>
    </message>
    <message>
        <source>Kategorie</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>Ereignis enthält Text...</source>
        <translation>Event contains text...</translation>
    </message>
    <message>
        <source>&amp;Suchen</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>... beginnen</source>
        <translation>... start</translation>
    </message>
    <message>
        <source>&amp;Löschen</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>... aller gefundenen Einträge</source>
        <translation>... all entries found</translation>
    </message>
    <message>
        <source>&amp;Kategorie</source>
        <translation>&amp;Category</translation>
    </message>
    <message>
        <source>... in allen gefundenen Einträgen ersetzen</source>
        <translation>... replace in all entries found</translation>
    </message>
    <message>
        <source>&amp;Drucken</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>... zum Suchen</source>
        <translation>... on searching</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>... und selektierten Datensatz übergeben</source>
        <translation>... and hand over the selected entry</translation>
    </message>
    <message>
        <source> — Tagebuch durchsuchen</source>
        <comment>titel_ergaenzung</comment>
        <translation> — Search diary</translation>
    </message>
    <message>
        <source>Fehler beim Öffnen des Kalenders:</source>
        <comment>err_open_kalender</comment>
        <translation>Error opening the calendar:</translation>
    </message>
    <message>
        <source>Fehler beim Speichern der Einstellungen:</source>
        <comment>err_save_opts</comment>
        <translation>Error saving the settings:</translation>
    </message>
    <message>
        <source>Fehler beim Laden der Suchergebnisse:</source>
        <comment>err_load_suche</comment>
        <translation>Error loading the search results:</translation>
    </message>
    <message>
        <source>Eintrag %d von %d, Index: %d</source>
        <comment>rseintragvonin</comment>
        <translation>Entry %d of %d, index: %d</translation>
    </message>
    <message>
        <source>Alle diese Einträge wirklich löschen?</source>
        <comment>do_loeschen</comment>
        <translation>Really delete all these entries?</translation>
    </message>
    <message>
        <source>Fehler beim Löschen der Suchergebnisse:</source>
        <comment>error_delete_entrie</comment>
        <translation>Error deleting the search results:</translation>
    </message>
    <message>
        <source>Alle diese Kategorien wirklich ändern?</source>
        <comment>do_kategorie</comment>
        <translation>Really change all these categories?</translation>
    </message>
    <message>
        <source>Es ist keine Kategorie ausgewählt.</source>
        <comment>err_no_kategorie</comment>
        <translation type="vanished">No category is selected.</translation>
    </message>
    <message>
        <source>Fehler beim Ändern der Kategorie:</source>
        <comment>error_change_katego</comment>
        <translation>Error changing the category:</translation>
    </message>
    <message>
        <source>Trotzdem löschen?</source>
        <comment>do_trotzdem_loeschen</comment>
        <translation>Delete anyway?</translation>
    </message>
    <message>
        <source>Fehler beim Drucken der Suchergebnisse:</source>
        <comment>err_print_suche</comment>
        <translation>Error printing the search results:</translation>
    </message>
    <message>
        <source>Suchergebnisse</source>
        <comment>rsprtsuchergebnisse</comment>
        <translation>Search results</translation>
    </message>
    <message>
        <source>Suchen im Tagebuch

Kreuzen Sie an, wonach gesucht wird; ein Eintrag wird gefunden, wenn er alle angekreuzten Bedingungen erfüllt:
• Datum: Einträge vor dem Von-Datum („kleiner als“), an diesem Tag („gleich wie“), danach („größer als“) oder vom Von- bis zum Bis-Datum, beide Tage eingeschlossen.
• Kategorie: nur Einträge der gewählten Kategorie.
• Ereignis: Einträge, deren Text den eingegebenen Text enthält. Groß- und Kleinschreibung spielt keine Rolle, auch nicht bei Umlauten.
Ohne Bedingung oder mit leerem Text werden alle Einträge gefunden.

Die Eingabetaste im Textfeld startet die Suche wie „Suchen“.

„Löschen“ löscht nach einer Rückfrage alle gefundenen Einträge, nicht nur den markierten.
„Kategorie“ gibt nach einer Rückfrage allen gefundenen Einträgen die im Feld „Kategorie“ gewählte Kategorie.
„Drucken“ druckt die Liste der gefundenen Einträge.
„Beenden“ schließt die Suche; der Kalender zeigt dann den Tag und Eintrag des markierten Treffers.</source>
        <comment>rssuchhilfe</comment>
        <translation type="vanished">Searching the diary

Tick what to search by; an entry is found when it meets every ticked condition:
• Date: entries before the From date (&quot;before&quot;), on that day (&quot;on&quot;), after it (&quot;after&quot;) or from the From date to the To date, both days included.
• Category: only entries of the chosen category.
• Event: entries whose text contains the text you typed. Upper and lower case do not matter, umlauts included.
With no condition, or with an empty text, every entry is found.

The Enter key in the text field starts the search like &quot;Search&quot;.

&quot;Delete&quot; deletes, after asking, all entries found, not only the highlighted one.
&quot;Category&quot; gives, after asking, all entries found the category chosen in the &quot;Category&quot; field.
&quot;Print&quot; prints the list of entries found.
&quot;Close&quot; ends the search; the calendar then shows the day and entry of the highlighted hit.</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <comment>rsabbrechen</comment>
        <translation type="vanished">Cancel</translation>
    </message>
    <message>
        <source>Das Tagebuch wird durchsucht …</source>
        <comment>rssuchelaeuft</comment>
        <translation>Searching the diary …</translation>
    </message>
    <message>
        <source>Eine Sicherungskopie wird angelegt …</source>
        <comment>rssicherunglaeuft</comment>
        <translation>Making a backup copy …</translation>
    </message>
    <message>
        <source>Die gefundenen Einträge werden gelöscht …</source>
        <comment>rsloeschenlaeuft</comment>
        <translation>Deleting the entries found …</translation>
    </message>
    <message>
        <source>Bitte kreuzen Sie „...Kategorie“ an und wählen Sie die Kategorie, die alle gefundenen Einträge erhalten sollen.</source>
        <comment>rskategoriewaehlen</comment>
        <translation>Please tick “...Category” and choose the category that all entries found are to get.</translation>
    </message>
    <message>
        <source>Gefundene Einträge: %d
Neue Kategorie: „%s“</source>
        <comment>do_kategorie_ziel</comment>
        <translation type="vanished">Entries found: %d
New category: “%s”</translation>
    </message>
    <message>
        <source>Trotzdem ändern?</source>
        <comment>do_trotzdem_aendern</comment>
        <translation>Change anyway?</translation>
    </message>
    <message>
        <source>Die Kategorie wird geändert …</source>
        <comment>rskategorielaeuft</comment>
        <translation>Changing the category …</translation>
    </message>
    <message>
        <source>Datum vor dem %1</source>
        <comment>rskritvor</comment>
        <translation>Date before %1</translation>
    </message>
    <message>
        <source>Datum am %1</source>
        <comment>rskritam</comment>
        <translation>Date on %1</translation>
    </message>
    <message>
        <source>Datum nach dem %1</source>
        <comment>rskritnach</comment>
        <translation>Date after %1</translation>
    </message>
    <message>
        <source>Datum vom %1 bis %2</source>
        <comment>rskritvonbis</comment>
        <translation>Date from %1 to %2</translation>
    </message>
    <message>
        <source>Kategorie „%1“</source>
        <comment>rskritkategorie</comment>
        <translation>Category “%1”</translation>
    </message>
    <message>
        <source>Text enthält „%1“</source>
        <comment>rskrittext</comment>
        <translation>Text contains “%1”</translation>
    </message>
    <message>
        <source>Gesucht: alle Einträge</source>
        <comment>rskritalle</comment>
        <translation>Searched: all entries</translation>
    </message>
    <message>
        <source>Gesucht: %1</source>
        <comment>rskriterien</comment>
        <translation>Searched: %1</translation>
    </message>
    <message>
        <source>Suchen im Tagebuch

Kreuzen Sie an, wonach gesucht wird; ein Eintrag wird gefunden, wenn er alle angekreuzten Bedingungen erfüllt:
• Datum: Einträge vor dem Von-Datum („kleiner als“), an diesem Tag („gleich wie“), danach („größer als“) oder vom Von- bis zum Bis-Datum, beide Tage eingeschlossen.
• Kategorie: nur Einträge der gewählten Kategorie.
• Ereignis: Einträge, deren Text den eingegebenen Text enthält. Groß- und Kleinschreibung spielt keine Rolle, auch nicht bei Umlauten; „ß“ und „ss“ gelten als gleich.
Zwei Zeichen im Text sind Platzhalter: % steht für beliebig viele Zeichen (auch keines), _ für genau ein Zeichen. So findet „Mai%Urlaub“ sowohl „Mai-Urlaub“ als auch „Mai, dann Urlaub“, und „M_ier“ findet „Maier“ und „Meier“.
Ohne Bedingung oder mit leerem Text werden alle Einträge gefunden.

Die Eingabetaste im Textfeld startet die Suche wie „Suchen“. Eine lange Suche zeigt ihren Fortschritt und lässt sich abbrechen; die bisherigen Treffer bleiben dann stehen.

„Löschen“ löscht nach einer Rückfrage alle gefundenen Einträge, nicht nur den markierten.
„Kategorie“ gibt nach einer Rückfrage allen gefundenen Einträgen die im Feld „Kategorie“ gewählte Kategorie; dazu muss „...Kategorie“ angekreuzt sein.
„Drucken“ druckt die Liste der gefundenen Einträge.
„Beenden“ schließt die Suche; der Kalender zeigt dann den Tag und Eintrag des markierten Treffers. Ein Doppelklick oder die Eingabetaste auf einem Treffer tut dasselbe.</source>
        <comment>rssuchhilfe</comment>
        <translation>Searching the diary

Tick what to search by; an entry is found when it meets every ticked condition:
• Date: entries before the From date (“before”), on that day (“on”), after it (“after”) or from the From date to the To date, both days included.
• Category: only entries of the chosen category.
• Event: entries whose text contains the text entered. Upper and lower case do not matter, umlauts included; “ß” and “ss” count as the same.
Two characters in the text are wildcards: % stands for any number of characters (also none), _ for exactly one character. So “Mai%Urlaub” finds both “Mai-Urlaub” and “Mai, dann Urlaub”, and “M_ier” finds “Maier” and “Meier”.
Without a condition or with an empty text every entry is found.

The Enter key in the text field starts the search like “Search”. A long search shows its progress and can be cancelled; the previous hits then stay.

“Delete” deletes, after a question, all entries found, not only the marked one.
“Category” gives, after a question, all entries found the category chosen in the “Category” field; “...Category” must be ticked for this.
“Print” prints the list of entries found.
“Close” ends the search; the calendar then shows the day and entry of the marked hit. A double-click or the Enter key on a hit does the same.</translation>
    </message>
    <message>
        <source>Suchergebnisse %1</source>
        <comment>rsprtdatei</comment>
        <translation>Search results %1</translation>
    </message>
    <message>
        <source>Es ist 1 Eintrag.</source>
        <comment>rsanzahl1</comment>
        <translation>There is 1 entry.</translation>
    </message>
    <message>
        <source>Es sind %1 Einträge.</source>
        <comment>rsanzahl</comment>
        <translation>There are %1 entries.</translation>
    </message>
    <message>
        <source>Neue Kategorie: „%1“</source>
        <comment>do_kategorie_neu</comment>
        <translation>New category: “%1”</translation>
    </message>
</context>
<context>
    <name>TDumpFile</name>
    <message>
        <source>Die Spalte %1 fehlt.</source>
        <comment>err_dump_column</comment>
        <translation>The column %1 is missing.</translation>
    </message>
    <message>
        <source>Kein gültiges Datum: %1</source>
        <comment>err_dump_date</comment>
        <translation type="vanished">Not a valid date: %1</translation>
    </message>
    <message>
        <source>Kein Kalender geöffnet.</source>
        <comment>err_no_calendar</comment>
        <translation>No calendar is open.</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; kann nicht gelesen werden: %2</source>
        <comment>err_read_dump</comment>
        <translation>The file &quot;%1&quot; cannot be read: %2</translation>
    </message>
    <message>
        <source>Zeile %1: Diese Anweisung ist in einem Kalender-Dump nicht erlaubt.</source>
        <comment>err_dump_statement</comment>
        <translation>Line %1: This statement is not allowed in a calendar dump.</translation>
    </message>
    <message>
        <source>Zeile %1 ist leer.</source>
        <comment>err_dump_empty_line</comment>
        <translation>Line %1 is empty.</translation>
    </message>
    <message>
        <source>Zeile %1 ist kein gültiger UTF-8-Text.</source>
        <comment>err_dump_utf8</comment>
        <translation>Line %1 is not valid UTF-8 text.</translation>
    </message>
    <message>
        <source>Zeile %1: %2</source>
        <comment>err_dump_line</comment>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>Zeile %1 enthält keine Anweisung.</source>
        <comment>err_dump_no_statement</comment>
        <translation type="vanished">Line %1 holds no statement.</translation>
    </message>
    <message>
        <source>Zeile %1 enthält mehr als eine Anweisung.</source>
        <comment>err_dump_two_statements</comment>
        <translation>Line %1 holds more than one statement.</translation>
    </message>
    <message>
        <source>Die Datei enthält keine SQL-Anweisungen.</source>
        <comment>err_dump_empty</comment>
        <translation>The file holds no SQL statements.</translation>
    </message>
    <message>
        <source>es fehlt %1</source>
        <comment>rs_dump_fehlt</comment>
        <translation>%1 missing</translation>
    </message>
    <message>
        <source>es fehlen %1</source>
        <comment>rs_dump_fehlen</comment>
        <translation>%1 missing</translation>
    </message>
    <message>
        <source>%1 zu viel</source>
        <comment>rs_dump_zuviel</comment>
        <translation>%1 too many</translation>
    </message>
    <message>
        <source>%1 Eintrag</source>
        <translation>%1 entry</translation>
    </message>
    <message>
        <source>%1 Einträge</source>
        <translation>%1 entries</translation>
    </message>
    <message>
        <source>%1 besonderer Tag</source>
        <translation>%1 special day</translation>
    </message>
    <message>
        <source>%1 besondere Tage</source>
        <translation>%1 special days</translation>
    </message>
    <message>
        <source>%1 Kontakt</source>
        <translation>%1 contact</translation>
    </message>
    <message>
        <source>%1 Kontakte</source>
        <translation>%1 contacts</translation>
    </message>
    <message>
        <source>%1 Kategorie</source>
        <translation>%1 category</translation>
    </message>
    <message>
        <source>%1 Kategorien</source>
        <translation>%1 categories</translation>
    </message>
    <message>
        <source>Zeile %1 ist unvollständig.</source>
        <comment>err_dump_incomplete</comment>
        <translation>Line %1 is incomplete.</translation>
    </message>
    <message>
        <source>In der Spalte %1 steht kein Text.</source>
        <comment>err_dump_not_text</comment>
        <translation>The column %1 holds no text.</translation>
    </message>
    <message>
        <source>In der Spalte %1 steht keine ganze Zahl.</source>
        <comment>err_dump_not_integer</comment>
        <translation>The column %1 holds no whole number.</translation>
    </message>
    <message>
        <source>Die Tabelle %1 hat %2 Spalten, die Zeile bringt eine andere Zahl von Werten.</source>
        <comment>err_dump_value_count</comment>
        <translation>The table %1 has %2 columns; the line brings a different number of values.</translation>
    </message>
    <message>
        <source>Zeile %1 steht nach der Schlusszeile des Dumps.</source>
        <comment>err_dump_after_end</comment>
        <translation>Line %1 comes after the closing line of the dump.</translation>
    </message>
    <message>
        <source>Der Dump ist unvollständig oder verändert: %1. Der Kalender wurde nicht verändert.</source>
        <comment>err_dump_mismatch</comment>
        <translation>The dump is incomplete or was changed: %1. The calendar was not changed.</translation>
    </message>
    <message>
        <source>Der Dump ist unvollständig: Seine Schlusszeile fehlt, gelesen wurden %1 und %2. Der Kalender wurde nicht verändert.</source>
        <comment>err_dump_no_end</comment>
        <translation>The dump is incomplete: its closing line is missing; %1 and %2 were read. The calendar was not changed.</translation>
    </message>
    <message>
        <source>Der Dump hat keine Schlusszeile; ob er vollständig ist, lässt sich nicht prüfen.</source>
        <comment>err_dump_unchecked</comment>
        <translation>The dump has no closing line, so whether it is complete cannot be checked.</translation>
    </message>
    <message>
        <source>Nach dem Import fehlte dem Kalender „%1“. Der Kalender wurde nicht verändert.</source>
        <comment>err_dump_schema</comment>
        <translation>After the import the calendar lacked “%1”. The calendar was not changed.</translation>
    </message>
    <message>
        <source>Die Kennung des Kalenders ließ sich nicht setzen.</source>
        <comment>err_dump_header</comment>
        <translation>The calendar&apos;s identification could not be set.</translation>
    </message>
    <message>
        <source>Zeile %1: In der Spalte %2 steht „%3“, das ist kein gültiges Datum (erwartet wird ein Tag der Jahre 0001 bis 9999 in der Form JJJJ-MM-TT).</source>
        <comment>err_dump_bad_date</comment>
        <translation>Line %1: column %2 holds “%3”, which is not a valid date (expected a day of the years 0001 to 9999 in the form YYYY-MM-DD).</translation>
    </message>
    <message>
        <source>Zeile %1: Die Schlusszeile des Dumps ist beschädigt.</source>
        <comment>err_dump_end_damaged</comment>
        <translation>Line %1: the dump&apos;s closing line is damaged.</translation>
    </message>
    <message>
        <source>Der Dump ist beschädigt oder verändert: Seine Prüfsumme (SHA-256) passt nicht zu seinem Inhalt.</source>
        <comment>err_dump_checksum</comment>
        <translation>The dump is damaged or has been changed: its checksum (SHA-256) does not match its content.</translation>
    </message>
    <message>
        <source>Der Kalender wurde nicht verändert.</source>
        <comment>err_dump_unchanged</comment>
        <translation>The calendar was not changed.</translation>
    </message>
</context>
<context>
    <name>TGeburtstage</name>
    <message>
        <source>Geburtstag: %1 (%2, 1 Jahr)</source>
        <comment>rsgeburtstag1</comment>
        <translation>Birthday: %1 (%2, 1 year)</translation>
    </message>
    <message>
        <source>Geburtstag: %1 (%2, %3 Jahre)</source>
        <comment>rsgeburtstag</comment>
        <translation>Birthday: %1 (%2, %3 years)</translation>
    </message>
</context>
<context>
    <name>TImport</name>
    <message>
        <source>„%1“ ist kein Kalender von Tavolin; es wurde nichts verändert.</source>
        <comment>err_import_ziel_kein_kalender</comment>
        <translation>“%1” is not a Tavolin calendar; nothing was changed.</translation>
    </message>
    <message>
        <source>Dem Kalender „%1“ fehlt „%2“; es wurde nichts verändert.</source>
        <comment>err_import_ziel_schema</comment>
        <translation>The calendar “%1” lacks “%2”; nothing was changed.</translation>
    </message>
    <message>
        <source>Kein Kalender geöffnet.</source>
        <comment>err_import_nicht_offen</comment>
        <translation>No calendar is open.</translation>
    </message>
    <message>
        <source>Das Datum %1 liegt nicht in den Jahren 1583 bis 9999.</source>
        <comment>err_import_jahr</comment>
        <translation>The date %1 is not within the years 1583 to 9999.</translation>
    </message>
    <message>
        <source>Der Eintrag hat keinen Text.</source>
        <comment>err_import_leer</comment>
        <translation>The entry has no text.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ gibt es nicht.</source>
        <comment>err_import_datei_fehlt</comment>
        <translation>The file “%1” does not exist.</translation>
    </message>
    <message>
        <source>„%1“ ist der geöffnete Kalender selbst.</source>
        <comment>err_import_selbst</comment>
        <translation>“%1” is the open calendar itself.</translation>
    </message>
    <message>
        <source>„%1“ ist kein Kalender von Tavolin (oder ein verschlüsselter) und wurde nicht gelesen.</source>
        <comment>err_import_kein_kalender</comment>
        <translation>“%1” is not a Tavolin calendar (or an encrypted one) and was not read.</translation>
    </message>
    <message>
        <source>Dem Kalender „%1“ fehlt „%2“; er wurde nicht gelesen.</source>
        <comment>err_import_schema</comment>
        <translation>The calendar “%1” lacks “%2”; it was not read.</translation>
    </message>
    <message>
        <source>„%1“ ist kein Kalender von Tavolin oder beschädigt: %2</source>
        <comment>err_import_beschaedigt</comment>
        <translation>“%1” is not a Tavolin calendar or is damaged: %2</translation>
    </message>
    <message>
        <source>Der Kalender „%1“ ließ sich nicht vollständig prüfen und wurde nicht gelesen.</source>
        <comment>err_import_nicht_geprueft</comment>
        <translation>The calendar “%1” could not be checked completely and was not read.</translation>
    </message>
    <message>
        <source>Der Kalender „%1“ ist beschädigt und wurde nicht gelesen: %2</source>
        <comment>err_import_kalender_beschaedigt</comment>
        <translation>The calendar “%1” is damaged and was not read: %2</translation>
    </message>
    <message>
        <source>Die Quelle ist kein Kalender von Tavolin.</source>
        <comment>err_import_quelle_kein_kalender</comment>
        <translation>The source is not a Tavolin calendar.</translation>
    </message>
    <message>
        <source>Eintrag mit dem Index %1</source>
        <comment>rs_import_wo_index</comment>
        <translation>Entry with index %1</translation>
    </message>
    <message>
        <source>Das Datum „%1“ ist kein gültiger Tag der Jahre 1583 bis 9999.</source>
        <comment>err_import_kalender_datum</comment>
        <translation>The date “%1” is not a valid day of the years 1583 to 9999.</translation>
    </message>
    <message>
        <source>Die Kategorie „%1“ gibt es im Kalender nicht.</source>
        <comment>err_import_kategorie</comment>
        <translation>The category “%1” does not exist in the calendar.</translation>
    </message>
    <message>
        <source>Es wurde nichts zum Importieren gelesen.</source>
        <comment>err_import_nichts</comment>
        <translation>Nothing to import has been read.</translation>
    </message>
    <message>
        <source>Der Kalender hat keinen freien Index mehr.</source>
        <comment>err_import_index</comment>
        <translation>The calendar has no free index left.</translation>
    </message>
    <message>
        <source>Übernommene Einträge: %1 (davon besondere Tage: %2).</source>
        <comment>rs_import_eintraege</comment>
        <translation>Entries imported: %1 (special days among them: %2).</translation>
    </message>
    <message>
        <source>Übernommene Kontakte: %1.</source>
        <comment>rs_import_kontakte</comment>
        <translation>Contacts imported: %1.</translation>
    </message>
    <message>
        <source>Schon im Kalender und daher ausgelassen: %1.</source>
        <comment>rs_import_vorhanden</comment>
        <translation>Already in the calendar and therefore skipped: %1.</translation>
    </message>
    <message>
        <source>Nicht lesbar: %1.</source>
        <comment>rs_import_unlesbar</comment>
        <translation>Unreadable: %1.</translation>
    </message>
    <message>
        <source>Fotos, Videos, Tonaufnahmen und PDF-Anhänge nicht übernommen: %1.</source>
        <comment>rs_import_medien</comment>
        <translation>Photos, videos, audio recordings and PDF attachments not imported: %1.</translation>
    </message>
    <message>
        <source>Der Stand davor ist gesichert in „%1“.</source>
        <comment>rs_import_sicherung</comment>
        <translation>The previous state is saved in “%1”.</translation>
    </message>
</context>
<context>
    <name>TImportQuellen</name>
    <message>
        <source>Die Datei „%1“ kann nicht gelesen werden: %2</source>
        <comment>err_import_lesen</comment>
        <translation>The file “%1” cannot be read: %2</translation>
    </message>
    <message>
        <source>Das Datum %1 liegt nicht in den Jahren 1583 bis 9999.</source>
        <comment>err_import_jahr</comment>
        <translation>The date %1 is not within the years 1583 to 9999.</translation>
    </message>
    <message>
        <source>„%1“ ist keine gültige JSON-Datei (%2 bei Zeichen %3) und damit keine %4-Ausgabe.</source>
        <comment>err_import_json</comment>
        <translation>“%1” is not a valid JSON file (%2 at character %3) and therefore no %4 export.</translation>
    </message>
    <message>
        <source>„%1“ ist keine %2-Ausgabe.</source>
        <comment>err_import_nicht_art</comment>
        <translation>“%1” is not a %2 export.</translation>
    </message>
    <message>
        <source>%1, Eintrag %2</source>
        <comment>rs_import_wo_eintrag</comment>
        <translation>%1, entry %2</translation>
    </message>
    <message>
        <source>Das Erstellungsdatum (creationDate) fehlt oder ist ungültig.</source>
        <comment>err_import_dayone_datum</comment>
        <translation>The creation date (creationDate) is missing or invalid.</translation>
    </message>
    <message>
        <source>Der Eintrag hat keinen Text.</source>
        <comment>err_import_leer</comment>
        <translation>The entry has no text.</translation>
    </message>
    <message>
        <source>„%1“ ist kein lesbares Zip-Archiv.</source>
        <comment>err_import_zip</comment>
        <translation>“%1” is not a readable zip archive.</translation>
    </message>
    <message>
        <source>Die Datei im Archiv lässt sich nicht entpacken.</source>
        <comment>err_import_zip_eintrag</comment>
        <translation>The file in the archive cannot be extracted.</translation>
    </message>
    <message>
        <source>Diese Datei ist kein Day-One-Journal.</source>
        <comment>err_import_kein_journal</comment>
        <translation>This file is not a Day One journal.</translation>
    </message>
    <message>
        <source>Das Archiv „%1“ enthält kein Day-One-Journal (eine .json-Datei mit den Einträgen).</source>
        <comment>err_import_zip_ohne_journal</comment>
        <translation>The archive “%1” contains no Day One journal (a .json file with the entries).</translation>
    </message>
    <message>
        <source>Das Datum „%1“ ist kein gültiger Tag (erwartet JJJJ-MM-TT).</source>
        <comment>err_import_datum</comment>
        <translation>The date “%1” is not a valid day (expected YYYY-MM-DD).</translation>
    </message>
    <message>
        <source>Den Ordner „%1“ gibt es nicht.</source>
        <comment>err_import_kein_ordner</comment>
        <translation>The folder “%1” does not exist.</translation>
    </message>
    <message>
        <source>„%1“ ist kein Ordner.</source>
        <comment>err_import_nicht_ordner</comment>
        <translation>“%1” is not a folder.</translation>
    </message>
    <message>
        <source>Der Ordner „%1“ kann nicht gelesen werden.</source>
        <comment>err_import_ordner_lesen</comment>
        <translation>The folder “%1” cannot be read.</translation>
    </message>
    <message>
        <source>Die Datei ist kein gültiger UTF-8-Text; sie wurde nicht übernommen.</source>
        <comment>err_import_utf8</comment>
        <translation>The file is not valid UTF-8 text; it was not imported.</translation>
    </message>
    <message>
        <source>Der Name beginnt nicht mit einem Datum (JJJJ-MM-TT).</source>
        <comment>err_import_name_datum</comment>
        <translation>The name does not begin with a date (YYYY-MM-DD).</translation>
    </message>
    <message>
        <source>Die Datei ist leer.</source>
        <comment>err_import_datei_leer</comment>
        <translation>The file is empty.</translation>
    </message>
    <message>
        <source>Der Ordner „%1“ enthält keine Textdateien (.txt, .md).</source>
        <comment>err_import_ordner_leer</comment>
        <translation>The folder “%1” contains no text files (.txt, .md).</translation>
    </message>
    <message>
        <source>Der Ordner „%1“ ist kein RedNotebook-Datenordner: Er enthält keine Monatsdateien (JJJJ-MM.txt).</source>
        <comment>err_import_rednotebook</comment>
        <translation>The folder “%1” is not a RedNotebook data folder: it contains no month files (YYYY-MM.txt).</translation>
    </message>
    <message>
        <source>%1, Zeile %2</source>
        <comment>rs_import_wo_zeile</comment>
        <translation>%1, line %2</translation>
    </message>
    <message>
        <source>Einen Monat %1 gibt es nicht.</source>
        <comment>err_import_monat</comment>
        <translation>There is no month %1.</translation>
    </message>
    <message>
        <source>Die Monatsdatei ist kein gültiges YAML: %1</source>
        <comment>err_import_yaml</comment>
        <translation>The month file is not valid YAML: %1</translation>
    </message>
    <message>
        <source>Die Monatsdatei enthält keine Tage.</source>
        <comment>err_import_keine_tage</comment>
        <translation>The month file contains no days.</translation>
    </message>
    <message>
        <source>Einen Tag „%1“ gibt es in diesem Monat nicht.</source>
        <comment>err_import_tag</comment>
        <translation>There is no day “%1” in this month.</translation>
    </message>
    <message>
        <source>Der Tag %1 hat keinen lesbaren Inhalt.</source>
        <comment>err_import_tag_inhalt</comment>
        <translation>Day %1 has no readable content.</translation>
    </message>
    <message>
        <source>Unbekannter Schlüssel „%1“; er wurde nicht übernommen.</source>
        <comment>err_import_schluessel</comment>
        <translation>Unknown key “%1”; it was not imported.</translation>
    </message>
    <message>
        <source>Ein Tavolin-Kalender wird nicht als Text gelesen.</source>
        <comment>err_import_art</comment>
        <translation>A Tavolin calendar is not read as text.</translation>
    </message>
    <message>
        <source>„%1“ gibt es nicht.</source>
        <comment>err_import_fehlt</comment>
        <translation>“%1” does not exist.</translation>
    </message>
    <message>
        <source>„%1“ ist weder ein Tavolin-Kalender noch eine Ausgabe von Day One oder jrnl.</source>
        <comment>err_import_unbekannt</comment>
        <translation>“%1” is neither a Tavolin calendar nor an export from Day One or jrnl.</translation>
    </message>
</context>
<context>
    <name>TJahresBild</name>
    <message>
        <source>dddd, d. MMMM yyyy</source>
        <comment>fmt_jahr_tag</comment>
        <translation>dddd, MMMM d, yyyy</translation>
    </message>
    <message>
        <source>1 Eintrag</source>
        <comment>rsjahr_eintrag</comment>
        <translation>1 entry</translation>
    </message>
    <message>
        <source>%1 Einträge</source>
        <comment>rsjahr_eintraege</comment>
        <translation>%1 entries</translation>
    </message>
    <message>
        <source>1 Wort</source>
        <comment>rsjahr_wort</comment>
        <translation>1 word</translation>
    </message>
    <message>
        <source>%1 Wörter</source>
        <comment>rsjahr_woerter</comment>
        <translation>%1 words</translation>
    </message>
    <message>
        <source>Wörter am Tag:</source>
        <comment>rsjahr_legende_woerter</comment>
        <translation>Words per day:</translation>
    </message>
    <message>
        <source>Einträge am Tag (Wörter werden gezählt …):</source>
        <comment>rsjahr_legende_eintraege</comment>
        <translation>Entries per day (counting words …):</translation>
    </message>
    <message>
        <source>Feiertag</source>
        <comment>rsjahr_feiertag</comment>
        <translation>Holiday</translation>
    </message>
    <message>
        <source>Besonderer Tag</source>
        <comment>rsjahr_besonders</comment>
        <translation>Special day</translation>
    </message>
</context>
<context>
    <name>TKalender</name>
    <message>
        <source>Das Datenmodul fehlt.</source>
        <translation>The data module is missing.</translation>
    </message>
    <message>
        <source>Der entschlüsselte Kalender ist beschädigt:
%1</source>
        <comment>err_krypt_inhalt</comment>
        <translation>The decrypted calendar is damaged:
%1</translation>
    </message>
    <message>
        <source>Der Kalender „%1“ ist verschlüsselt. Er lässt sich nur mit seinem Passwort öffnen.</source>
        <comment>err_krypt_ohnepasswort</comment>
        <translation>The calendar “%1” is encrypted. It can only be opened with its password.</translation>
    </message>
    <message>
        <source>Es ist kein verschlüsselter Kalender geöffnet.</source>
        <comment>err_krypt_keiner</comment>
        <translation>No encrypted calendar is open.</translation>
    </message>
    <message>
        <source>Das Passwort darf nicht leer sein.</source>
        <comment>err_krypt_leer</comment>
        <translation>The password must not be empty.</translation>
    </message>
    <message>
        <source>Es ist kein unverschlüsselter Kalender geöffnet.</source>
        <comment>err_krypt_keinoffener</comment>
        <translation>No unencrypted calendar is open.</translation>
    </message>
    <message>
        <source>Der Kalender kann nicht über sich selbst gespeichert werden.</source>
        <comment>err_krypt_selbst</comment>
        <translation>The calendar cannot be saved over itself.</translation>
    </message>
    <message>
        <source>Kein Kalender geöffnet.</source>
        <translation>No calendar is open.</translation>
    </message>
    <message>
        <source>Die verschlüsselte Datei gibt den Kalender nicht unverändert wieder.</source>
        <comment>err_krypt_pruefung</comment>
        <translation>The encrypted file does not give back the calendar unchanged.</translation>
    </message>
    <message>
        <source>Die Datei ist schreibgeschützt.</source>
        <translation>The file is read-only.</translation>
    </message>
    <message>
        <source>Die Kalenderdatei kann nicht ersetzt werden: %1</source>
        <comment>err_krypt_ersetzen</comment>
        <translation>The calendar file cannot be replaced: %1</translation>
    </message>
    <message>
        <source>Die Sicherung ist mit einem anderen Passwort verschlüsselt als der Kalender.</source>
        <comment>err_krypt_anderespasswort</comment>
        <translation>The backup is encrypted with a different password than the calendar.</translation>
    </message>
</context>
<context>
    <name>TKontaktStore</name>
    <message>
        <source>Das Datenmodul fehlt.</source>
        <translation>The data module is missing.</translation>
    </message>
    <message>
        <source>Kein Kalender geöffnet.</source>
        <translation>No calendar open.</translation>
    </message>
    <message>
        <source>Der Kontakt mit dem Index %1 steht nicht mehr im Kalender.</source>
        <comment>err_kontakt_fehlt</comment>
        <translation>The contact with the index %1 is no longer in the calendar.</translation>
    </message>
    <message>
        <source>Der Index %1 steht %2-mal im Kalender; der Kalender ist beschädigt.</source>
        <comment>err_kontakt_doppelt</comment>
        <translation type="vanished">The index %1 occurs %2 times in the calendar; the calendar is damaged.</translation>
    </message>
</context>
<context>
    <name>TListenDruck</name>
    <message>
        <source>Es ist kein Drucker gewählt.</source>
        <comment>err_kein_drucker</comment>
        <translation>No printer is selected.</translation>
    </message>
    <message>
        <source>Fehler beim Drucken:</source>
        <comment>rsfehlerbeimdr</comment>
        <translation>Error while printing:</translation>
    </message>
    <message>
        <source>Die Liste passt mit dieser Schrift und diesen Rändern nicht auf die Seite.</source>
        <comment>err_passt_nicht</comment>
        <translation>With this font and these margins the list does not fit on the page.</translation>
    </message>
    <message>
        <source>Für den Druck in eine PDF-Datei ist keine Datei angegeben.</source>
        <comment>err_keine_pdfdatei</comment>
        <translation>No file has been given for printing to a PDF file.</translation>
    </message>
    <message>
        <source>Der Druckauftrag konnte nicht begonnen werden.</source>
        <comment>err_begindoc</comment>
        <translation>The print job could not be started.</translation>
    </message>
    <message>
        <source>Eine neue Seite konnte nicht begonnen werden.</source>
        <comment>err_newpage</comment>
        <translation>A new page could not be started.</translation>
    </message>
    <message>
        <source>Der Druckauftrag konnte nicht abgeschlossen werden.</source>
        <comment>err_enddoc</comment>
        <translation>The print job could not be finished.</translation>
    </message>
    <message>
        <source>Seite %d von %d</source>
        <comment>rsprtfooter</comment>
        <translation>Page %d of %d</translation>
    </message>
</context>
<context>
    <name>TMeldung</name>
    <message>
        <source>Für diesen Schritt reicht der Arbeitsspeicher nicht; er wurde abgebrochen.</source>
        <comment>err_speicher</comment>
        <translation>There is not enough memory for this step; it was stopped.</translation>
    </message>
    <message>
        <source>Ein unerwarteter Fehler ist aufgetreten:</source>
        <comment>err_unerwartet</comment>
        <translation>An unexpected error occurred:</translation>
    </message>
    <message>
        <source>Ein unerwarteter Fehler ist aufgetreten.</source>
        <comment>err_unbekannt</comment>
        <translation>An unexpected error occurred.</translation>
    </message>
</context>
<context>
    <name>TOptionClass</name>
    <message>
        <source>Ein Kalender als Tagebuch
mit eigener Kalenderkomponente
und umfangreichen Suchfunktionen.</source>
        <comment>prog_desc</comment>
        <translation>A calendar as a diary
with its own calendar component
and extensive search functions.</translation>
    </message>
    <message>
        <source>Noch nicht programmiert.</source>
        <comment>error_not_progr</comment>
        <translation>Not programmed yet.</translation>
    </message>
    <message>
        <source>Fehler beim Laden des höchsten Index:</source>
        <comment>error_max_index</comment>
        <translation>Error loading the highest index:</translation>
    </message>
    <message>
        <source>Fehler beim Erzeugen des Config-Verzeichnisses.</source>
        <comment>error_create_loc</comment>
        <translation>Error creating the configuration folder.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist kein gültiges Datum.</source>
        <comment>error_conv_date</comment>
        <translation>&quot;%1&quot; is not a valid date.</translation>
    </message>
</context>
<context>
    <name>TRechtschreibung</name>
    <message>
        <source>Das Wort steht nur bis zum Programmende im Wörterbuch. Die Datei &quot;%1&quot; kann nicht geschrieben werden:</source>
        <comment>err_woerterbuch</comment>
        <translation>The word stays in the dictionary only until the program ends. The file &quot;%1&quot; cannot be written:</translation>
    </message>
    <message>
        <source>Die Wörterliste „%1“ wird nicht verwendet: %2
Neu hinzugefügte Wörter gelten nur bis zum Programmende.</source>
        <comment>rswoerterbuch_unbrauchbar</comment>
        <translation>The word list “%1” is not used: %2
Words added now are kept only until the program ends.</translation>
    </message>
    <message>
        <source>Die Wörterliste „%1“ ist nicht in UTF-8 geschrieben (vielleicht die Liste eines anderen Programms). Tavolin liest sie, ändert sie aber nicht: neu hinzugefügte Wörter gelten nur bis zum Programmende.</source>
        <comment>rswoerterbuch_nurlesen</comment>
        <translation>The word list “%1” is not written in UTF-8 (perhaps another program&apos;s list). Tavolin reads it but does not change it: words added now are kept only until the program ends.</translation>
    </message>
    <message>
        <source>Deutsch</source>
        <comment>rssprachedeutsch</comment>
        <translation>German</translation>
    </message>
    <message>
        <source>Englisch (USA)</source>
        <comment>rsspracheenglischusa</comment>
        <translation>English (USA)</translation>
    </message>
</context>
<context>
    <name>TRueckblickVerbindung</name>
    <message>
        <source>Kein Kalender geöffnet.</source>
        <comment>rskeinkalender</comment>
        <translation>No calendar is open.</translation>
    </message>
</context>
<context>
    <name>TSicherung</name>
    <message>
        <source>Die Sicherungskopie des Kalenders konnte nicht angelegt werden:</source>
        <comment>err_sicherung</comment>
        <translation>The backup copy of the calendar could not be made:</translation>
    </message>
    <message>
        <source>Der Kalender selbst ist unverändert.</source>
        <comment>rs_sicherung_unveraendert</comment>
        <translation>The calendar itself is unchanged.</translation>
    </message>
    <message>
        <source>Der Kalender ist nicht geöffnet.</source>
        <comment>err_sicherung_offen</comment>
        <translation>The calendar is not open.</translation>
    </message>
    <message>
        <source>Der Ordner „%1“ für die Sicherungen kann nicht angelegt werden.</source>
        <comment>err_sicherung_ordner</comment>
        <translation>The backup folder “%1” cannot be created.</translation>
    </message>
    <message>
        <source>Im Ordner „%1“ kann keine Datei angelegt werden: %2</source>
        <comment>err_sicherung_datei</comment>
        <translation>No file can be created in the folder “%1”: %2</translation>
    </message>
    <message>
        <source>Die Prüfung der Kopie meldet: %1</source>
        <comment>err_sicherung_pruefung</comment>
        <translation>The check of the copy reports: %1</translation>
    </message>
    <message>
        <source>Die Kopie kann nicht „%1“ genannt werden: %2</source>
        <comment>err_sicherung_name</comment>
        <translation>The copy cannot be named “%1”: %2</translation>
    </message>
    <message>
        <source>Die Datei gibt es schon.</source>
        <comment>err_sicherung_gibtes</comment>
        <translation>The file already exists.</translation>
    </message>
    <message>
        <source>Die Kopie enthält kein Tagebuch.</source>
        <comment>err_sicherung_keintagebuch</comment>
        <translation>The copy holds no diary.</translation>
    </message>
    <message>
        <source>Die Sicherung ist beschädigt (SQLite: %1).</source>
        <comment>err_sicherung_beschaedigt</comment>
        <translation>The backup is damaged (SQLite: %1).</translation>
    </message>
    <message>
        <source>Die Datei ist kein Kalender von Tavolin.</source>
        <comment>err_sicherung_fremd</comment>
        <translation>The file is no Tavolin calendar.</translation>
    </message>
    <message>
        <source>Der Sicherung fehlt „%1“.</source>
        <comment>err_sicherung_fehlt</comment>
        <translation>The backup lacks “%1”.</translation>
    </message>
    <message>
        <source>Die Kalenderdatei kann nicht aufbewahrt werden:</source>
        <comment>err_wiederherstellen_aufbewahren</comment>
        <translation>The calendar file cannot be kept:</translation>
    </message>
    <message>
        <source>Die Datei „%1“ gibt es schon.</source>
        <comment>err_wiederherstellen_gibtes</comment>
        <translation>The file “%1” already exists.</translation>
    </message>
    <message>
        <source>„%1“ kann nicht beiseitegelegt werden: %2</source>
        <comment>err_wiederherstellen_beiseite</comment>
        <translation>“%1” cannot be moved aside: %2</translation>
    </message>
    <message>
        <source>Die Kalenderdatei kann nicht ersetzt werden: %1</source>
        <comment>err_wiederherstellen_ersetzen</comment>
        <translation>The calendar file cannot be replaced: %1</translation>
    </message>
    <message>
        <source>Neben der Sicherung liegt das Journal einer unterbrochenen Änderung. Nur zum Lesen kann SQLite sie so nicht öffnen, ohne sie zu verändern.
Mit „Wiederherstellen“ lässt sie sich trotzdem verwenden; die Sicherung selbst bleibt dabei unverändert.</source>
        <comment>err_sicherung_journal</comment>
        <translation>Next to the backup lies the journal of an interrupted change. SQLite cannot open it read-only like this without changing it.
It can still be used with “Restore”; the backup itself stays unchanged.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ gibt es schon.</source>
        <comment>err_datei_gibtes</comment>
        <translation>The file “%1” already exists.</translation>
    </message>
    <message>
        <source>Die Kopie ist keine verschlüsselte Kalenderdatei.</source>
        <comment>err_sicherung_krypt</comment>
        <translation>The copy is not an encrypted calendar file.</translation>
    </message>
    <message>
        <source>Die Sicherung ist verschlüsselt. Sie lässt sich nur mit ihrem Passwort öffnen oder in den geöffneten verschlüsselten Kalender zurückholen.</source>
        <comment>err_sicherung_verschluesselt</comment>
        <translation>The backup is encrypted. It can only be opened with its password or restored into the open encrypted calendar.</translation>
    </message>
</context>
<context>
    <name>TSoloGuard</name>
    <message>
        <source>Tavolin läuft bereits, antwortet aber nicht.</source>
        <comment>rslaeuft_haengt</comment>
        <translation>Tavolin is already running but does not respond.</translation>
    </message>
</context>
<context>
    <name>TSqlite</name>
    <message>
        <source>Die Kalenderdatei wurde verschoben oder durch eine andere Datei ersetzt.</source>
        <comment>rssqlite_ersetzt</comment>
        <translation>The calendar file was moved or replaced by another file.</translation>
    </message>
    <message>
        <source>Der Kalender wird von einem anderen Programm benutzt.</source>
        <comment>rssqlite_gesperrt</comment>
        <translation>The calendar is in use by another program.</translation>
    </message>
    <message>
        <source>Der Datenträger ist voll.</source>
        <comment>rssqlite_voll</comment>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>Die Kalenderdatei ist schreibgeschützt.</source>
        <comment>rssqlite_schreibgeschuetzt</comment>
        <translation>The calendar file is read-only.</translation>
    </message>
    <message>
        <source>Die Datenbank hat den Befehl ohne Angabe eines Grundes abgelehnt.</source>
        <comment>rssqlite_ohnegrund</comment>
        <translation>The database refused the command without giving a reason.</translation>
    </message>
    <message>
        <source>Der Index %1 steht %2-mal im Kalender; der Kalender ist beschädigt.</source>
        <comment>rssqlite_doppelt</comment>
        <translation>Index %1 occurs %2 times in the calendar; the calendar is damaged.</translation>
    </message>
</context>
<context>
    <name>TSuchAbfrage</name>
    <message>
        <source>Die Suche braucht eine geöffnete SQLite-Datenbank.</source>
        <translation>The search needs an open SQLite database.</translation>
    </message>
</context>
<context>
    <name>TTagebuchStore</name>
    <message>
        <source>Kein Kalender geöffnet.</source>
        <translation>No calendar open.</translation>
    </message>
    <message>
        <source>Das Datenmodul fehlt.</source>
        <translation>The data module is missing.</translation>
    </message>
    <message>
        <source>Der Kalender stammt nicht von Tavolin.</source>
        <comment>err_wrong_dbversion</comment>
        <translation>The calendar was not made by Tavolin.</translation>
    </message>
    <message>
        <source>Dem Kalender fehlt „%1“. Er wurde nicht geöffnet, die Datei wurde nicht verändert.</source>
        <translation>The calendar lacks “%1”. It was not opened; the file was not changed.</translation>
    </message>
    <message>
        <source>Die Datei ist schreibgeschützt.</source>
        <translation>The file is write-protected.</translation>
    </message>
    <message>
        <source>Der Kalender hat keinen freien Index mehr.</source>
        <translation>The calendar has no free index left.</translation>
    </message>
    <message>
        <source>Der Eintrag mit dem Index %1 steht nicht mehr im Kalender.</source>
        <translation>The entry with index %1 is no longer in the calendar.</translation>
    </message>
</context>
<context>
    <name>TVerschluesselung</name>
    <message>
        <source>Die Verschlüsselung kann nicht gestartet werden.</source>
        <comment>err_krypt_start</comment>
        <translation>Encryption cannot be started.</translation>
    </message>
    <message>
        <source>Der Kalender ist zu groß für den Arbeitsspeicher dieses Rechners.</source>
        <comment>err_krypt_zugross</comment>
        <translation>The calendar is too big for this computer&apos;s memory.</translation>
    </message>
    <message>
        <source>Die Datei ist beschädigt: %1</source>
        <comment>err_krypt_beschaedigt</comment>
        <translation>The file is damaged: %1</translation>
    </message>
    <message>
        <source>Sie ist unvollständig (abgeschnitten).</source>
        <comment>err_krypt_kurz</comment>
        <translation>It is incomplete (cut short).</translation>
    </message>
    <message>
        <source>Das Passwort ist falsch.</source>
        <comment>err_krypt_passwort</comment>
        <translation>The password is wrong.</translation>
    </message>
    <message>
        <source>Die Kosten der Schlüsselableitung sind ungültig.</source>
        <comment>err_krypt_kosten</comment>
        <translation>The cost of the key derivation is invalid.</translation>
    </message>
    <message>
        <source>„%1“ kann nicht gelesen werden: %2</source>
        <comment>err_krypt_lesen</comment>
        <translation>“%1” cannot be read: %2</translation>
    </message>
    <message>
        <source>Die Datei „%1“ gibt es nicht.</source>
        <comment>err_krypt_fehlt</comment>
        <translation>The file “%1” does not exist.</translation>
    </message>
    <message>
        <source>Die Datei ist leer.</source>
        <comment>err_krypt_leer</comment>
        <translation>The file is empty.</translation>
    </message>
    <message>
        <source>Die Datei ist kein verschlüsselter Kalender.</source>
        <comment>err_krypt_nicht_verschluesselt</comment>
        <translation>The file is not an encrypted calendar.</translation>
    </message>
    <message>
        <source>Der Dateikopf ist unvollständig.</source>
        <comment>err_krypt_kopf_kurz</comment>
        <translation>The file header is incomplete.</translation>
    </message>
    <message>
        <source>Diese Datei stammt von einer neueren Version.</source>
        <comment>err_krypt_neuere_version</comment>
        <translation>This file comes from a newer version.</translation>
    </message>
    <message>
        <source>Die Prüfsumme des Dateikopfs stimmt nicht.</source>
        <comment>err_krypt_pruefsumme</comment>
        <translation>The file header&apos;s checksum does not match.</translation>
    </message>
    <message>
        <source>Der Dateikopf enthält ungültige Werte.</source>
        <comment>err_krypt_werte</comment>
        <translation>The file header contains invalid values.</translation>
    </message>
    <message>
        <source>Hinter dem Ende des Kalenders stehen weitere Daten.</source>
        <comment>err_krypt_lang</comment>
        <translation>There is more data after the end of the calendar.</translation>
    </message>
    <message>
        <source>Der Anfang der verschlüsselten Daten ist beschädigt.</source>
        <comment>err_krypt_marke</comment>
        <translation>The start of the encrypted data is damaged.</translation>
    </message>
    <message>
        <source>Ein Teil der Daten lässt sich nicht entschlüsseln.</source>
        <comment>err_krypt_block</comment>
        <translation>Part of the data cannot be decrypted.</translation>
    </message>
    <message>
        <source>Das Ende des Kalenders fehlt oder steht an falscher Stelle.</source>
        <comment>err_krypt_ende</comment>
        <translation>The end of the calendar is missing or in the wrong place.</translation>
    </message>
    <message>
        <source>Ohne Schlüssel kann nicht verschlüsselt werden.</source>
        <comment>err_krypt_kein_schluessel</comment>
        <translation>Cannot encrypt without a key.</translation>
    </message>
    <message>
        <source>„%1“ kann nicht gespeichert werden: %2</source>
        <comment>err_krypt_schreiben</comment>
        <translation>“%1” cannot be saved: %2</translation>
    </message>
</context>
<context>
    <name>TWorkProgress</name>
    <message>
        <source>Abbrechen</source>
        <comment>rsabbrechen</comment>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TXMLPropStorage</name>
    <message>
        <source>Die Datei ist keine Einstellungsdatei von Tavolin.</source>
        <translation>The file is not a Tavolin settings file.</translation>
    </message>
    <message>
        <source>%1 (Zeile %2)</source>
        <translation>%1 (line %2)</translation>
    </message>
    <message>
        <source>Die unlesbare Datei wurde als &quot;%1&quot; aufbewahrt.</source>
        <translation>The unreadable file has been kept as &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Die Einstellungsdatei ist keine gewöhnliche Datei.</source>
        <comment>err_no_plain_file</comment>
        <translation>The settings file is not a regular file.</translation>
    </message>
</context>
<context>
    <name>TdlgKontakte</name>
    <message>
        <source>Tavolin — Kontakte</source>
        <translation>Tavolin — Contacts</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>Vorname</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Geburtstag</source>
        <translation>Birthday</translation>
    </message>
    <message>
        <source>Frau</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>Privat</source>
        <translation>Private</translation>
    </message>
    <message>
        <source>99.99.9999; </source>
        <translation>99.99.9999; </translation>
    </message>
    <message>
        <source>Telefon</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Funk</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>Straße</source>
        <translation>Street</translation>
    </message>
    <message>
        <source>PLZ</source>
        <translation>Postcode</translation>
    </message>
    <message>
        <source>Ort</source>
        <translation>Town</translation>
    </message>
    <message>
        <source>EMail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <source>... neuer Kontakt</source>
        <translation>... new contact</translation>
    </message>
    <message>
        <source>... speichern Kontakt</source>
        <translation>... save contact</translation>
    </message>
    <message>
        <source>... löschen Kontakt</source>
        <translation>... delete contact</translation>
    </message>
    <message>
        <source>&amp;Schließen</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Kontakte beenden</source>
        <translation>Close the contacts</translation>
    </message>
    <message>
        <source>Datum im Kalender wählen</source>
        <comment>hint_kalender</comment>
        <translation>Pick the date from a calendar</translation>
    </message>
    <message>
        <source>Fehler beim Laden der Einstellungen:</source>
        <comment>err_load_opts</comment>
        <translation>Error loading the settings:</translation>
    </message>
    <message>
        <source> — Kontakte</source>
        <comment>titel_ergaenzung</comment>
        <translation> — Contacts</translation>
    </message>
    <message>
        <source>Fehler beim Speichern der Einstellungen:</source>
        <comment>err_save_opts</comment>
        <translation>Error saving the settings:</translation>
    </message>
    <message>
        <source>Der Geburtstag „%1“ ist kein gültiges Datum.</source>
        <comment>err_geburtstag</comment>
        <translation>The birthday “%1” is not a valid date.</translation>
    </message>
    <message>
        <source>Aaaah ein neuer Name</source>
        <comment>rsneuername</comment>
        <translation>Aaaah a new name</translation>
    </message>
    <message>
        <source>Fehler beim Einfügen:</source>
        <comment>err_insert_kontakt</comment>
        <translation>Error while inserting:</translation>
    </message>
    <message>
        <source>Kein Kontakt ausgewählt.</source>
        <comment>err_kein_kontakt</comment>
        <translation>No contact selected.</translation>
    </message>
    <message>
        <source>Fehler beim Update:</source>
        <comment>err_update_kontakt</comment>
        <translation>Error while updating:</translation>
    </message>
    <message>
        <source>Diesen Eintrag wirklich löschen?</source>
        <comment>do_loeschen</comment>
        <translation type="vanished">Really delete this entry?</translation>
    </message>
    <message>
        <source>Fehler beim Löschen:</source>
        <comment>err_delete_kontakt</comment>
        <translation>Error while deleting:</translation>
    </message>
    <message>
        <source>nicht geöffnet</source>
        <comment>rsnichtgeffnet</comment>
        <translation>not open</translation>
    </message>
    <message>
        <source>Kontakte: %s, %d von %d Einträgen, Index: %d.</source>
        <comment>format_status</comment>
        <translation>Contacts: %s, %d of %d entries, index: %d.</translation>
    </message>
    <message>
        <source>Die Änderungen an diesem Kontakt speichern?</source>
        <comment>do_kontakt_speichern_ohne</comment>
        <translation>Save the changes to this contact?</translation>
    </message>
    <message>
        <source>Die Änderungen am Kontakt „%1“ speichern?</source>
        <comment>do_kontakt_speichern</comment>
        <translation>Save the changes to the contact “%1”?</translation>
    </message>
    <message>
        <source>Diesen Kontakt ohne Namen wirklich löschen?</source>
        <comment>do_kontakt_loeschen_ohne</comment>
        <translation>Really delete this contact without a name?</translation>
    </message>
    <message>
        <source>Den Kontakt „%1“ wirklich löschen?</source>
        <comment>do_kontakt_loeschen</comment>
        <translation>Really delete the contact “%1”?</translation>
    </message>
</context>
<context>
    <name>TdlgProgramInfo</name>
    <message>
        <source>Programm</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Programmname:</source>
        <translation>Program name:</translation>
    </message>
    <message>
        <source>Programmversion:</source>
        <translation>Program version:</translation>
    </message>
    <message>
        <source>Copyrights:</source>
        <translation>Copyrights:</translation>
    </message>
    <message>
        <source>Erstellt mit:</source>
        <translation>Built with:</translation>
    </message>
    <message>
        <source>Beschreibung:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Eine kurze Hilfe</source>
        <translation>A short help</translation>
    </message>
    <message>
        <source>Tavolin gibt es nur in 64 Bit-Versionen für Microsoft Windows 10 und für Fedora Linux 32. Vermutlich wird es auch auf weiteren Linux Versionen laufen, aber das konnte nicht getestet werden.</source>
        <comment>memHilfe 1</comment>
        <translation>Tavolin only exists in 64-bit versions for Microsoft Windows 10 and for Fedora Linux 32. It will probably also run on other Linux versions, but that could not be tested.</translation>
    </message>
    <message>
        <source>Um aber dieses Programm für mehrere Linux-Systeme kompatibel zu machen, gibt es jetzt die Möglichkeit, den Standort der SQLite3.dll bzw. der libsqlite3 an die Gegebenheiten auf dem Ziel-PC anzupassen.</source>
        <comment>memHilfe 3</comment>
        <translation>To make this program compatible with several Linux systems, however, it is now possible to adapt the location of SQLite3.dll or libsqlite3 to the conditions on the target PC.</translation>
    </message>
    <message>
        <source>Standardmäßig voreingestellt sind folgende Pfade:</source>
        <comment>memHilfe 5</comment>
        <translation>The following paths are preset by default:</translation>
    </message>
    <message>
        <source>- Unter Windows das Verzeichnis, in dem sich Tavolin befindet.</source>
        <comment>memHilfe 6</comment>
        <translation>- Under Windows, the folder in which Tavolin is located.</translation>
    </message>
    <message>
        <source>- Unter Fedora 32 das Verzeichnis ›/lib64/libsqlite3.so.0.8.6‹.</source>
        <comment>memHilfe 7</comment>
        <translation>- Under Fedora 32, the path ›/lib64/libsqlite3.so.0.8.6‹.</translation>
    </message>
    <message>
        <source>Nach einem ersten Start ist es nun möglich, direkt in der Programmkonfiguration Tavolin.xml den Pfad der SQLite-Library per Hand einzutragen, der Wert steht nach einmaligem Start unter ›libSqlite‹. Die Programmkonfiguration ›Tavolin.xml‹ ist hier zu finden:</source>
        <comment>memHilfe 9</comment>
        <translation>After a first start it is now possible to enter the path of the SQLite library by hand directly in the program configuration Tavolin.xml; after one start the value is found under ›libSqlite‹. The program configuration ›Tavolin.xml‹ can be found here:</translation>
    </message>
    <message>
        <source>- Unter Windows im User-Verzeichnis ›AppData\Roaming\orvex\Tavolin‹.</source>
        <comment>memHilfe 10</comment>
        <translation>- Under Windows, in the user folder ›AppData\Roaming\orvex\Tavolin‹.</translation>
    </message>
    <message>
        <source>- Unter Linux im User-Verzeichnis ›.config/orvex/Tavolin‹.</source>
        <comment>memHilfe 11</comment>
        <translation>- Under Linux, in the user folder ›.config/orvex/Tavolin‹.</translation>
    </message>
    <message>
        <source> — über das Programm</source>
        <comment>titel_ergaenzung</comment>
        <translation> — About the program</translation>
    </message>
    <message>
        <source>Bedienung</source>
        <translation>Using the program</translation>
    </message>
    <message>
        <source>Einträge und Kategorien</source>
        <comment>bedienung 1</comment>
        <translation>Entries and categories</translation>
    </message>
    <message>
        <source>Einen Tag im Kalender wählen, dann „neu“: Es entsteht ein Eintrag „Kalendereintrag“ der Kategorie „Arbeit“. Text hineinschreiben und oben rechts die Kategorie wählen. Ein Tag kann viele Einträge haben; „voriger“ und „nächster“ blättern darin, „löschen“ fragt vorher nach. Tage mit Einträgen sind im Kalender fett.</source>
        <comment>bedienung 2</comment>
        <translation>Pick a day in the calendar, then “new”: an entry “Kalendereintrag” of the first category appears. Type the text and choose the category at the top right. A day can have many entries; “previous” and “next” browse them, “delete” asks first. Days with entries are bold in the calendar.</translation>
    </message>
    <message>
        <source>Gespeichert wird von selbst: nach zwei Sekunden Tipppause, wenn der Text verlassen wird, vor jedem Tageswechsel und vor jedem Befehl. Ein gelbgrüner Hintergrund zeigt noch nicht gespeicherten Text; „speichern“ speichert sofort.</source>
        <comment>bedienung 3</comment>
        <translation>Saving happens by itself: after a two-second pause in typing, when you leave the text, before every change of day and before every command. A yellow-green background shows text not yet saved; “save” saves at once.</translation>
    </message>
    <message>
        <source>Besondere Tage</source>
        <comment>bedienung 4</comment>
        <translation>Special days</translation>
    </message>
    <message>
        <source>Einträge der letzten Kategorie („Besondere Tage“) kehren jedes Jahr am selben Tag wieder, etwa Hochzeits- und Gedenktage. Sie stehen rot unter dem Kalender mit dem Jahr des Eintrags, sind im Kalender mit einem Punkt markiert und erscheinen unter „Feiertage“ mit „private“. Geburtstage aus den Kontakten werden ebenso gezeigt. Gesetzliche Feiertage sind im Kalender rot; der Tooltip eines Tages nennt alles.</source>
        <comment>bedienung 5</comment>
        <translation>Entries of the last category (“Besondere Tage”) recur every year on the same day, such as wedding and memorial days. They appear in red under the calendar with the year of the entry, carry a dot in the calendar and are listed under “Holidays” with “private”. Birthdays from the contacts are shown the same way. Public holidays are red in the calendar; the tooltip of a day names everything.</translation>
    </message>
    <message>
        <source>Suchen</source>
        <comment>bedienung 6</comment>
        <translation>Search</translation>
    </message>
    <message>
        <source>„Suchen“ findet Einträge nach Datum, Kategorie und Text. Der Text wird an jeder Stelle des Eintrags gefunden, ohne Rücksicht auf Groß- und Kleinschreibung. Platzhalter: % steht für beliebig viele Zeichen, _ für genau ein Zeichen („Ma_er“ findet Maier und Mayer). „Beenden“ zeigt den markierten Treffer im Kalender.</source>
        <comment>bedienung 7</comment>
        <translation>“Search” finds entries by date, category and text. The text is found anywhere in the entry, whatever its upper and lower case. Wildcards: % stands for any number of characters, _ for exactly one (“Ma_er” finds Maier and Mayer). “Quit” shows the marked hit in the calendar.</translation>
    </message>
    <message>
        <source>Sicherungen</source>
        <comment>bedienung 8</comment>
        <translation>Backups</translation>
    </message>
    <message>
        <source>Beim Schließen eines geänderten Kalenders und vor einem Import legt Tavolin eine Kopie an: im Ordner ›.local/share/orvex/Tavolin/Sicherungen‹, benannt nach Kalender, Datum und Uhrzeit; die zehn neuesten je Kalender bleiben. Jede Kopie ist ein vollständiger Kalender: Mit „Öffnen“ lässt sie sich ansehen. Zum Wiederherstellen den Kalender schließen und die Kopie an seine Stelle kopieren. „Export“ schreibt zusätzlich einen SQL-Dump, den „Import“ wieder einliest.</source>
        <comment>bedienung 9</comment>
        <translation type="vanished">When a changed calendar is closed and before an import, Tavolin makes a copy: in the folder ›.local/share/orvex/Tavolin/Sicherungen‹, named after the calendar, date and time; the ten newest of each calendar are kept. Every copy is a complete calendar: “Open” shows it. To restore, close the calendar and copy the backup in its place. “Export” also writes an SQL dump that “Import” reads back.</translation>
    </message>
    <message>
        <source>Tastenkürzel</source>
        <comment>bedienung 10</comment>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>Strg+O Öffnen, Strg+N Neu, Strg+S Schließen (speichert keinen Eintrag), Strg+E Export, Strg+M Import, Strg+Q Beenden</source>
        <comment>bedienung 11</comment>
        <translation>Ctrl+O Open, Ctrl+N New, Ctrl+S Close (saves no entry), Ctrl+E Export, Ctrl+M Import, Ctrl+Q Quit</translation>
    </message>
    <message>
        <source>Strg+F Suchen, Strg+T Feiertage, Strg+K Kontakte, F1 Hilfe, Strg+I Info</source>
        <comment>bedienung 12</comment>
        <translation>Ctrl+F Search, Ctrl+T Holidays, Ctrl+K Contacts, F1 Help, Ctrl+I About</translation>
    </message>
    <message>
        <source>Im Kalender: Pfeiltasten Tag, Bild auf/ab Monat, Strg+Bild auf/ab Jahr</source>
        <comment>bedienung 13</comment>
        <translation>In the calendar: arrow keys day, Page Up/Down month, Ctrl+Page Up/Down year</translation>
    </message>
    <message>
        <source>Im Text: Strg+C kopieren, Strg+X ausschneiden, Strg+V einfügen</source>
        <comment>bedienung 14</comment>
        <translation>In the text: Ctrl+C copy, Ctrl+X cut, Ctrl+V paste</translation>
    </message>
    <message>
        <source>Beim Schließen eines geänderten Kalenders, vor einem Import und bevor die Suche viele Treffer löscht oder ihre Kategorie ändert, legt Tavolin eine Kopie an: im Ordner ›.local/share/orvex/Tavolin/Sicherungen‹, je Kalenderdatei in einem eigenen Unterordner, benannt nach Datum und Uhrzeit; die zehn neuesten je Kalender bleiben. „Datenbank › Sicherungen…“ listet sie: „Öffnen“ zeigt eine Kopie als Kalender, „Wiederherstellen“ sichert erst den jetzigen Stand und setzt dann die Kopie ein. „Export“ schreibt zusätzlich einen SQL-Dump, den „Import“ wieder einliest.</source>
        <comment>bedienung 9</comment>
        <translation>When a changed calendar is closed, before an import, and before the search deletes many hits or changes their category, Tavolin makes a copy: in the folder ›.local/share/orvex/Tavolin/Sicherungen‹, in a subfolder of its own for each calendar file, named after date and time; the ten newest of each calendar are kept. “Database › Backups…” lists them: “Open” shows a copy as a calendar, “Restore” first backs up the current state and then puts the copy in its place. “Export” also writes an SQL dump that “Import” reads back.</translation>
    </message>
</context>
<context>
    <name>Tkdmod</name>
    <message>
        <source>Die Datei &quot;%1&quot; existiert nicht.</source>
        <translation>The file &quot;%1&quot; does not exist.</translation>
    </message>
</context>
<context>
    <name>TtvMainForm</name>
    <message>
        <source>Fehler beim Laden der Einstellungen:</source>
        <comment>err_load_opts</comment>
        <translation>Error loading the settings:</translation>
    </message>
    <message>
        <source>Beenden</source>
        <comment>rsbeenden</comment>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Fehler beim Speichern der Einstellungen:</source>
        <comment>err_save_opts</comment>
        <translation>Error saving the settings:</translation>
    </message>
    <message>
        <source>nicht geöffnet</source>
        <comment>rsnichtgeffnet</comment>
        <translation>not open</translation>
    </message>
    <message>
        <source>Kalender: %s, %d Einträge.</source>
        <comment>rskalendereint</comment>
        <translation>Calendar: %s, %d entries.</translation>
    </message>
    <message>
        <source>Eintrag %d von %d, Index: %d</source>
        <comment>rseintragvonin</comment>
        <translation>Entry %d of %d, index: %d</translation>
    </message>
    <message>
        <source>Diesen Eintrag wirklich löschen?</source>
        <comment>do_loeschen</comment>
        <translation>Really delete this entry?</translation>
    </message>
    <message>
        <source>Der Kalender stammt nicht von Tavolin.</source>
        <comment>err_wrong_dbversion</comment>
        <translation type="vanished">The calendar was not made by Tavolin.</translation>
    </message>
    <message>
        <source>Die Datei ist schreibgeschützt.</source>
        <translation type="vanished">The file is write-protected.</translation>
    </message>
    <message>
        <source>Der Kalender wird von einem anderen Programm benutzt.</source>
        <translation type="vanished">The calendar is in use by another program.</translation>
    </message>
    <message>
        <source>Fehler beim Öffnen des Kalenders:</source>
        <comment>err_open_kalender</comment>
        <translation>Error opening the calendar:</translation>
    </message>
    <message>
        <source>Fehler beim Anlegen eines neuen Kalenders:</source>
        <comment>err_new_kal</comment>
        <translation>Error creating a new calendar:</translation>
    </message>
    <message>
        <source>Fehler beim Laden der Kategorie:</source>
        <comment>err_load_category</comment>
        <translation>Error loading the category:</translation>
    </message>
    <message>
        <source> öffnen</source>
        <comment>do_open_datei</comment>
        <translation>: open calendar</translation>
    </message>
    <message>
        <source> neu anlegen</source>
        <comment>do_neu_datei</comment>
        <translation>: create new calendar</translation>
    </message>
    <message>
        <source>Dieser Kalender existiert schon!</source>
        <comment>err_file_exists</comment>
        <translation>This calendar already exists!</translation>
    </message>
    <message>
        <source>Fehler beim Laden der Tageseinträge:</source>
        <comment>err_filter_eintrag</comment>
        <translation>Error loading the day&apos;s entries:</translation>
    </message>
    <message>
        <source>Fehler beim Ändern des Tageseintrages:</source>
        <comment>err_update_eintrag</comment>
        <translation>Error changing the day entry:</translation>
    </message>
    <message>
        <source>Kein Kalender geöffnet.</source>
        <translation type="vanished">No calendar open.</translation>
    </message>
    <message>
        <source>Fehler beim Einfügen eines neuen Eintrages:</source>
        <comment>err_insert_eintrag</comment>
        <translation>Error inserting a new entry:</translation>
    </message>
    <message>
        <source>Fehler beim Löschen eines Eintrages:</source>
        <comment>err_delete_eintrag</comment>
        <translation>Error deleting an entry:</translation>
    </message>
    <message>
        <source>Fehler beim Laden der Feiertage</source>
        <comment>err_feiertage</comment>
        <translation>Error loading the holidays</translation>
    </message>
    <message>
        <source>Kein Eintrag an diesem Tag. Mit „neu“ wird einer angelegt.</source>
        <comment>rskeineintrag</comment>
        <translation>No entry on this day. Use “new” to create one.</translation>
    </message>
    <message>
        <source>Tavolin</source>
        <translation>Tavolin</translation>
    </message>
    <message>
        <source>Kalender-Navigation</source>
        <translation>Calendar navigation</translation>
    </message>
    <message>
        <source>Tageseinträge</source>
        <translation>Day entries</translation>
    </message>
    <message>
        <source>Eine Kategorie auswählen</source>
        <translation>Choose a category</translation>
    </message>
    <message>
        <source>voriger</source>
        <translation>previous</translation>
    </message>
    <message>
        <source>... Tageseintrag</source>
        <translation>... day entry</translation>
    </message>
    <message>
        <source>nächster</source>
        <translation>next</translation>
    </message>
    <message>
        <source>neu</source>
        <translation>new</translation>
    </message>
    <message>
        <source>... erstellen Tageseintrag</source>
        <translation>... create a day entry</translation>
    </message>
    <message>
        <source>speichern</source>
        <translation>save</translation>
    </message>
    <message>
        <source>... dieses Tageseintrages</source>
        <translation>... this day entry</translation>
    </message>
    <message>
        <source>löschen</source>
        <translation>delete</translation>
    </message>
    <message>
        <source>&amp;Datenbank</source>
        <translation>&amp;Database</translation>
    </message>
    <message>
        <source>&amp;Eintrag</source>
        <translation>&amp;Entry</translation>
    </message>
    <message>
        <source>&amp;Info</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>Öffnen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>... eines Kalenders</source>
        <translation>... a calendar</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>... des Kalenders</source>
        <translation>... the calendar</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
    <message>
        <source>... anlegen eines Kalenders</source>
        <translation>... create a calendar</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>... Kalender als SQL-Dump</source>
        <translation>... calendar as SQL dump</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Ctrl+M</source>
        <translation>Ctrl+M</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>... des Programms</source>
        <translation>... the program</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Suchen</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>... im Kalender</source>
        <translation>... in the calendar</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>Feiertage</source>
        <translation>Holidays</translation>
    </message>
    <message>
        <source>... berechnen und anzeigen</source>
        <translation>... compute and show</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>Kontakte</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>... anzeigen</source>
        <translation>... show</translation>
    </message>
    <message>
        <source>Ctrl+K</source>
        <translation>Ctrl+K</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation>Ctrl+I</translation>
    </message>
    <message>
        <source>Export Kontakte/Feiertage</source>
        <translation>Export contacts/special days</translation>
    </message>
    <message>
        <source>Kontakte und Feiertage exportieren</source>
        <translation>Export contacts and special days</translation>
    </message>
    <message>
        <source>Text kopieren</source>
        <translation>Copy text</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Text ausschneiden</source>
        <translation>Cut text</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>Text einfügen</source>
        <translation>Paste text</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>... dieses Kalenders</source>
        <translation>... this calendar</translation>
    </message>
    <message>
        <source>... dieses Kalenders als SQL-Dump</source>
        <translation>... this calendar as SQL dump</translation>
    </message>
    <message>
        <source>... eines Kalenders als SQL-Dump</source>
        <translation>... a calendar from an SQL dump</translation>
    </message>
    <message>
        <source>... in diesem Kalender</source>
        <translation>... in this calendar</translation>
    </message>
    <message>
        <source>Der geänderte Text konnte nicht gespeichert werden und geht beim Beenden verloren.
Trotzdem beenden?</source>
        <comment>do_beenden_ungespeichert</comment>
        <translation>The changed text could not be saved and will be lost on quitting.
Quit anyway?</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <comment>rsabbrechen</comment>
        <translation type="vanished">Cancel</translation>
    </message>
    <message>
        <source> als SQL-Dump exportieren</source>
        <comment>do_save_dump</comment>
        <translation> — export as SQL dump</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; gibt es schon. Es wurde nichts exportiert.</source>
        <comment>err_dump_exists</comment>
        <translation>The file &quot;%1&quot; already exists. Nothing was exported.</translation>
    </message>
    <message>
        <source>Der Kalender wurde erfolgreich exportiert.</source>
        <comment>erfolg_save_dump</comment>
        <translation>The calendar was exported successfully.</translation>
    </message>
    <message>
        <source> als SQL-Dump importieren</source>
        <comment>do_load_dump</comment>
        <translation> — import from SQL dump</translation>
    </message>
    <message>
        <source>Der Kalender wurde erfolgreich importiert.</source>
        <comment>erfolg_load_dump</comment>
        <translation>The calendar was imported successfully.</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; kann nicht angelegt werden:</source>
        <comment>err_create_dump</comment>
        <translation>The file &quot;%1&quot; cannot be created:</translation>
    </message>
    <message>
        <source>Der Kalender wird exportiert …</source>
        <comment>rsexportiere</comment>
        <translation>Exporting the calendar …</translation>
    </message>
    <message>
        <source>Fehler beim Exportieren des Kalenders.</source>
        <comment>err_save_dump</comment>
        <translation>Error while exporting the calendar.</translation>
    </message>
    <message>
        <source>Der Kalender wird importiert …</source>
        <comment>rsimportiere</comment>
        <translation>Importing the calendar …</translation>
    </message>
    <message>
        <source>Fehler beim Importieren des Kalenders.</source>
        <comment>err_load_dump</comment>
        <translation>Error while importing the calendar.</translation>
    </message>
    <message>
        <source>Dem Kalender fehlt „%1“. Er wurde nicht geöffnet, die Datei wurde nicht verändert.</source>
        <translation type="vanished">The calendar lacks “%1”. It was not opened; the file was not changed.</translation>
    </message>
    <message>
        <source>Der Kalender ist beschädigt. Er wurde nicht zum Schreiben geöffnet, die Datei wurde nicht verändert.
(SQLite: %1)</source>
        <translation>The calendar is damaged. It was not opened for writing; the file was not changed.
(SQLite: %1)</translation>
    </message>
    <message>
        <source>Der Kalender ist beschädigt und wurde geschlossen, damit nichts mehr hineingeschrieben wird.
(SQLite: %1)</source>
        <translation>The calendar is damaged and has been closed so that nothing more is written to it.
(SQLite: %1)</translation>
    </message>
    <message>
        <source>%1 Einträge des Kalenders haben kein gültiges Datum und erscheinen an keinem Tag (der erste hat den Index %2).</source>
        <translation type="vanished">Calendar entries without a valid date: %1. They do not appear on any day (the first has index %2).</translation>
    </message>
    <message>
        <source>Der Eintrag mit dem Index %1 steht nicht mehr im Kalender.</source>
        <translation type="vanished">The entry with index %1 is no longer in the calendar.</translation>
    </message>
    <message>
        <source>Der Index %1 steht %2-mal im Kalender; der Kalender ist beschädigt.</source>
        <translation type="vanished">Index %1 occurs %2 times in the calendar; the calendar is damaged.</translation>
    </message>
    <message>
        <source>Der Kalender hat keinen freien Index mehr.</source>
        <translation type="vanished">The calendar has no free index left.</translation>
    </message>
    <message>
        <source>Trotzdem importieren?</source>
        <comment>do_trotzdem_importieren</comment>
        <translation>Import anyway?</translation>
    </message>
    <message>
        <source>Der Kalender wird geprüft …</source>
        <comment>rskalenderpruefen</comment>
        <translation>Checking the calendar …</translation>
    </message>
    <message>
        <source>Suchindizes werden angelegt …</source>
        <comment>rsindizesanlegen</comment>
        <translation>Creating the search indexes …</translation>
    </message>
    <message>
        <source>Einträge ohne gültiges Datum: %1. Sie erscheinen an keinem Tag; der erste hat den Index %2.</source>
        <comment>rsungueltigesdatum</comment>
        <translation>Entries without a valid date: %1. They appear on no day; the first has the index %2.</translation>
    </message>
    <message>
        <source>Fehler beim Lesen der Tage mit Einträgen:</source>
        <comment>err_load_marks</comment>
        <translation>Error reading the days with entries:</translation>
    </message>
    <message>
        <source>Sicherungen…</source>
        <translation>Backups…</translation>
    </message>
    <message>
        <source>... des Kalenders ansehen und wiederherstellen</source>
        <translation>... of the calendar: view and restore</translation>
    </message>
    <message>
        <source>Einträge: %1, der erste hat den Index %2</source>
        <comment>rs_dump_odd_entries</comment>
        <translation>Entries: %1, the first has the index %2</translation>
    </message>
    <message>
        <source>Kontakte: %1, der erste hat den Index %2</source>
        <comment>rs_dump_odd_contacts</comment>
        <translation>Contacts: %1, the first has the index %2</translation>
    </message>
    <message>
        <source>%1 Zeilen enthalten als Datum einen Wert, der kein Datum ist. Er wurde so exportiert, wie er gespeichert ist, und kommt beim Import unverändert zurück.
%2.</source>
        <comment>rs_dump_odd_values</comment>
        <translation>%1 lines hold a value that is no date where a date belongs. It was exported as stored and comes back unchanged on import.
%2.</translation>
    </message>
    <message>
        <source>Diese Datei hat keine Schlusszeile (sie wurde vor ihrer Einführung geschrieben). Ob sie vollständig ist, lässt sich daher nicht prüfen.
Sie enthält %1 Einträge und %2 Kontakte.

Trotzdem importieren?</source>
        <comment>do_import_ungeprueft</comment>
        <translation>This file has no closing line (it was written before there was one), so whether it is complete cannot be checked.
It holds %1 entries and %2 contacts.

Import it anyway?</translation>
    </message>
    <message>
        <source>Den Inhalt von „%1“ durch die Sicherung vom %2 ersetzen?
Der jetzige Stand wird vorher gesichert.</source>
        <comment>do_wiederherstellen</comment>
        <translation>Replace the content of “%1” with the backup of %2?
The current state is backed up first.</translation>
    </message>
    <message>
        <source>Die Sicherung kann nicht wiederhergestellt werden:</source>
        <comment>err_wiederherstellen</comment>
        <translation>The backup cannot be restored:</translation>
    </message>
    <message>
        <source>Trotzdem wiederherstellen?</source>
        <comment>do_trotzdem_wiederherstellen</comment>
        <translation>Restore anyway?</translation>
    </message>
    <message>
        <source>Der Kalender ist unverändert.</source>
        <comment>rs_kalender_unveraendert</comment>
        <translation>The calendar is unchanged.</translation>
    </message>
    <message>
        <source>Der Kalender wurde aus der Sicherung vom %1 wiederhergestellt. Sein voriger Stand ist die neueste Sicherung.</source>
        <comment>erfolg_wiederherstellen</comment>
        <translation type="vanished">The calendar was restored from the backup of %1. Its previous state is the newest backup.</translation>
    </message>
    <message>
        <source>Die Kalenderdatei „%1“ ist nicht mehr da; sie wurde verschoben oder gelöscht.
Der Text wurde nicht gespeichert und steht noch im Eingabefeld.</source>
        <comment>err_kalender_weg</comment>
        <translation>The calendar file “%1” is gone; it was moved or deleted.
The text was not saved and is still in the entry field.</translation>
    </message>
    <message>
        <source>Die Kalenderdatei „%1“ wurde durch eine andere Datei ersetzt, zum Beispiel von einem Sicherungs- oder Abgleichprogramm. Der Text wurde nicht gespeichert und steht noch im Eingabefeld.

Die Datei öffnen, die jetzt dort liegt, und den Text darin speichern?</source>
        <comment>do_kalender_ersetzt</comment>
        <translation>The calendar file “%1” was replaced by another file, for example by a backup or sync program. The text was not saved and is still in the entry field.

Open the file that is there now and save the text in it?</translation>
    </message>
    <message>
        <source>Der Text wurde in die Zwischenablage kopiert.</source>
        <comment>rstext_zwischenablage</comment>
        <translation>The text was copied to the clipboard.</translation>
    </message>
    <message>
        <source>Der Kalender ist beschädigt. Bitte prüfen Sie eine Sicherungskopie.
(SQLite: %1)</source>
        <comment>err_beschaedigt_beim_schliessen</comment>
        <translation>The calendar is damaged. Please check a backup copy.
(SQLite: %1)</translation>
    </message>
    <message>
        <source>Zuletzt geöffnet</source>
        <comment>mmd_Zuletzt</comment>
        <translation>Recently opened</translation>
    </message>
    <message>
        <source>– nicht gefunden</source>
        <comment>rszuletztfehlt</comment>
        <translation>– not found</translation>
    </message>
    <message>
        <source>(keine)</source>
        <comment>rszuletztleer</comment>
        <translation>(none)</translation>
    </message>
    <message>
        <source>Fehlende Kalender entfernen</source>
        <comment>rszuletztfehlende</comment>
        <translation>Remove missing calendars</translation>
    </message>
    <message>
        <source>Liste leeren</source>
        <comment>rszuletztleeren</comment>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>Fehler beim Laden der Geburtstage:</source>
        <comment>err_geburtstage</comment>
        <translation>Error loading the birthdays:</translation>
    </message>
    <message>
        <source>Geburtstag: %1 (%2, 1 Jahr)</source>
        <comment>rsgeburtstag1</comment>
        <translation type="vanished">Birthday: %1 (%2, 1 year)</translation>
    </message>
    <message>
        <source>Geburtstag: %1 (%2, %3 Jahre)</source>
        <comment>rsgeburtstag</comment>
        <translation type="vanished">Birthday: %1 (%2, %3 years)</translation>
    </message>
    <message>
        <source>Tagebuch drucken / exportieren…</source>
        <comment>rsbuchexport</comment>
        <translation>Print / export diary…</translation>
    </message>
    <message>
        <source> — Tagebuch exportieren</source>
        <comment>do_save_buch</comment>
        <translation> — Export diary</translation>
    </message>
    <message>
        <source>Das Tagebuch wurde exportiert.</source>
        <comment>erfolg_buch_export</comment>
        <translation>The diary was exported.</translation>
    </message>
    <message>
        <source>Das Tagebuch wird exportiert …</source>
        <comment>rsbuchexportiere</comment>
        <translation>Exporting the diary …</translation>
    </message>
    <message>
        <source>Fehler beim Exportieren des Tagebuchs:</source>
        <comment>err_buch_export</comment>
        <translation>Error exporting the diary:</translation>
    </message>
    <message>
        <source>Das Tagebuch wird gedruckt …</source>
        <comment>rsbuchdrucke</comment>
        <translation>Printing the diary …</translation>
    </message>
    <message>
        <source>Fehler beim Drucken des Tagebuchs:</source>
        <comment>err_buch_druck_main</comment>
        <translation>Error printing the diary:</translation>
    </message>
    <message>
        <source>Rechtschreibung prüfen</source>
        <comment>rsrechtschreibung</comment>
        <translation>Check spelling</translation>
    </message>
    <message>
        <source>Dieses Tavolin wurde ohne Rechtschreibprüfung gebaut.</source>
        <comment>rsohnerechtschreibung</comment>
        <translation>This Tavolin was built without spell-checking.</translation>
    </message>
    <message>
        <source>Das Wörterbuch „%1“ ist nicht installiert. Die Rechtschreibprüfung bleibt aus.</source>
        <comment>err_woerterbuch_fehlt</comment>
        <translation>The dictionary “%1” is not installed. Spell-checking stays off.</translation>
    </message>
    <message>
        <source>(keine Vorschläge)</source>
        <comment>pum_keinevorschlaege</comment>
        <translation>(no suggestions)</translation>
    </message>
    <message>
        <source>Zum Wörterbuch hinzufügen</source>
        <comment>pum_hinzufuegen</comment>
        <translation>Add to dictionary</translation>
    </message>
    <message>
        <source>Ignorieren</source>
        <comment>pum_ignorieren</comment>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>Systemfarben verwenden</source>
        <comment>rssystemfarben</comment>
        <translation>Use system colours</translation>
    </message>
    <message>
        <source>Kalender und Textfeld in den Farben der Arbeitsoberfläche</source>
        <comment>rssystemfarbenhinweis</comment>
        <translation>Calendar and text field in the desktop&apos;s colours</translation>
    </message>
    <message>
        <source>Sie enthält %1 Einträge vom %2 bis zum %3.</source>
        <comment>rs_sicherung_altinhalt</comment>
        <translation>It holds %1 entries from %2 to %3.</translation>
    </message>
    <message>
        <source>Sie enthält %1 Einträge.</source>
        <comment>rs_sicherung_altanzahl</comment>
        <translation>It holds %1 entries.</translation>
    </message>
    <message>
        <source>Die Sicherung vom %1 liegt im früheren gemeinsamen Ordner der Sicherungen. Sie kann von einem anderen Kalender mit dem Namen „%2“ stammen.</source>
        <comment>do_wiederherstellen_alterort</comment>
        <translation>The backup of %1 is in the former shared backup folder. It may come from another calendar named “%2”.</translation>
    </message>
    <message>
        <source>Den Inhalt von „%1“ trotzdem durch sie ersetzen?</source>
        <comment>do_wiederherstellen_alterort_ersetzen</comment>
        <translation>Replace the content of “%1” with it anyway?</translation>
    </message>
    <message>
        <source>Der Kalender wurde aus der Sicherung vom %1 wiederhergestellt. Von seinem vorigen Stand gibt es keine Sicherung: sie konnte nicht angelegt werden.</source>
        <comment>erfolg_wiederherstellen_ohne</comment>
        <translation>The calendar was restored from the backup of %1. There is no backup of its previous state: it could not be made.</translation>
    </message>
    <message>
        <source>Der Kalender wurde aus der Sicherung vom %1 wiederhergestellt. Sein voriger Stand ist die neueste Sicherung:
%2</source>
        <comment>erfolg_wiederherstellen_vorher</comment>
        <translation>The calendar was restored from the backup of %1. Its previous state is the newest backup:
%2</translation>
    </message>
    <message>
        <source>Sicherungen anzeigen…</source>
        <comment>btn_sicherungen_anzeigen</comment>
        <translation>Show backups…</translation>
    </message>
    <message>
        <source>„%1“ durch die Sicherung vom %2 ersetzen?
Die jetzige Datei wird vorher im Ordner der Sicherungen aufbewahrt.</source>
        <comment>do_ersetzen_abgelehnt</comment>
        <translation>Replace “%1” with the backup of %2?
The current file is kept in the backup folder first.</translation>
    </message>
    <message>
        <source>Die Kalenderdatei ist unverändert.</source>
        <comment>rs_kalenderdatei_unveraendert</comment>
        <translation>The calendar file is unchanged.</translation>
    </message>
    <message>
        <source>Der Kalender wurde aus der Sicherung vom %1 wiederhergestellt.</source>
        <comment>erfolg_ersetzen</comment>
        <translation>The calendar was restored from the backup of %1.</translation>
    </message>
    <message>
        <source>Die abgelehnte Datei ist aufbewahrt als
%1</source>
        <comment>erfolg_ersetzen_aufbewahrt</comment>
        <translation>The refused file is kept as
%1</translation>
    </message>
    <message>
        <source>Ihr Journal liegt daneben:
%1</source>
        <comment>erfolg_ersetzen_journal</comment>
        <translation>Its journal lies beside it:
%1</translation>
    </message>
    <message>
        <source>Willkommen bei Tavolin</source>
        <comment>rsstarttitel</comment>
        <translation>Welcome to Tavolin</translation>
    </message>
    <message>
        <source>Ein Tagebuch steht in einer Kalenderdatei. Legen Sie eine neue an oder öffnen Sie eine vorhandene.</source>
        <comment>rsstarteinleitung</comment>
        <translation>A diary lives in a calendar file. Create a new one or open an existing one.</translation>
    </message>
    <message>
        <source>Neuer Kalender…</source>
        <comment>rsstartneu</comment>
        <translation>New calendar…</translation>
    </message>
    <message>
        <source>Kalender öffnen…</source>
        <comment>rsstartoeffnen</comment>
        <translation>Open calendar…</translation>
    </message>
    <message>
        <source>Zuletzt geöffnet:</source>
        <comment>rsstartzuletzt</comment>
        <translation>Recently opened:</translation>
    </message>
    <message>
        <source>Doppelklick oder Eingabetaste öffnet den Kalender</source>
        <comment>rsstartzuletzthinweis</comment>
        <translation>Double-click or press Enter to open the calendar</translation>
    </message>
    <message>
        <source>Links einen Tag im Kalender wählen; rechts stehen seine Einträge.</source>
        <comment>rsstartzeile1</comment>
        <translation>Pick a day in the calendar on the left; its entries appear on the right.</translation>
    </message>
    <message>
        <source>„neu“ legt einen Eintrag an: Text schreiben, oben die Kategorie wählen.</source>
        <comment>rsstartzeile2</comment>
        <translation>“neu” (new) creates an entry: type the text, choose the category at the top.</translation>
    </message>
    <message>
        <source>Gespeichert wird von selbst, spätestens beim Verlassen des Textes.</source>
        <comment>rsstartzeile3</comment>
        <translation>Saving is automatic, at the latest when you leave the text.</translation>
    </message>
    <message>
        <source>Unter dem Kalender stehen Feiertage, besondere Tage und Geburtstage.</source>
        <comment>rsstartzeile4</comment>
        <translation>Holidays, special days and birthdays are shown below the calendar.</translation>
    </message>
    <message>
        <source>Mehr dazu in der Hilfe unter „Bedienung“</source>
        <comment>rsstartmehr</comment>
        <translation>More in the help under “Using the program”</translation>
    </message>
    <message>
        <source>Sicherung, nur lesen.</source>
        <comment>rsnurlesen_status</comment>
        <translation>Backup, read-only.</translation>
    </message>
    <message>
        <source>%1 — %2 (Sicherung, nur lesen)</source>
        <comment>titel_nurlesen</comment>
        <translation>%1 — %2 (backup, read-only)</translation>
    </message>
    <message>
        <source>Kein Eintrag an diesem Tag.</source>
        <comment>rskeineintrag_nurlesen</comment>
        <translation>No entry on this day.</translation>
    </message>
    <message>
        <source>Rechtschreibung</source>
        <comment>mm_rechtschreibung</comment>
        <translation>Spelling</translation>
    </message>
    <message>
        <source>%1 – nicht installiert</source>
        <comment>rswoerterbuchnichtinstalliert</comment>
        <translation>%1 – not installed</translation>
    </message>
    <message>
        <source>Die Sicherung kann nicht zum Ansehen geöffnet werden:</source>
        <comment>err_sicherung_ansehen</comment>
        <translation>The backup cannot be opened for viewing:</translation>
    </message>
    <message>
        <source>Sicherung, nur lesen. Zum Bearbeiten: Wiederherstellen oder als neuen Kalender speichern…</source>
        <comment>rsnurlesen_hinweis</comment>
        <translation>Backup, read-only. To edit it: restore it or save it as a new calendar…</translation>
    </message>
    <message>
        <source>Als neuen Kalender speichern…</source>
        <comment>rsalsneuspeichern</comment>
        <translation>Save as new calendar…</translation>
    </message>
    <message>
        <source>Die angesehene Sicherung als eigenen Kalender in eine neue Datei kopieren und diese zum Bearbeiten öffnen</source>
        <comment>tip_alsneuspeichern</comment>
        <translation>Copy the backup being viewed into a new file as a calendar of its own and open that for editing</translation>
    </message>
    <message>
        <source> als neuen Kalender speichern</source>
        <comment>do_alsneu_datei</comment>
        <translation> save as new calendar</translation>
    </message>
    <message>
        <source>Die Sicherung konnte nicht als neuer Kalender gespeichert werden:</source>
        <comment>err_alsneu</comment>
        <translation>The backup could not be saved as a new calendar:</translation>
    </message>
    <message>
        <source>Es wurde keine Datei angelegt.</source>
        <comment>rs_alsneu_keinedatei</comment>
        <translation>No file was created.</translation>
    </message>
    <message>
        <source>Kategorie %1</source>
        <comment>rsrueck_kategorie_nr</comment>
        <translation>Category %1</translation>
    </message>
    <message>
        <source>An diesem Tag</source>
        <comment>rsandiesemtag</comment>
        <translation>On this day</translation>
    </message>
    <message>
        <source>Die Einträge desselben Tages aus früheren Jahren neben den Tageseinträgen zeigen</source>
        <comment>rsandiesemtaghinweis</comment>
        <translation>Show the entries of the same day in earlier years beside the day&apos;s entries</translation>
    </message>
    <message>
        <source>Jahresübersicht…</source>
        <comment>rsjahresuebersicht_menue</comment>
        <translation>Year at a glance…</translation>
    </message>
    <message>
        <source>Das Jahr des gewählten Tages auf einen Blick</source>
        <comment>rsjahresuebersichthinweis</comment>
        <translation>The year of the chosen day at a glance</translation>
    </message>
    <message>
        <source>Statistik…</source>
        <comment>rsstatistik_menue</comment>
        <translation>Statistics…</translation>
    </message>
    <message>
        <source>Einträge, Wörter und Serien des Tagebuchs</source>
        <comment>rsstatistikhinweis</comment>
        <translation>Entries, words and runs of the diary</translation>
    </message>
    <message>
        <source>Kein Kalender geöffnet.</source>
        <comment>rsandiesemtag_zu</comment>
        <translation>No calendar is open.</translation>
    </message>
    <message>
        <source>Die früheren Jahre konnten nicht gelesen werden.</source>
        <comment>rsandiesemtag_fehler</comment>
        <translation>The earlier years could not be read.</translation>
    </message>
    <message>
        <source>Keine Einträge an diesem Tag in früheren Jahren.</source>
        <comment>rsandiesemtag_leer</comment>
        <translation>No entries on this day in earlier years.</translation>
    </message>
    <message>
        <source>An diesem Tag: 1 Eintrag aus einem früheren Jahr.</source>
        <comment>rsandiesemtag_status1</comment>
        <translation>On this day: 1 entry from an earlier year.</translation>
    </message>
    <message>
        <source>An diesem Tag: %1 Einträge aus früheren Jahren.</source>
        <comment>rsandiesemtag_status</comment>
        <translation>On this day: %1 entries from earlier years.</translation>
    </message>
    <message>
        <source>Verschlüsselt.</source>
        <comment>rsverschluesselt_status</comment>
        <translation>Encrypted.</translation>
    </message>
    <message>
        <source>Mit Passwort verschlüsseln?</source>
        <comment>rsmitpasswort</comment>
        <translation>Encrypt with a password?</translation>
    </message>
    <message>
        <source>Anderer Tavolin-Kalender…</source>
        <translation>Another Tavolin calendar…</translation>
    </message>
    <message>
        <source>Day One (JSON oder ZIP)…</source>
        <translation>Day One (JSON or ZIP)…</translation>
    </message>
    <message>
        <source>jrnl (JSON)…</source>
        <translation>jrnl (JSON)…</translation>
    </message>
    <message>
        <source>Textdateien (Ordner)…</source>
        <translation>Text files (folder)…</translation>
    </message>
    <message>
        <source>RedNotebook (Ordner)…</source>
        <translation>RedNotebook (folder)…</translation>
    </message>
    <message>
        <source>Importieren aus</source>
        <comment>mmd_ImportierenAus</comment>
        <translation>Import from</translation>
    </message>
    <message>
        <source> – Ordner importieren</source>
        <comment>do_import_ordner</comment>
        <translation> – import folder</translation>
    </message>
    <message>
        <source> – importieren</source>
        <comment>do_import_datei</comment>
        <translation> – import</translation>
    </message>
    <message>
        <source>Die Einträge werden gelesen und verglichen …</source>
        <comment>rsimportlesen</comment>
        <translation>Reading and comparing the entries …</translation>
    </message>
    <message>
        <source>„%1“ kann nicht importiert werden:</source>
        <comment>err_import_lesen</comment>
        <translation>“%1” cannot be imported:</translation>
    </message>
    <message>
        <source>Die Einträge werden übernommen …</source>
        <comment>rsimportschreiben</comment>
        <translation>Taking over the entries …</translation>
    </message>
    <message>
        <source>Fehler beim Importieren. Der Kalender ist unverändert.</source>
        <comment>err_import</comment>
        <translation>Error while importing. The calendar is unchanged.</translation>
    </message>
    <message>
        <source>Es gibt eine abweichende Kopie dieses Kalenders: %1 &lt;a href=&quot;merge&quot;&gt;Zusammenführen?&lt;/a&gt;</source>
        <comment>rskonfliktkopie</comment>
        <translation>There is a diverging copy of this calendar: %1 &lt;a href=&quot;merge&quot;&gt;Merge?&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Die Kopie „%1“ ist zusammengeführt. Sie in den Ordner der Sicherungskopien verschieben?</source>
        <comment>do_konfliktkopie_weg</comment>
        <translation>The copy “%1” has been merged. Move it to the folder of the backup copies?</translation>
    </message>
    <message>
        <source>Die Kopie konnte nicht verschoben werden; sie liegt weiter in „%1“.</source>
        <comment>err_konfliktkopie_weg</comment>
        <translation>The copy could not be moved; it is still in “%1”.</translation>
    </message>
    <message>
        <source>Zusammenführen: die Einträge, Kontakte und besonderen Tage der bisherigen Datei, die in der neuen fehlen, in die neue übernehmen?
(Vorher wird eine Sicherungskopie der neuen Datei angelegt.)</source>
        <comment>do_ersetzt_zusammenfuehren</comment>
        <translation>Merge: take the entries, contacts and special days of the previous file that the new one lacks into the new one?
(A backup copy of the new file is made first.)</translation>
    </message>
    <message>
        <source>Die Dateien werden zusammengeführt …</source>
        <comment>rszusammenfuehren</comment>
        <translation>Merging the files …</translation>
    </message>
    <message>
        <source>Fehler beim Zusammenführen; die neue Datei ist unverändert.</source>
        <comment>err_zusammenfuehren</comment>
        <translation>Error while merging; the new file is unchanged.</translation>
    </message>
    <message>
        <source>Verschlüsseln…</source>
        <comment>rsverschluesseln</comment>
        <translation>Encrypt…</translation>
    </message>
    <message>
        <source>Den Kalender mit einem Passwort verschlüsselt in eine neue Datei schreiben und diese öffnen</source>
        <comment>tip_verschluesseln</comment>
        <translation>Write the calendar encrypted with a password to a new file and open that file</translation>
    </message>
    <message>
        <source>Passwort ändern…</source>
        <comment>rspasswortaendern</comment>
        <translation>Change password…</translation>
    </message>
    <message>
        <source>Das Passwort des verschlüsselten Kalenders ändern</source>
        <comment>tip_passwortaendern</comment>
        <translation>Change the password of the encrypted calendar</translation>
    </message>
    <message>
        <source>Verschlüsselung aufheben…</source>
        <comment>rsentschluesseln</comment>
        <translation>Remove encryption…</translation>
    </message>
    <message>
        <source>Den verschlüsselten Kalender unverschlüsselt in eine neue Datei schreiben</source>
        <comment>tip_entschluesseln</comment>
        <translation>Write the encrypted calendar unencrypted to a new file</translation>
    </message>
    <message>
        <source>Sperren nach … Minuten ohne Eingabe</source>
        <comment>mmd_Sperren</comment>
        <translation>Lock after … minutes without input</translation>
    </message>
    <message>
        <source>Nie</source>
        <comment>rssperrennie</comment>
        <translation>Never</translation>
    </message>
    <message>
        <source>Nach %1 Minuten</source>
        <comment>rssperrennach</comment>
        <translation>After %1 minutes</translation>
    </message>
    <message>
        <source>Der Kalender „%1“ ist verschlüsselt. Bitte geben Sie sein Passwort ein.</source>
        <comment>rspasswortfrage</comment>
        <translation>The calendar “%1” is encrypted. Please enter its password.</translation>
    </message>
    <message>
        <source>Das Passwort ist falsch. Bitte versuchen Sie es noch einmal.</source>
        <comment>rspasswortnochmal</comment>
        <translation>The password is wrong. Please try again.</translation>
    </message>
    <message>
        <source>Das Passwort ist dreimal falsch eingegeben worden. Der Kalender wurde nicht geöffnet.</source>
        <comment>err_passwort_dreimal</comment>
        <translation>The password was entered wrongly three times. The calendar was not opened.</translation>
    </message>
    <message>
        <source>Das Passwort für „%1“. Ohne dieses Passwort lässt sich der Kalender nicht mehr öffnen: niemand kann es wiederherstellen.</source>
        <comment>rsneuespasswort</comment>
        <translation>The password for “%1”. Without this password the calendar can no longer be opened: nobody can recover it.</translation>
    </message>
    <message>
        <source>Die Sicherung ist nicht verschlüsselt. Trotzdem exportieren?</source>
        <comment>rsexportunverschluesselt</comment>
        <translation>The backup is not encrypted. Export anyway?</translation>
    </message>
    <message>
        <source>Die Datei „%1“ existiert schon. Bitte wählen Sie einen neuen Namen.</source>
        <comment>err_ziel_existiert</comment>
        <translation>The file “%1” already exists. Please choose a new name.</translation>
    </message>
    <message>
        <source> verschlüsselt speichern</source>
        <comment>do_verschluesselt_datei</comment>
        <translation> save encrypted</translation>
    </message>
    <message>
        <source>verschlüsselt</source>
        <comment>rsnameverschluesselt</comment>
        <translation>encrypted</translation>
    </message>
    <message>
        <source>Der Kalender ist jetzt verschlüsselt gespeichert und geöffnet:
%1

Die unverschlüsselte Datei besteht weiterhin und ist für jeden lesbar, der an sie herankommt:
%2
Ihre Sicherungskopien sind ebenfalls unverschlüsselt (im Ordner %3). Löschen Sie sie selbst, wenn sie nicht mehr gebraucht werden.</source>
        <comment>rsverschluesselt_fertig</comment>
        <translation>The calendar is now saved encrypted and open:
%1

The unencrypted file still exists and can be read by anyone who gets hold of it:
%2
Its backup copies are unencrypted too (in the folder %3). Delete them yourself when they are no longer needed.</translation>
    </message>
    <message>
        <source>Das bisherige Passwort von „%1“:</source>
        <comment>rspasswortbisher</comment>
        <translation>The current password of “%1”:</translation>
    </message>
    <message>
        <source>Das bisherige Passwort ist falsch. Das Passwort wurde nicht geändert.</source>
        <comment>err_passwort_bisher</comment>
        <translation>The current password is wrong. The password was not changed.</translation>
    </message>
    <message>
        <source>Das Passwort wurde geändert. Sicherungskopien von vorher lassen sich weiterhin nur mit dem bisherigen Passwort öffnen.</source>
        <comment>rspasswort_geaendert</comment>
        <translation>The password was changed. Backup copies from before can still be opened only with the previous password.</translation>
    </message>
    <message>
        <source> unverschlüsselt speichern</source>
        <comment>do_unverschluesselt_datei</comment>
        <translation> save unencrypted</translation>
    </message>
    <message>
        <source>unverschlüsselt</source>
        <comment>rsnameunverschluesselt</comment>
        <translation>unencrypted</translation>
    </message>
    <message>
        <source>Eine unverschlüsselte Kopie des Kalenders steht jetzt in
%1
Der verschlüsselte Kalender ist unverändert.

Die unverschlüsselte Kopie jetzt öffnen?</source>
        <comment>rsentschluesselt_fertig</comment>
        <translation>An unencrypted copy of the calendar is now in
%1
The encrypted calendar is unchanged.

Open the unencrypted copy now?</translation>
    </message>
    <message>
        <source>Kalender: %1 ist gesperrt.</source>
        <comment>rsgesperrt</comment>
        <translation>Calendar: %1 is locked.</translation>
    </message>
</context>
</TS>
