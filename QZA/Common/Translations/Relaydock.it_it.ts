<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Cannot parse configuration file &quot;%1&quot;</source>
        <translation>Impossibile analizzare il file di configurazione &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Configuration file &quot;%1&quot; is broken</source>
        <translation>Il file di configurazione &quot;%1&quot; è danneggiato</translation>
    </message>
    <message>
        <source>&quot;%1&quot; entry is empty.
Please, check the structure of &quot;%2&quot;.
Default value will be used.</source>
        <translation>La voce &quot;%1&quot; è vuota.
Controllare la struttura di &quot;%2&quot;.
Verrà usato il valore predefinito.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;</source>
        <translation>Impossibile creare &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Save PDF As:</source>
        <translation>Salva PDF come:</translation>
    </message>
    <message>
        <source>When PDF Is Created:</source>
        <translation>Dopo la creazione del PDF:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>S&amp;foglia...</translation>
    </message>
    <message>
        <source>O&amp;ptions...</source>
        <translation>O&amp;pzioni...</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annulla</translation>
    </message>
    <message>
        <source>Creating PDF...</source>
        <translation>Creazione del PDF...</translation>
    </message>
    <message>
        <source>Creating PDF</source>
        <translation>Creazione del PDF</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Annullamento...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Open in Quiverleaf Professional</source>
        <translation>Apri in Quiverleaf Professional</translation>
    </message>
    <message>
        <source>Open in Default PDF Reader</source>
        <translation>Apri nel lettore PDF predefinito</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Apri la cartella che lo contiene</translation>
    </message>
    <message>
        <source>Do Nothing</source>
        <translation>Non fare nulla</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>Elaborazione in corso</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Annullamento...</translation>
    </message>
    <message>
        <source>Preparing files</source>
        <translation>Preparazione dei file</translation>
    </message>
    <message>
        <source>Creating job</source>
        <translation>Creazione del lavoro</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Producing PostScript file</source>
        <translation>Produzione del file PostScript</translation>
    </message>
    <message>
        <source>Merging hyperlinks, bookmarks, comments</source>
        <translation>Unione di collegamenti ipertestuali, segnalibri e commenti</translation>
    </message>
    <message>
        <source>Generating PDF file</source>
        <translation>Generazione del file PDF</translation>
    </message>
    <message>
        <source>Loading document</source>
        <translation>Caricamento del documento</translation>
    </message>
    <message>
        <source>Resizing pages</source>
        <translation>Ridimensionamento delle pagine</translation>
    </message>
    <message>
        <source>Adding document information</source>
        <translation>Aggiunta delle informazioni sul documento</translation>
    </message>
    <message>
        <source>Applying view options</source>
        <translation>Applicazione delle opzioni di visualizzazione</translation>
    </message>
    <message>
        <source>Encrypting</source>
        <translation>Cifratura</translation>
    </message>
    <message>
        <source>Adding image</source>
        <translation>Aggiunta dell'immagine</translation>
    </message>
    <message>
        <source>Drawing image</source>
        <translation>Disegno dell'immagine</translation>
    </message>
    <message>
        <source>Saving result PDF</source>
        <translation>Salvataggio del PDF risultante</translation>
    </message>
</context>
<context>
    <name>Vantrelle::QZA::MainDialog</name>
    <message>
        <source>Quiverleaf Professional Relaydock</source>
        <translation>Quiverleaf Professional Relaydock</translation>
    </message>
</context>
</TS>
