<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Cannot parse configuration file &quot;%1&quot;</source>
        <translation>Impossible d'analyser le fichier de configuration &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Configuration file &quot;%1&quot; is broken</source>
        <translation>Le fichier de configuration &quot;%1&quot; est endommagé</translation>
    </message>
    <message>
        <source>&quot;%1&quot; entry is empty.
Please, check the structure of &quot;%2&quot;.
Default value will be used.</source>
        <translation>L'entrée &quot;%1&quot; est vide.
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
        <source>Creating PDF...</source>
        <translation>Création du PDF...</translation>
    </message>
    <message>
        <source>Creating PDF</source>
        <translation>Création du PDF</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Annulation...</translation>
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
    <message>
        <source>Working</source>
        <translation>Traitement en cours</translation>
    </message>
    <message>
        <source>Preparing files</source>
        <translation>Préparation des fichiers</translation>
    </message>
    <message>
        <source>Creating job</source>
        <translation>Création de la tâche</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Impression</translation>
    </message>
    <message>
        <source>Producing PostScript file</source>
        <translation>Production du fichier PostScript</translation>
    </message>
    <message>
        <source>Merging hyperlinks, bookmarks, comments</source>
        <translation>Fusion des hyperliens, signets et commentaires</translation>
    </message>
    <message>
        <source>Generating PDF file</source>
        <translation>Génération du fichier PDF</translation>
    </message>
    <message>
        <source>Loading document</source>
        <translation>Chargement du document</translation>
    </message>
    <message>
        <source>Resizing pages</source>
        <translation>Redimensionnement des pages</translation>
    </message>
    <message>
        <source>Adding document information</source>
        <translation>Ajout des informations du document</translation>
    </message>
    <message>
        <source>Applying view options</source>
        <translation>Application des options d'affichage</translation>
    </message>
    <message>
        <source>Encrypting</source>
        <translation>Chiffrement</translation>
    </message>
    <message>
        <source>Adding image</source>
        <translation>Ajout de l'image</translation>
    </message>
    <message>
        <source>Drawing image</source>
        <translation>Dessin de l'image</translation>
    </message>
    <message>
        <source>Saving result PDF</source>
        <translation>Enregistrement du PDF final</translation>
    </message>
    <message>
        <source>All Supported Files (%1)</source>
        <translation>Tous les fichiers pris en charge (%1)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>This operation requires GhostScript.
Please, install from the link below and try again:</source>
        <translation>Cette opération nécessite GhostScript.
Installez-le à partir du lien ci-dessous, puis réessayez :</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Details:</source>
        <translation>Détails :</translation>
    </message>
    <message>
        <source>Co&amp;py</source>
        <translation>Co&amp;pier</translation>
    </message>
    <message numerus="yes">
        <source>%n earlier failure(s) are in the log only.</source>
        <translation>
            <numerusform>%n échec précédent ne figure que dans le journal.</numerusform>
            <numerusform>%n échecs précédents ne figurent que dans le journal.</numerusform>
        </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Y&amp;es</source>
        <translation>&amp;Oui</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Non</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>Subsample</source>
        <translation>Sous-échantillonnage</translation>
    </message>
    <message>
        <source>Bicubic</source>
        <translation>Bicubique</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Downsample:</source>
        <translation>Sous-échantillonnage :</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Résolution :</translation>
    </message>
    <message>
        <source>Compression:</source>
        <translation>Compression :</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimale</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Faible</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Élevée</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximale</translation>
    </message>
    <message>
        <source>Quality:</source>
        <translation>Qualité :</translation>
    </message>
    <message>
        <source>Color Images</source>
        <translation>Images couleur</translation>
    </message>
    <message>
        <source>Grayscale Images</source>
        <translation>Images en niveaux de gris</translation>
    </message>
    <message>
        <source>Monochrome Images</source>
        <translation>Images monochromes</translation>
    </message>
    <message>
        <source>Compress &amp;Text</source>
        <translation>Compresser le &amp;texte</translation>
    </message>
    <message>
        <source>&amp;Embed All Fonts</source>
        <translation>&amp;Incorporer toutes les polices</translation>
    </message>
    <message>
        <source>Subset Fonts When &amp;Percentage of Characters Used Is Less Than:</source>
        <translation>Incorporer un sous-ensemble des polices si le &amp;pourcentage de caractères utilisés est inférieur à :</translation>
    </message>
    <message>
        <source>Convert CM&amp;YK Images to RGB</source>
        <translation>Convertir les images CM&amp;JN en RVB</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titre :</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Auteur :</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Sujet :</translation>
    </message>
    <message>
        <source>Keywords:</source>
        <translation>Mots-clés :</translation>
    </message>
    <message>
        <source>Retain &amp;Hyperlinks from Source Document</source>
        <translation>Conserver les liens &amp;hypertexte du document source</translation>
    </message>
    <message>
        <source>Retain &amp;Bookmarks from Source Document</source>
        <translation>Conserver les &amp;signets du document source</translation>
    </message>
    <message>
        <source>Retain Co&amp;mments from Source Document</source>
        <translation>Conserver les co&amp;mmentaires du document source</translation>
    </message>
    <message>
        <source>Current Sheet or &amp;First Sheet</source>
        <translation>Feuille active ou &amp;première feuille</translation>
    </message>
    <message>
        <source>Entire &amp;Workbook</source>
        <translation>&amp;Classeur entier</translation>
    </message>
    <message>
        <source>When Source Document Is MS Excel Spreadsheet, Create PDF From:</source>
        <translation>Si le document source est une feuille de calcul MS Excel, créer le PDF à partir de :</translation>
    </message>
    <message>
        <source>PDF Creation Options</source>
        <translation>Options de création PDF</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sécurité</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>Fonts &amp;&amp; Colors</source>
        <translation>Polices &amp;&amp; couleurs</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>&amp;Restore Standard</source>
        <translation>&amp;Rétablir les valeurs par défaut</translation>
    </message>
    <message>
        <source>&amp;Load from File...</source>
        <translation>&amp;Charger depuis un fichier...</translation>
    </message>
    <message>
        <source>&amp;Save to File...</source>
        <translation>&amp;Enregistrer dans un fichier...</translation>
    </message>
    <message>
        <source>Save as &amp;Default</source>
        <translation>Enregistrer comme valeurs par &amp;défaut</translation>
    </message>
    <message>
        <source>&amp;Use Default Location and File Name</source>
        <translation>&amp;Utiliser l'emplacement et le nom de fichier par défaut</translation>
    </message>
    <message>
        <source>Use Location of the Last Created PDF and Default File &amp;Name</source>
        <translation>Utiliser l'emplacement du dernier PDF créé et le &amp;nom de fichier par défaut</translation>
    </message>
    <message>
        <source>Use Loca&amp;tion and File Name of the Last Created PDF</source>
        <translation>Utiliser l'empl&amp;acement et le nom de fichier du dernier PDF créé</translation>
    </message>
    <message>
        <source>Default Location:</source>
        <translation>Emplacement par défaut :</translation>
    </message>
    <message>
        <source>Show &amp;PDF Creation Progress</source>
        <translation>Afficher la progression de la création &amp;PDF</translation>
    </message>
    <message>
        <source>Open in %1</source>
        <translation>Ouvrir dans %1</translation>
    </message>
    <message>
        <source>Confirm Output PDF Location and &amp;File Name</source>
        <translation>Confirmer l'emplacement et le nom de &amp;fichier du PDF de sortie</translation>
    </message>
    <message>
        <source>Initial Output PDF Location and File Name</source>
        <translation>Emplacement et nom de fichier initiaux du PDF de sortie</translation>
    </message>
    <message>
        <source>Repl&amp;ace</source>
        <translation>Rem&amp;placer</translation>
    </message>
    <message>
        <source>As&amp;k for Action</source>
        <translation>Dem&amp;ander quoi faire</translation>
    </message>
    <message>
        <source>Auto&amp;matically Alter the Output PDF File Name</source>
        <translation>Modifier auto&amp;matiquement le nom de fichier du PDF de sortie</translation>
    </message>
    <message>
        <source>If a File With the Same Location and File Name Already Exists Then:</source>
        <translation>Si un fichier de même emplacement et de même nom existe déjà :</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Propriétaire :</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Utilisateur :</translation>
    </message>
    <message>
        <source>The owner password could not be read from the credential store. PDFs that are to be encrypted are not created until it is entered again.</source>
        <translation>Le mot de passe du propriétaire n'a pas pu être lu dans le magasin d'identifiants. Les PDF à chiffrer ne seront pas créés tant qu'il n'aura pas été saisi à nouveau.</translation>
    </message>
    <message>
        <source>The owner password could not be kept in the credential store. It is used until the program ends.</source>
        <translation>Le mot de passe du propriétaire n'a pas pu être conservé dans le magasin d'identifiants. Il est utilisé jusqu'à la fermeture du programme.</translation>
    </message>
    <message>
        <source>The user password could not be read from the credential store. PDFs that are to be encrypted are not created until it is entered again.</source>
        <translation>Le mot de passe de l'utilisateur n'a pas pu être lu dans le magasin d'identifiants. Les PDF à chiffrer ne seront pas créés tant qu'il n'aura pas été saisi à nouveau.</translation>
    </message>
    <message>
        <source>The user password could not be kept in the credential store. It is used until the program ends.</source>
        <translation>Le mot de passe de l'utilisateur n'a pas pu être conservé dans le magasin d'identifiants. Il est utilisé jusqu'à la fermeture du programme.</translation>
    </message>
    <message>
        <source>Allow &amp;Printing</source>
        <translation>Autoriser l'&amp;impression</translation>
    </message>
    <message>
        <source>Allow Cop&amp;ying Content</source>
        <translation>Autoriser la co&amp;pie du contenu</translation>
    </message>
    <message>
        <source>Allow &amp;Modifying Document</source>
        <translation>Autoriser la &amp;modification du document</translation>
    </message>
    <message>
        <source>Allow &amp;Adding Comments</source>
        <translation>Autoriser l'&amp;ajout de commentaires</translation>
    </message>
    <message>
        <source>Lo&amp;w-resolution Printing Only</source>
        <translation>Impression en &amp;basse résolution uniquement</translation>
    </message>
    <message>
        <source>Allow Copying Content for Access&amp;ibility</source>
        <translation>Autoriser la copie du contenu pour l'a&amp;ccessibilité</translation>
    </message>
    <message>
        <source>Allow &amp;Filling in Forms</source>
        <translation>Autoriser le remplissage des &amp;formulaires</translation>
    </message>
    <message>
        <source>Allow Assem&amp;bling Document</source>
        <translation>Autoriser l'&amp;assemblage du document</translation>
    </message>
    <message>
        <source>S&amp;ecure PDF</source>
        <translation>PDF &amp;sécurisé</translation>
    </message>
    <message>
        <source>Passwords</source>
        <translation>Mots de passe</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Autorisations</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;%1&quot; password must not be longer than %2 bytes</source>
        <translation>&quot;Sécurité&quot; : le mot de passe &quot;%1&quot; ne doit pas dépasser %2 octets</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;%1&quot; password must not contain control characters</source>
        <translation>&quot;Sécurité&quot; : le mot de passe &quot;%1&quot; ne doit pas contenir de caractères de contrôle</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;Owner&quot; password must not be empty</source>
        <translation>&quot;Sécurité&quot; : le mot de passe &quot;Propriétaire&quot; ne doit pas être vide</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;User&quot; and &quot;Owner&quot; passwords must be different</source>
        <translation>&quot;Sécurité&quot; : les mots de passe &quot;Utilisateur&quot; et &quot;Propriétaire&quot; doivent être différents</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Propriétaire</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Utilisateur</translation>
    </message>
    <message>
        <source>Start With</source>
        <translation>À l'ouverture</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <source>Fit Window</source>
        <translation>Ajuster à la fenêtre</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>Ajuster à la largeur</translation>
    </message>
    <message>
        <source>Page:</source>
        <translation>Page :</translation>
    </message>
    <message>
        <source>Zoom Mode:</source>
        <translation>Zoom :</translation>
    </message>
    <message>
        <source>Hide &amp;Toolbar</source>
        <translation>Masquer la barre d'&amp;outils</translation>
    </message>
    <message>
        <source>Hide Window User &amp;Interface</source>
        <translation>Masquer l'&amp;interface de la fenêtre</translation>
    </message>
    <message>
        <source>Center &amp;Window</source>
        <translation>Centrer la &amp;fenêtre</translation>
    </message>
    <message>
        <source>Hide &amp;Menubar</source>
        <translation>Masquer la barre de &amp;menus</translation>
    </message>
    <message>
        <source>Resize Window to &amp;First Page Size</source>
        <translation>Adapter la fenêtre à la taille de la &amp;première page</translation>
    </message>
    <message>
        <source>S&amp;how Document Title</source>
        <translation>Afficher le &amp;titre du document</translation>
    </message>
    <message>
        <source>Normal View</source>
        <translation>Affichage normal</translation>
    </message>
    <message>
        <source>Outline Panel</source>
        <translation>Panneau des signets</translation>
    </message>
    <message>
        <source>Thumbnail Panel</source>
        <translation>Panneau des vignettes</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>Page Mode after Full Screen:</source>
        <translation>Mode de page après le plein écran :</translation>
    </message>
    <message>
        <source>Single Page</source>
        <translation>Page unique</translation>
    </message>
    <message>
        <source>One Column</source>
        <translation>Une colonne</translation>
    </message>
    <message>
        <source>Two Columns, First Page on Left</source>
        <translation>Deux colonnes, première page à gauche</translation>
    </message>
    <message>
        <source>Two Columns, First Page on Right</source>
        <translation>Deux colonnes, première page à droite</translation>
    </message>
    <message>
        <source>Page Mode:</source>
        <translation>Mode de page :</translation>
    </message>
    <message>
        <source>Page Layout:</source>
        <translation>Mise en page :</translation>
    </message>
    <message>
        <source>Ghostscript, which converts print jobs, cannot be found</source>
        <translation>Ghostscript, qui convertit les travaux d'impression, est introuvable</translation>
    </message>
    <message>
        <source>Ghostscript could not convert the job's data and stopped with an error</source>
        <translation>Ghostscript n'a pas pu convertir les données du travail et s'est arrêté sur une erreur</translation>
    </message>
    <message>
        <source>Ghostscript was ended by a signal</source>
        <translation>Ghostscript a été arrêté par un signal</translation>
    </message>
    <message>
        <source>Ghostscript could not be started</source>
        <translation>Ghostscript n'a pas pu être démarré</translation>
    </message>
    <message>
        <source>A file of the job could not be opened</source>
        <translation>Un fichier du travail n'a pas pu être ouvert</translation>
    </message>
    <message>
        <source>The PDF file could not be created</source>
        <translation>Le fichier PDF n'a pas pu être créé</translation>
    </message>
    <message>
        <source>The PDF file could not be saved</source>
        <translation>Le fichier PDF n'a pas pu être enregistré</translation>
    </message>
    <message>
        <source>Reading or writing a file of the job failed</source>
        <translation>La lecture ou l'écriture d'un fichier du travail a échoué</translation>
    </message>
    <message>
        <source>There was not enough memory</source>
        <translation>La mémoire était insuffisante</translation>
    </message>
    <message>
        <source>The PDF could not be encrypted</source>
        <translation>Le PDF n'a pas pu être chiffré</translation>
    </message>
    <message>
        <source>The creation options ask for something this installation cannot do</source>
        <translation>Les options de création demandent une chose que cette installation ne sait pas faire</translation>
    </message>
    <message>
        <source>Access to a file of the job was denied</source>
        <translation>L'accès à un fichier du travail a été refusé</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (job %2)</source>
        <translation>&quot;%1&quot; (travail %2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (spool file %2)</source>
        <translation>&quot;%1&quot; (fichier de spool %2)</translation>
    </message>
    <message>
        <source>The reason is unknown.</source>
        <translation>La raison est inconnue.</translation>
    </message>
    <message>
        <source>%1 (%2).</source>
        <translation>%1 (%2).</translation>
    </message>
    <message>
        <source>The print job %1 could not be converted.</source>
        <translation>Le travail d'impression %1 n'a pas pu être converti.</translation>
    </message>
    <message>
        <source>The print job %1:</source>
        <translation>Le travail d'impression %1 :</translation>
    </message>
    <message>
        <source>Open in default PDF reader</source>
        <translation>Ouvrir dans le lecteur PDF par défaut</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>Ouvrir le dossier parent</translation>
    </message>
    <message>
        <source>The damaged file is kept as &quot;%1&quot;.</source>
        <translation>Le fichier endommagé est conservé sous « %1 ».</translation>
    </message>
    <message>
        <source>One of the application components is missing or corrupted (%1).
Please reinstall the application and try again.</source>
        <translation>Un composant de l'application est manquant ou endommagé (%1).
Réinstallez l'application, puis réessayez.</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pouces</translation>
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
        <translation>Points</translation>
    </message>
    <message>
        <source>End of Document</source>
        <translation>Fin du document</translation>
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
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>Relaydock</source>
        <translation>Relaydock</translation>
    </message>
    <message>
        <source>Printing completed</source>
        <translation>Impression terminée</translation>
    </message>
    <message>
        <source>Check your new created pdf documents</source>
        <translation>Consultez vos nouveaux documents PDF</translation>
    </message>
    <message>
        <source>The process failed to start</source>
        <translation>Le processus n'a pas pu démarrer</translation>
    </message>
    <message>
        <source>The process crashed some time after starting successfully</source>
        <translation>Le processus s'est arrêté brutalement quelque temps après avoir démarré</translation>
    </message>
    <message>
        <source>The last waitFor...() function timed out</source>
        <translation>La dernière fonction waitFor...() a dépassé le délai d'attente</translation>
    </message>
    <message>
        <source>An error occurred when attempting to read from the process</source>
        <translation>Une erreur s'est produite lors de la lecture depuis le processus</translation>
    </message>
    <message>
        <source>An error occurred when attempting to write to the process</source>
        <translation>Une erreur s'est produite lors de l'écriture vers le processus</translation>
    </message>
    <message>
        <source>An unknown error occurred</source>
        <translation>Une erreur inconnue s'est produite</translation>
    </message>
    <message>
        <source>Are you sure you want to terminate Relaydock?
(Notice, this will disable PDF creation until you restart the session)</source>
        <translation>Voulez-vous vraiment quitter Relaydock ?
(Remarque : aucun PDF ne sera créé avant le redémarrage de la session)</translation>
    </message>
    <message>
        <source>Currently there are conversions that are still in progress. 
Do you want application to wait until conversions get done?
(Notice, If you click &quot;Yes&quot; application will quit after all in-progress conversions get done,
otherwise application will quit immediatelly withouth waithing for conversions to complete</source>
        <translation>Des conversions sont encore en cours.
Voulez-vous que l'application attende leur fin ?
(Remarque : si vous cliquez sur &quot;Oui&quot;, l'application se fermera une fois toutes les conversions en cours terminées,
sinon elle se fermera immédiatement sans attendre la fin des conversions)</translation>
    </message>
</context>
<context>
    <name>Vantrelle::QZA::RelaydockApplication</name>
    <message>
        <source>Unknown error has been detected</source>
        <translation>Une erreur inconnue a été détectée</translation>
    </message>
</context>
</TS>
