<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Cannot parse configuration file &quot;%1&quot;</source>
        <translation>Não é possível analisar o ficheiro de configuração &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Configuration file &quot;%1&quot; is broken</source>
        <translation>O ficheiro de configuração &quot;%1&quot; está danificado</translation>
    </message>
    <message>
        <source>&quot;%1&quot; entry is empty.
Please, check the structure of &quot;%2&quot;.
Default value will be used.</source>
        <translation>A entrada &quot;%1&quot; está vazia.
Verifique a estrutura de &quot;%2&quot;.
Será usado o valor predefinido.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;</source>
        <translation>Não é possível criar &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Save PDF As:</source>
        <translation>Guardar PDF como:</translation>
    </message>
    <message>
        <source>When PDF Is Created:</source>
        <translation>Quando o PDF for criado:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Procurar...</translation>
    </message>
    <message>
        <source>O&amp;ptions...</source>
        <translation>O&amp;pções...</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Open in Quiverleaf Professional</source>
        <translation>Abrir no Quiverleaf Professional</translation>
    </message>
    <message>
        <source>Open in Default PDF Reader</source>
        <translation>Abrir no leitor de PDF predefinido</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Abrir a pasta que o contém</translation>
    </message>
    <message>
        <source>Do Nothing</source>
        <translation>Não fazer nada</translation>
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
