<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Cannot parse configuration file &quot;%1&quot;</source>
        <translation>Konfigurationsdatei &quot;%1&quot; kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Configuration file &quot;%1&quot; is broken</source>
        <translation>Konfigurationsdatei &quot;%1&quot; ist beschädigt</translation>
    </message>
    <message>
        <source>&quot;%1&quot; entry is empty.
Please, check the structure of &quot;%2&quot;.
Default value will be used.</source>
        <translation>Der Eintrag &quot;%1&quot; ist leer.
Bitte prüfen Sie den Aufbau von &quot;%2&quot;.
Der Standardwert wird verwendet.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;</source>
        <translation>&quot;%1&quot; kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>Save PDF As:</source>
        <translation>PDF speichern unter:</translation>
    </message>
    <message>
        <source>When PDF Is Created:</source>
        <translation>Nach dem Erstellen der PDF:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <source>O&amp;ptions...</source>
        <translation>O&amp;ptionen...</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Creating PDF...</source>
        <translation>PDF wird erstellt...</translation>
    </message>
    <message>
        <source>Creating PDF</source>
        <translation>PDF wird erstellt</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Open in Quiverleaf Professional</source>
        <translation>In Quiverleaf Professional öffnen</translation>
    </message>
    <message>
        <source>Open in Default PDF Reader</source>
        <translation>Im Standard-PDF-Reader öffnen</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Übergeordneten Ordner öffnen</translation>
    </message>
    <message>
        <source>Do Nothing</source>
        <translation>Nichts tun</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>In Arbeit</translation>
    </message>
    <message>
        <source>Preparing files</source>
        <translation>Dateien werden vorbereitet</translation>
    </message>
    <message>
        <source>Creating job</source>
        <translation>Auftrag wird erstellt</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Producing PostScript file</source>
        <translation>PostScript-Datei wird erzeugt</translation>
    </message>
    <message>
        <source>Merging hyperlinks, bookmarks, comments</source>
        <translation>Hyperlinks, Lesezeichen und Kommentare werden zusammengeführt</translation>
    </message>
    <message>
        <source>Generating PDF file</source>
        <translation>PDF-Datei wird erzeugt</translation>
    </message>
    <message>
        <source>Loading document</source>
        <translation>Dokument wird geladen</translation>
    </message>
    <message>
        <source>Resizing pages</source>
        <translation>Seitengröße wird angepasst</translation>
    </message>
    <message>
        <source>Adding document information</source>
        <translation>Dokumentinformationen werden hinzugefügt</translation>
    </message>
    <message>
        <source>Applying view options</source>
        <translation>Anzeigeoptionen werden angewendet</translation>
    </message>
    <message>
        <source>Encrypting</source>
        <translation>Verschlüsselung</translation>
    </message>
    <message>
        <source>Adding image</source>
        <translation>Bild wird hinzugefügt</translation>
    </message>
    <message>
        <source>Drawing image</source>
        <translation>Bild wird gezeichnet</translation>
    </message>
    <message>
        <source>Saving result PDF</source>
        <translation>Ergebnis-PDF wird gespeichert</translation>
    </message>
    <message>
        <source>All Supported Files (%1)</source>
        <translation>Alle unterstützten Dateien (%1)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>This operation requires GhostScript.
Please, install from the link below and try again:</source>
        <translation>Für diesen Vorgang wird GhostScript benötigt.
Bitte installieren Sie es über den folgenden Link und versuchen Sie es erneut:</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Details:</source>
        <translation>Details:</translation>
    </message>
    <message>
        <source>Co&amp;py</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message numerus="yes">
        <source>%n earlier failure(s) are in the log only.</source>
        <translation>
            <numerusform>%n früherer Fehler steht nur im Protokoll.</numerusform>
            <numerusform>%n frühere Fehler stehen nur im Protokoll.</numerusform>
        </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Frage</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Y&amp;es</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Mittelwert</translation>
    </message>
    <message>
        <source>Subsample</source>
        <translation>Unterabtastung</translation>
    </message>
    <message>
        <source>Bicubic</source>
        <translation>Bikubisch</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Downsample:</source>
        <translation>Neuberechnung:</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <source>Compression:</source>
        <translation>Komprimierung:</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimal</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximal</translation>
    </message>
    <message>
        <source>Quality:</source>
        <translation>Qualität:</translation>
    </message>
    <message>
        <source>Color Images</source>
        <translation>Farbbilder</translation>
    </message>
    <message>
        <source>Grayscale Images</source>
        <translation>Graustufenbilder</translation>
    </message>
    <message>
        <source>Monochrome Images</source>
        <translation>Schwarzweißbilder</translation>
    </message>
    <message>
        <source>Compress &amp;Text</source>
        <translation>&amp;Text komprimieren</translation>
    </message>
    <message>
        <source>&amp;Embed All Fonts</source>
        <translation>Alle Schriften &amp;einbetten</translation>
    </message>
    <message>
        <source>Subset Fonts When &amp;Percentage of Characters Used Is Less Than:</source>
        <translation>Schriften als Teilmenge einbetten, wenn der &amp;Anteil verwendeter Zeichen kleiner ist als:</translation>
    </message>
    <message>
        <source>Convert CM&amp;YK Images to RGB</source>
        <translation>CM&amp;YK-Bilder in RGB umwandeln</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Thema:</translation>
    </message>
    <message>
        <source>Keywords:</source>
        <translation>Stichwörter:</translation>
    </message>
    <message>
        <source>Retain &amp;Hyperlinks from Source Document</source>
        <translation>&amp;Hyperlinks des Quelldokuments beibehalten</translation>
    </message>
    <message>
        <source>Retain &amp;Bookmarks from Source Document</source>
        <translation>&amp;Lesezeichen des Quelldokuments beibehalten</translation>
    </message>
    <message>
        <source>Retain Co&amp;mments from Source Document</source>
        <translation>&amp;Kommentare des Quelldokuments beibehalten</translation>
    </message>
    <message>
        <source>Current Sheet or &amp;First Sheet</source>
        <translation>Aktuellem oder &amp;erstem Blatt</translation>
    </message>
    <message>
        <source>Entire &amp;Workbook</source>
        <translation>Gesamter &amp;Arbeitsmappe</translation>
    </message>
    <message>
        <source>When Source Document Is MS Excel Spreadsheet, Create PDF From:</source>
        <translation>Ist das Quelldokument eine MS-Excel-Tabelle, PDF erstellen aus:</translation>
    </message>
    <message>
        <source>PDF Creation Options</source>
        <translation>PDF-Erstellungsoptionen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Komprimierung</translation>
    </message>
    <message>
        <source>Fonts &amp;&amp; Colors</source>
        <translation>Schriften &amp;&amp; Farben</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>&amp;Restore Standard</source>
        <translation>&amp;Standard wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Load from File...</source>
        <translation>Aus Datei &amp;laden...</translation>
    </message>
    <message>
        <source>&amp;Save to File...</source>
        <translation>In Datei &amp;speichern...</translation>
    </message>
    <message>
        <source>Save as &amp;Default</source>
        <translation>Als Stan&amp;dard speichern</translation>
    </message>
    <message>
        <source>&amp;Use Default Location and File Name</source>
        <translation>Standard&amp;speicherort und -dateinamen verwenden</translation>
    </message>
    <message>
        <source>Use Location of the Last Created PDF and Default File &amp;Name</source>
        <translation>Speicherort der zuletzt erstellten PDF und Standard&amp;dateinamen verwenden</translation>
    </message>
    <message>
        <source>Use Loca&amp;tion and File Name of the Last Created PDF</source>
        <translation>Speicher&amp;ort und Dateinamen der zuletzt erstellten PDF verwenden</translation>
    </message>
    <message>
        <source>Default Location:</source>
        <translation>Standardspeicherort:</translation>
    </message>
    <message>
        <source>Show &amp;PDF Creation Progress</source>
        <translation>&amp;Fortschritt der PDF-Erstellung anzeigen</translation>
    </message>
    <message>
        <source>Open in %1</source>
        <translation>In %1 öffnen</translation>
    </message>
    <message>
        <source>Confirm Output PDF Location and &amp;File Name</source>
        <translation>Speicherort und &amp;Dateinamen der Ausgabe-PDF bestätigen</translation>
    </message>
    <message>
        <source>Initial Output PDF Location and File Name</source>
        <translation>Anfänglicher Speicherort und Dateiname der Ausgabe-PDF</translation>
    </message>
    <message>
        <source>Repl&amp;ace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>As&amp;k for Action</source>
        <translation>&amp;Nachfragen</translation>
    </message>
    <message>
        <source>Auto&amp;matically Alter the Output PDF File Name</source>
        <translation>Dateinamen der Ausgabe-PDF auto&amp;matisch ändern</translation>
    </message>
    <message>
        <source>If a File With the Same Location and File Name Already Exists Then:</source>
        <translation>Wenn bereits eine Datei mit demselben Speicherort und Dateinamen existiert:</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Besitzer:</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>The owner password could not be read from the credential store. PDFs that are to be encrypted are not created until it is entered again.</source>
        <translation>Das Besitzerkennwort konnte nicht aus dem Kennwortspeicher gelesen werden. Zu verschlüsselnde PDFs werden erst wieder erstellt, wenn es erneut eingegeben wird.</translation>
    </message>
    <message>
        <source>The owner password could not be kept in the credential store. It is used until the program ends.</source>
        <translation>Das Besitzerkennwort konnte nicht im Kennwortspeicher abgelegt werden. Es wird bis zum Programmende verwendet.</translation>
    </message>
    <message>
        <source>The user password could not be read from the credential store. PDFs that are to be encrypted are not created until it is entered again.</source>
        <translation>Das Benutzerkennwort konnte nicht aus dem Kennwortspeicher gelesen werden. Zu verschlüsselnde PDFs werden erst wieder erstellt, wenn es erneut eingegeben wird.</translation>
    </message>
    <message>
        <source>The user password could not be kept in the credential store. It is used until the program ends.</source>
        <translation>Das Benutzerkennwort konnte nicht im Kennwortspeicher abgelegt werden. Es wird bis zum Programmende verwendet.</translation>
    </message>
    <message>
        <source>Allow &amp;Printing</source>
        <translation>&amp;Drucken erlauben</translation>
    </message>
    <message>
        <source>Allow Cop&amp;ying Content</source>
        <translation>&amp;Kopieren von Inhalten erlauben</translation>
    </message>
    <message>
        <source>Allow &amp;Modifying Document</source>
        <translation>&amp;Ändern des Dokuments erlauben</translation>
    </message>
    <message>
        <source>Allow &amp;Adding Comments</source>
        <translation>Hinzufügen von &amp;Kommentaren erlauben</translation>
    </message>
    <message>
        <source>Lo&amp;w-resolution Printing Only</source>
        <translation>Nur Drucken mit &amp;niedriger Auflösung</translation>
    </message>
    <message>
        <source>Allow Copying Content for Access&amp;ibility</source>
        <translation>Kopieren von Inhalten für &amp;Barrierefreiheit erlauben</translation>
    </message>
    <message>
        <source>Allow &amp;Filling in Forms</source>
        <translation>&amp;Ausfüllen von Formularen erlauben</translation>
    </message>
    <message>
        <source>Allow Assem&amp;bling Document</source>
        <translation>&amp;Zusammenstellen des Dokuments erlauben</translation>
    </message>
    <message>
        <source>S&amp;ecure PDF</source>
        <translation>PDF &amp;schützen</translation>
    </message>
    <message>
        <source>Passwords</source>
        <translation>Kennwörter</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Berechtigungen</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;%1&quot; password must not be longer than %2 bytes</source>
        <translation>&quot;Sicherheit&quot;: Das Kennwort &quot;%1&quot; darf nicht länger als %2 Byte sein</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;%1&quot; password must not contain control characters</source>
        <translation>&quot;Sicherheit&quot;: Das Kennwort &quot;%1&quot; darf keine Steuerzeichen enthalten</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;Owner&quot; password must not be empty</source>
        <translation>&quot;Sicherheit&quot;: Das Kennwort &quot;Besitzer&quot; darf nicht leer sein</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;User&quot; and &quot;Owner&quot; passwords must be different</source>
        <translation>&quot;Sicherheit&quot;: Die Kennwörter &quot;Benutzer&quot; und &quot;Besitzer&quot; müssen sich unterscheiden</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Besitzer</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Start With</source>
        <translation>Anzeige beim Öffnen</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>Fit Window</source>
        <translation>An Fenster anpassen</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>An Breite anpassen</translation>
    </message>
    <message>
        <source>Page:</source>
        <translation>Seite:</translation>
    </message>
    <message>
        <source>Zoom Mode:</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>Hide &amp;Toolbar</source>
        <translation>&amp;Werkzeugleiste ausblenden</translation>
    </message>
    <message>
        <source>Hide Window User &amp;Interface</source>
        <translation>&amp;Bedienelemente des Fensters ausblenden</translation>
    </message>
    <message>
        <source>Center &amp;Window</source>
        <translation>Fenster &amp;zentrieren</translation>
    </message>
    <message>
        <source>Hide &amp;Menubar</source>
        <translation>&amp;Menüleiste ausblenden</translation>
    </message>
    <message>
        <source>Resize Window to &amp;First Page Size</source>
        <translation>Fenster an Größe der &amp;ersten Seite anpassen</translation>
    </message>
    <message>
        <source>S&amp;how Document Title</source>
        <translation>Dokument&amp;titel anzeigen</translation>
    </message>
    <message>
        <source>Normal View</source>
        <translation>Normale Ansicht</translation>
    </message>
    <message>
        <source>Outline Panel</source>
        <translation>Lesezeichenfenster</translation>
    </message>
    <message>
        <source>Thumbnail Panel</source>
        <translation>Miniaturfenster</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Page Mode after Full Screen:</source>
        <translation>Seitenmodus nach Vollbild:</translation>
    </message>
    <message>
        <source>Single Page</source>
        <translation>Einzelne Seite</translation>
    </message>
    <message>
        <source>One Column</source>
        <translation>Eine Spalte</translation>
    </message>
    <message>
        <source>Two Columns, First Page on Left</source>
        <translation>Zwei Spalten, erste Seite links</translation>
    </message>
    <message>
        <source>Two Columns, First Page on Right</source>
        <translation>Zwei Spalten, erste Seite rechts</translation>
    </message>
    <message>
        <source>Page Mode:</source>
        <translation>Seitenmodus:</translation>
    </message>
    <message>
        <source>Page Layout:</source>
        <translation>Seitenlayout:</translation>
    </message>
    <message>
        <source>Ghostscript, which converts print jobs, cannot be found</source>
        <translation>Ghostscript, das die Druckaufträge umwandelt, wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Ghostscript could not convert the job's data and stopped with an error</source>
        <translation>Ghostscript konnte die Daten des Auftrags nicht umwandeln und wurde mit einem Fehler beendet</translation>
    </message>
    <message>
        <source>Ghostscript was ended by a signal</source>
        <translation>Ghostscript wurde durch ein Signal beendet</translation>
    </message>
    <message>
        <source>Ghostscript could not be started</source>
        <translation>Ghostscript konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>A file of the job could not be opened</source>
        <translation>Eine Datei des Auftrags konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>The PDF file could not be created</source>
        <translation>Die PDF-Datei konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>The PDF file could not be saved</source>
        <translation>Die PDF-Datei konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Reading or writing a file of the job failed</source>
        <translation>Das Lesen oder Schreiben einer Datei des Auftrags ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>There was not enough memory</source>
        <translation>Es war nicht genügend Speicher vorhanden</translation>
    </message>
    <message>
        <source>The PDF could not be encrypted</source>
        <translation>Die PDF konnte nicht verschlüsselt werden</translation>
    </message>
    <message>
        <source>The creation options ask for something this installation cannot do</source>
        <translation>Die Erstellungsoptionen verlangen etwas, das diese Installation nicht kann</translation>
    </message>
    <message>
        <source>Access to a file of the job was denied</source>
        <translation>Der Zugriff auf eine Datei des Auftrags wurde verweigert</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (job %2)</source>
        <translation>&quot;%1&quot; (Auftrag %2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (spool file %2)</source>
        <translation>&quot;%1&quot; (Spooldatei %2)</translation>
    </message>
    <message>
        <source>The reason is unknown.</source>
        <translation>Der Grund ist unbekannt.</translation>
    </message>
    <message>
        <source>%1 (%2).</source>
        <translation>%1 (%2).</translation>
    </message>
    <message>
        <source>The print job %1 could not be converted.</source>
        <translation>Der Druckauftrag %1 konnte nicht umgewandelt werden.</translation>
    </message>
    <message>
        <source>The print job %1:</source>
        <translation>Der Druckauftrag %1:</translation>
    </message>
    <message>
        <source>Open in default PDF reader</source>
        <translation>Im Standard-PDF-Betrachter öffnen</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>Übergeordneten Ordner öffnen</translation>
    </message>
    <message>
        <source>The damaged file is kept as &quot;%1&quot;.</source>
        <translation>Die beschädigte Datei wurde als „%1“ aufbewahrt.</translation>
    </message>
    <message>
        <source>One of the application components is missing or corrupted (%1).
Please reinstall the application and try again.</source>
        <translation>Eine Komponente des Programms fehlt oder ist beschädigt (%1).
Bitte installieren Sie das Programm neu und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>End of Document</source>
        <translation>Dokumentende</translation>
    </message>
</context>
<context>
    <name>Vantrelle::QZA::MainDialog</name>
    <message>
        <source>Quiverleaf Professional Relaydock</source>
        <translation>Quiverleaf Professional Relaydock</translation>
    </message>
</context>
<context>
    <name>Vantrelle::QZA::MainController</name>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Optionen...</translation>
    </message>
    <message>
        <source>Relaydock</source>
        <translation>Relaydock</translation>
    </message>
    <message>
        <source>Printing completed</source>
        <translation>Drucken abgeschlossen</translation>
    </message>
    <message>
        <source>Check your new created pdf documents</source>
        <translation>Prüfen Sie Ihre neu erstellten PDF-Dokumente</translation>
    </message>
    <message>
        <source>The process failed to start</source>
        <translation>Der Prozess konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>The process crashed some time after starting successfully</source>
        <translation>Der Prozess ist einige Zeit nach dem erfolgreichen Start abgestürzt</translation>
    </message>
    <message>
        <source>The last waitFor...() function timed out</source>
        <translation>Die letzte waitFor...()-Funktion hat das Zeitlimit überschritten</translation>
    </message>
    <message>
        <source>An error occurred when attempting to read from the process</source>
        <translation>Beim Lesen aus dem Prozess ist ein Fehler aufgetreten</translation>
    </message>
    <message>
        <source>An error occurred when attempting to write to the process</source>
        <translation>Beim Schreiben in den Prozess ist ein Fehler aufgetreten</translation>
    </message>
    <message>
        <source>An unknown error occurred</source>
        <translation>Ein unbekannter Fehler ist aufgetreten</translation>
    </message>
    <message>
        <source>Are you sure you want to terminate Relaydock?
(Notice, this will disable PDF creation until you restart the session)</source>
        <translation>Möchten Sie Relaydock wirklich beenden?
(Hinweis: Bis zum Neustart der Sitzung werden dann keine PDFs erstellt)</translation>
    </message>
    <message>
        <source>Currently there are conversions that are still in progress. 
Do you want application to wait until conversions get done?
(Notice, If you click &quot;Yes&quot; application will quit after all in-progress conversions get done,
otherwise application will quit immediatelly withouth waithing for conversions to complete</source>
        <translation>Es laufen noch Konvertierungen.
Soll das Programm warten, bis sie abgeschlossen sind?
(Hinweis: Mit &quot;Ja&quot; wird das Programm beendet, sobald alle laufenden Konvertierungen abgeschlossen sind,
andernfalls wird es sofort beendet, ohne auf die Konvertierungen zu warten)</translation>
    </message>
</context>
<context>
    <name>Vantrelle::QZA::RelaydockApplication</name>
    <message>
        <source>Unknown error has been detected</source>
        <translation>Ein unbekannter Fehler wurde festgestellt</translation>
    </message>
</context>
</TS>
