<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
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
        <translation>The calendar was not made by Tavolin.</translation>
    </message>
    <message>
        <source>Die Datei ist schreibgeschützt.</source>
        <translation>The file is write-protected.</translation>
    </message>
    <message>
        <source>Der Kalender wird von einem anderen Programm benutzt.</source>
        <translation>The calendar is in use by another program.</translation>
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
        <translation>No calendar open.</translation>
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
        <translation>No entry on this day. Use &quot;neu&quot; to create one.</translation>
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
</context>
</TS>
