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
</context>
<context>
    <name>Vantrelle::QZA::MainDialog</name>
    <message>
        <source>Quiverleaf Professional Relaydock</source>
        <translation>Quiverleaf Professional Relaydock</translation>
    </message>
</context>
</TS>
