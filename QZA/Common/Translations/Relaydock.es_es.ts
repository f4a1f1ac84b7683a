<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Cannot parse configuration file &quot;%1&quot;</source>
        <translation>No se puede analizar el archivo de configuración &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Configuration file &quot;%1&quot; is broken</source>
        <translation>El archivo de configuración &quot;%1&quot; está dañado</translation>
    </message>
    <message>
        <source>&quot;%1&quot; entry is empty.
Please, check the structure of &quot;%2&quot;.
Default value will be used.</source>
        <translation>La entrada &quot;%1&quot; está vacía.
Compruebe la estructura de &quot;%2&quot;.
Se usará el valor predeterminado.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;</source>
        <translation>No se puede crear &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Save PDF As:</source>
        <translation>Guardar PDF como:</translation>
    </message>
    <message>
        <source>When PDF Is Created:</source>
        <translation>Al crear el PDF:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Examinar...</translation>
    </message>
    <message>
        <source>O&amp;ptions...</source>
        <translation>O&amp;pciones...</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Open in Quiverleaf Professional</source>
        <translation>Abrir en Quiverleaf Professional</translation>
    </message>
    <message>
        <source>Open in Default PDF Reader</source>
        <translation>Abrir en el lector de PDF predeterminado</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Abrir la carpeta contenedora</translation>
    </message>
    <message>
        <source>Do Nothing</source>
        <translation>No hacer nada</translation>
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
