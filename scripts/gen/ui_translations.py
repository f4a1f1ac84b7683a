#!/usr/bin/env python3
"""One-off writer of the first translation sources of the application,
QZA/Common/Translations/Relaydock.<suffix>.ts, from the table below. The .ts
files are the sources from then on: later texts are added with lupdate and
translated in them.

Usage: ui_translations.py OUTPUT_DIR"""
import os
import sys
from xml.sax.saxutils import escape

LANGUAGES = [("de_de", "de_DE"), ("es_es", "es_ES"), ("fr_fr", "fr_FR"), ("it_it", "it_IT"), ("pt_pt", "pt_PT")]

# (context, source, [de, es, fr, it, pt])
MESSAGES = [
    ("QObject", 'Cannot parse configuration file "%1"', [
        'Konfigurationsdatei "%1" kann nicht gelesen werden',
        'No se puede analizar el archivo de configuración "%1"',
        'Impossible d\'analyser le fichier de configuration "%1"',
        'Impossibile analizzare il file di configurazione "%1"',
        'Não é possível analisar o ficheiro de configuração "%1"']),
    ("QObject", 'Configuration file "%1" is broken', [
        'Konfigurationsdatei "%1" ist beschädigt',
        'El archivo de configuración "%1" está dañado',
        'Le fichier de configuration "%1" est endommagé',
        'Il file di configurazione "%1" è danneggiato',
        'O ficheiro de configuração "%1" está danificado']),
    ("QObject", '"%1" entry is empty.\nPlease, check the structure of "%2".\nDefault value will be used.', [
        'Der Eintrag "%1" ist leer.\nBitte prüfen Sie den Aufbau von "%2".\nDer Standardwert wird verwendet.',
        'La entrada "%1" está vacía.\nCompruebe la estructura de "%2".\nSe usará el valor predeterminado.',
        'L\'entrée "%1" est vide.\nVérifiez la structure de "%2".\nLa valeur par défaut sera utilisée.',
        'La voce "%1" è vuota.\nControllare la struttura di "%2".\nVerrà usato il valore predefinito.',
        'A entrada "%1" está vazia.\nVerifique a estrutura de "%2".\nSerá usado o valor predefinido.']),
    ("QObject", 'Cannot create "%1"', [
        '"%1" kann nicht erstellt werden',
        'No se puede crear "%1"',
        'Impossible de créer "%1"',
        'Impossibile creare "%1"',
        'Não é possível criar "%1"']),
    ("QObject", "Save PDF As:", [
        "PDF speichern unter:", "Guardar PDF como:", "Enregistrer le PDF sous :", "Salva PDF come:",
        "Guardar PDF como:"]),
    ("QObject", "When PDF Is Created:", [
        "Nach dem Erstellen der PDF:", "Al crear el PDF:", "Une fois le PDF créé :", "Dopo la creazione del PDF:",
        "Quando o PDF for criado:"]),
    ("QObject", "&Browse...", [
        "&Durchsuchen...", "&Examinar...", "&Parcourir...", "S&foglia...", "&Procurar..."]),
    ("QObject", "O&ptions...", [
        "O&ptionen...", "O&pciones...", "O&ptions...", "O&pzioni...", "O&pções..."]),
    ("QObject", "&Cancel", ["&Abbrechen", "&Cancelar", "&Annuler", "&Annulla", "&Cancelar"]),
    ("QObject", "&OK", ["&OK", "&Aceptar", "&OK", "&OK", "&OK"]),
    ("QObject", "Open in Quiverleaf Professional", [
        "In Quiverleaf Professional öffnen", "Abrir en Quiverleaf Professional", "Ouvrir dans Quiverleaf Professional",
        "Apri in Quiverleaf Professional", "Abrir no Quiverleaf Professional"]),
    ("QObject", "Open in Default PDF Reader", [
        "Im Standard-PDF-Reader öffnen", "Abrir en el lector de PDF predeterminado",
        "Ouvrir dans le lecteur PDF par défaut", "Apri nel lettore PDF predefinito",
        "Abrir no leitor de PDF predefinido"]),
    ("QObject", "Open Containing Folder", [
        "Übergeordneten Ordner öffnen", "Abrir la carpeta contenedora", "Ouvrir le dossier parent",
        "Apri la cartella che lo contiene", "Abrir a pasta que o contém"]),
    ("QObject", "Do Nothing", ["Nichts tun", "No hacer nada", "Ne rien faire", "Non fare nulla", "Não fazer nada"]),
    ("Vantrelle::QZA::MainDialog", "Quiverleaf Professional Relaydock", [
        "Quiverleaf Professional Relaydock", "Quiverleaf Professional Relaydock", "Quiverleaf Professional Relaydock",
        "Quiverleaf Professional Relaydock", "Quiverleaf Professional Relaydock"]),
]


def text(s):
    return escape(s, {'"': "&quot;", "'": "&apos;"})


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    contexts = []
    for context, _, _ in MESSAGES:
        if context not in contexts:
            contexts.append(context)
    for index, (suffix, language) in enumerate(LANGUAGES):
        lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
                 '<TS version="2.1" language="%s" sourcelanguage="en">' % language]
        for context in contexts:
            lines += ["<context>", "    <name>%s</name>" % text(context)]
            for c, source, translations in MESSAGES:
                if c != context:
                    continue
                lines += ["    <message>", "        <source>%s</source>" % text(source),
                          "        <translation>%s</translation>" % text(translations[index]), "    </message>"]
            lines.append("</context>")
        lines.append("</TS>")
        with open(os.path.join(out, "Relaydock.%s.ts" % suffix), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
