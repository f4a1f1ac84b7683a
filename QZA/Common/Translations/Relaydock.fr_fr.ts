<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Cannot parse configuration file &quot;%1&quot;</source>
        <translation>Impossible d&apos;analyser le fichier de configuration &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Configuration file &quot;%1&quot; is broken</source>
        <translation>Le fichier de configuration &quot;%1&quot; est endommagé</translation>
    </message>
    <message>
        <source>&quot;%1&quot; entry is empty.
Please, check the structure of &quot;%2&quot;.
Default value will be used.</source>
        <translation>L&apos;entrée &quot;%1&quot; est vide.
Vérifiez la structure de &quot;%2&quot;.
La valeur par défaut sera utilisée.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;</source>
        <translation>Impossible de créer &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Save PDF As:</source>
        <translation>Enregistrer le PDF sous :</translation>
    </message>
    <message>
        <source>When PDF Is Created:</source>
        <translation>Une fois le PDF créé :</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Parcourir...</translation>
    </message>
    <message>
        <source>O&amp;ptions...</source>
        <translation>O&amp;ptions...</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Open in Quiverleaf Professional</source>
        <translation>Ouvrir dans Quiverleaf Professional</translation>
    </message>
    <message>
        <source>Open in Default PDF Reader</source>
        <translation>Ouvrir dans le lecteur PDF par défaut</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Ouvrir le dossier parent</translation>
    </message>
    <message>
        <source>Do Nothing</source>
        <translation>Ne rien faire</translation>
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
