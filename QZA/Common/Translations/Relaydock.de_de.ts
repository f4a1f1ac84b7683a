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
</context>
<context>
    <name>Vantrelle::QZA::MainDialog</name>
    <message>
        <source>Quiverleaf Professional Relaydock</source>
        <translation>Quiverleaf Professional Relaydock</translation>
    </message>
</context>
</TS>
